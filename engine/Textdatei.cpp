/*
 * Turns a file's raw bytes into UTF-32 text. A strict UTF-8 check of the whole input picks the
 * encoding, then either the same UTF-8 sequence decoder or a byte-wise Windows-1252 map is
 * applied. TextZumSenden builds on that result and folds line breaks and no-break spaces into
 * blanks.
 */
#include "engine/Textdatei.h"

namespace tastolin {

namespace {

// Code points for the bytes 0x80..0x9F only, indexed by byte − 0x80; every other byte maps to the
// code point of its own value.
constexpr char16_t kCp1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Decodes one UTF-8 sequence at roh[i]; its length, or 0 when malformed.
int Utf8Folge(std::string_view roh, std::size_t i, char32_t& c) {
    const auto b = static_cast<unsigned char>(roh[i]);
    if (b < 0x80) {
        c = b;
        return 1;
    }
    int n;
    char32_t min;
    // 0xC0 and 0xC1 are left out because they can only start an overlong two-byte form; lead bytes
    // from 0xF5 up fall through to the reject branch.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        c = b & 0x1F;
        min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3;
        c = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        c = b & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is malformed, so the continuation reads below
    // never go past the view.
    if (i + static_cast<std::size_t>(n) > roh.size()) return 0;
    for (int k = 1; k < n; ++k) {
        const auto f = static_cast<unsigned char>(roh[i + static_cast<std::size_t>(k)]);
        if ((f & 0xC0) != 0x80) return 0;
        c = (c << 6) | (f & 0x3F);
    }
    // Catches the overlong three- and four-byte forms the lead byte cannot reveal: E0 80 80 builds
    // c = 0, which is below 0x800. F4 90 80 80 builds 0x110000, which is above U+10FFFF.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

bool IstUtf8(std::string_view roh) {
    char32_t c;
    for (std::size_t i = 0; i < roh.size();) {
        const int n = Utf8Folge(roh, i, c);
        if (n == 0) return false;
        i += static_cast<std::size_t>(n);
    }
    return true;
}

std::u32string TextDekodieren(std::string_view roh) {
    std::u32string r;
    r.reserve(roh.size());
    // The whole input is checked first, so one bad sequence anywhere sends the entire file through
    // Windows-1252. The loop can then add Utf8Folge's length without testing for 0.
    if (IstUtf8(roh)) {
        char32_t c;
        for (std::size_t i = 0; i < roh.size();) {
            i += static_cast<std::size_t>(Utf8Folge(roh, i, c));
            r += c;
        }
    } else {
        for (char ch : roh) {
            const auto b = static_cast<unsigned char>(ch);
            r += b >= 0x80 && b < 0xA0 ? static_cast<char32_t>(kCp1252[b - 0x80]) : static_cast<char32_t>(b);
        }
    }
    // Only the UTF-8 path can yield U+FEFF here; in Windows-1252 the mark's bytes become three
    // separate characters.
    if (!r.empty() && r.front() == 0xFEFF) r.erase(0, 1);
    return r;
}

std::u32string TextZumSenden(std::string_view roh) {
    const std::u32string text = TextDekodieren(roh);
    std::u32string r;
    r.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // For CR LF the index moves onto the LF, so the pair yields one blank and the end-of-text
        // test sees the LF's position.
        if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        if (c == U'\r' || c == U'\n' || c == 0x2028 || c == 0x2029) {
            // A break at the very end adds nothing.
            if (i + 1 == text.size()) break;
            c = U' ';
        } else if (c == 0x00A0) {
            c = U' ';
        }
        r += c;
    }
    return r;
}

}  // namespace tastolin
