#pragma once

#include <QByteArray>

#include <charconv>
#include <cstdint>
#include <system_error>

// Number texts of the device protocol, read and written in the C locale whatever the user's
// locale: decimal integers without blanks, sign "+" or base prefix; floats in "%.17g" form.
namespace IotNumbers {

template<typename T>
bool parseInteger(const char *begin, const char *end, T &value)
{
    value = 0;
    if (begin == end)
        return false;
    T parsed = 0;
    const std::from_chars_result r = std::from_chars(begin, end, parsed, 10);
    if (r.ec != std::errc() || r.ptr != end)
        return false;
    value = parsed;
    return true;
}

template<typename T>
bool parseInteger(const QByteArray &text, T &value)
{
    return parseInteger(text.constData(), text.constData() + text.size(), value);
}

// A finite float or double; "nan", "inf" and values beyond the type's range fail.
bool parseDouble(const QByteArray &text, double &value);
bool parseFloat(const QByteArray &text, float &value);

void appendDouble17(QByteArray &out, double value);   // "%.17g"
QByteArray double17(double value);

template<typename T>
void appendInteger(QByteArray &out, T value)
{
    char buffer[24];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, int(r.ptr - buffer));
}

template<typename T>
QByteArray integerText(T value)
{
    QByteArray out;
    appendInteger(out, value);
    return out;
}

} // namespace IotNumbers
