/*
 * Makes message text printable as plain text on a terminal. Sichtbar walks the bytes, keeps line
 * breaks and well-formed UTF-8, and writes C0 controls, DEL, C1 controls and stray bytes as \xNN.
 * CliFehler prints the result after the program's name.
 */
#include "cli/Meldung.h"

#include <cstdio>
#include <iostream>

namespace tastolin {

namespace {
void Hex(std::string& r, unsigned char b) {
    char t[5];
    std::snprintf(t, sizeof t, "\\x%02X", b);
    r += t;
}

// Length of the UTF-8 sequence at `i`, 0 when it is none.
std::size_t Utf8Laenge(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3 and
    // 11110xxx gives 4. A continuation byte, or 0xF8 and up, gives 0.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    // Overlong forms and surrogates are no UTF-8 either.
    const auto c = static_cast<unsigned char>(s[i + 1]);
    // For example, C0 80 (an overlong NUL) and ED A0 80 (a surrogate) give 0, so each of their
    // bytes is shown as \xNN.
    if ((b == 0xC0 || b == 0xC1) || (b == 0xE0 && c < 0xA0) || (b == 0xED && c >= 0xA0) || (b == 0xF0 && c < 0x90) ||
        (b == 0xF4 && c >= 0x90) || b > 0xF4)
        return 0;
    return n;
}
}  // namespace

std::string Sichtbar(std::string_view text) {
    std::string r;
    r.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\n') {
            r += '\n';
            ++i;
            continue;
        }
        if (b < 0x20 || b == 0x7F) {
            Hex(r, b);
            ++i;
            continue;
        }
        const std::size_t n = Utf8Laenge(text, i);
        if (n == 0) {
            Hex(r, b);
            ++i;
            continue;
        }
        // C1 controls: U+0080 … U+009F.
        if (n == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            Hex(r, static_cast<unsigned char>(text[i + 1]));
            i += 2;
            continue;
        }
        r.append(text.substr(i, n));
        i += n;
    }
    return r;
}

int CliFehler(int code, const std::string& text) {
    std::cerr << "tastolin-cw: " << Sichtbar(text) << "\n";
    return code;
}

}  // namespace tastolin
