#pragma once

#include <QtGlobal>

#include <cstring>

// The four bytes the message line form escapes (backslash, "|", newline, NUL), found a word
// at a time so that ordinary text is passed over quickly.
namespace LineEscapes {

inline bool isSpecial(char c) { return c == '\\' || c == '|' || c == '\n' || c == '\0'; }

// True when one of the eight bytes of w is special: the usual zero-byte test, once per byte.
inline bool wordHasSpecial(quint64 w)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    auto hasZero = [](quint64 x) { return (x - ones) & ~x & highs; };
    return (hasZero(w) | hasZero(w ^ (ones * 0x5C)) | hasZero(w ^ (ones * 0x7C))
            | hasZero(w ^ (ones * 0x0A))) != 0;
}

// The first special byte in [p, end), or end.
inline const char *findSpecial(const char *p, const char *end)
{
    for (; end - p >= 8; p += 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        if (wordHasSpecial(w))
            break;
    }
    while (p < end && !isSpecial(*p))
        ++p;
    return p;
}

} // namespace LineEscapes
