/*
 * Reads and writes floating-point texts with std::from_chars and std::to_chars; parseDouble and
 * parseFloat share one template.
 */
#include "iotnumbers.h"

#include <cmath>

namespace IotNumbers {

template<typename F>
static bool parseFloating(const QByteArray &text, F &value)
{
    value = 0;
    const char *begin = text.constData();
    const char *end = begin + text.size();
    if (begin == end)
        return false;
    F parsed = 0;
    const std::from_chars_result r = std::from_chars(begin, end, parsed, std::chars_format::general);
    // A text counts only as a whole: "1.5x" stops at the x and fails, with value left at 0.
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool parseDouble(const QByteArray &text, double &value) { return parseFloating(text, value); }
bool parseFloat(const QByteArray &text, float &value) { return parseFloating(text, value); }

void appendDouble17(QByteArray &out, double value)
{
    // Room enough: a long case such as -1.2345678901234567e-308 takes 24 characters.
    char buffer[40];
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    out.append(buffer, int(r.ptr - buffer));
}

QByteArray double17(double value)
{
    QByteArray out;
    appendDouble17(out, value);
    return out;
}

} // namespace IotNumbers
