/*
 * Supplies the per-window parameter rows, the code table and the character helpers that the
 * renderer and decoder build on. A character is upper-cased with Gross, looked up with
 * CodewortSuchen (table bytes for codes 34..95, fixed bytes for umlauts and the optional special
 * signs), and the byte is unpacked into dits and dahs by ElementeAus. Typed input is filtered by
 * ZeichenPruefen and practice text is normalised by TextBereinigen before rendering. The UTF-8
 * helpers convert to and from the UTF-32 strings used throughout.
 */
#include "engine/Morsecode.h"

namespace tastolin {

namespace {

// Held in lower case only; ZeichenPruefen lower-cases before looking a character up, so capitals
// pass too.
constexpr std::u32string_view kGemeinsamErlaubt =
    U"%&'()*+,-./0123456789:;<=>?@abcdefghijklmnopqrstuvwxyz_äöü \"";

// Rows must stay in the order of the Variante enum, because ParameterFuer indexes this array by
// the enum's value.
const Parameter kParameter[] = {
    {Variante::Hauptfenster, true, false, false, Lueckenart::Ganzzahlig, true, true, U"$"},
    {Variante::Koch, false, true, false, Lueckenart::Gedehnt, false, false, U"\\ß°"},
    {Variante::Einzelzeichen, false, true, false, Lueckenart::Ganzzahlig, false, true, U"\\"},
    {Variante::TrainerA, false, true, false, Lueckenart::Komprimiert, false, false, U"\\"},
    {Variante::TrainerB, false, true, true, Lueckenart::Komprimiert, false, false, U"\\"},
};

constexpr Morsetabelle kTabelle = {
    0x52, 0xFF, 0xC5, 0x45, 0x28, 0x5E, 0x36, 0x6D, 0x35, 0x2A, 0x73, 0x61, 0x55, 0x32,  // " .. /
    0x3F, 0x2F, 0x27, 0x23, 0x21, 0x20, 0x30, 0x38, 0x3C, 0x3E,                          // 0 .. 9
    0x78, 0x6A, 0x36, 0x31, 0x22, 0x4C, 0x5A,                                            // : .. @
    0x05, 0x18, 0x1A, 0x0C, 0x02, 0x12, 0x0E, 0x10, 0x04, 0x17, 0x0D, 0x14, 0x07,        // A .. M
    0x06, 0x0F, 0x16, 0x1D, 0x0A, 0x08, 0x03, 0x09, 0x11, 0x0B, 0x19, 0x1B, 0x1C,        // N .. Z
    0xFF, 0xFF, 0xFF, 0xFF, 0x4D,                                                        // [ \ ] ^ _
};

}  // namespace

const Parameter& ParameterFuer(Variante v) { return kParameter[static_cast<int>(v)]; }

const Morsetabelle& MorsetabelleBauen() { return kTabelle; }

char32_t Gross(char32_t c) {
    // Plain ASCII offset; ß and all other characters come back unchanged.
    if (c >= U'a' && c <= U'z') return c - 32;
    if (c == U'ä') return U'Ä';
    if (c == U'ö') return U'Ö';
    if (c == U'ü') return U'Ü';
    return c;
}

char32_t Klein(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c == U'Ä') return U'ä';
    if (c == U'Ö') return U'ö';
    if (c == U'Ü') return U'ü';
    return c;
}

std::u32string Gross(std::u32string_view text) {
    std::u32string r(text);
    for (auto& c : r) c = Gross(c);
    return r;
}

// Expects an upper-cased character: lower-case letters lie above 95 and find no code.
std::optional<Codewort> CodewortSuchen(char32_t c, bool sonderzeichen) {
    if (c == U' ') return std::nullopt;
    // Umlauts match in either case because the switch compares the lower-cased character.
    switch (Klein(c)) {
        case U'ä': return 0x15;
        case U'ö': return 0x1E;
        case U'ü': return 0x13;
        default: break;
    }
    if (sonderzeichen) {
        if (c == U'ß') return 0x8C;
        if (c == U'°') return 0x1F;
        if (c == U'§') return 0x80;
    }
    // The table starts at code 34, so c - 34 runs 0..61 over its 62 entries; placeholder entries
    // come back unchanged.
    if (c >= 34 && c <= 95) return kTabelle[c - 34];
    return std::nullopt;
}

// A word holds k leading zeros, then one start bit, then 7 − k element bits read from the top,
// where 1 is a dah. Zero yields no elements.
Elemente ElementeAus(Codewort wort) {
    Elemente e;
    if (wort == 0) return e;
    int n = 7;
    while ((wort & 0x80) == 0) {
        wort = static_cast<Codewort>(wort << 1);
        --n;
    }
    // Drops the start bit so the loop reads only elements.
    wort = static_cast<Codewort>(wort << 1);
    for (int i = 0; i < n; ++i) {
        e.strich[i] = (wort & 0x80) != 0;
        wort = static_cast<Codewort>(wort << 1);
    }
    e.anzahl = n;
    return e;
}

std::string Muster(Codewort wort) {
    const Elemente e = ElementeAus(wort);
    std::string s;
    for (int i = 0; i < e.anzahl; ++i) s += e.strich[i] ? '-' : '.';
    return s;
}

char32_t ZeichenPruefen(char32_t code, Variante v) {
    const char32_t c = Klein(code);
    // Returns the code as typed, not its lower-cased form.
    if (kGemeinsamErlaubt.find(c) != std::u32string_view::npos) return code;
    if (ParameterFuer(v).weitereErlaubte.find(c) != std::u32string_view::npos) return code;
    return 0;
}

bool WirdZuLeerzeichen(char32_t c, Variante v) {
    constexpr std::u32string_view immer = U"\n\r!\\[]~#|^²³µ{}\t";
    if (immer.find(c) != std::u32string_view::npos) return true;
    if (v == Variante::Hauptfenster && (c == U'§' || c == U'ß' || c == U'°')) return true;
    return false;
}

std::u32string TextBereinigen(std::u32string_view text, Variante v, bool extraLeerzeichen) {
    std::u32string r;
    r.reserve(extraLeerzeichen ? text.size() * 2 : text.size());
    // The extra blank needs both the caller's request and the variant's flag.
    const bool extra = extraLeerzeichen && ParameterFuer(v).extraLeerzeichen;
    const bool oe = ParameterFuer(v).oeStrichZuNull;
    for (char32_t c : text) {
        // Space replacement is checked first; for TrainerB, Ø then becomes 0. With extra blanks,
        // "ab" becomes "a b ": every character, spaces included, gets one blank after it.
        if (WirdZuLeerzeichen(c, v)) c = U' ';
        else if (oe && c == U'Ø') c = U'0';
        r += c;
        if (extra) r += U' ';
    }
    return r;
}

// Exact, case-sensitive match against the prosign letters.
char32_t BetriebszeichenZuName(std::u32string_view name) {
    for (const auto& b : kBetriebszeichen)
        if (b.name == name) return b.zeichen;
    return 0;
}

std::u32string ProsignLegende() {
    std::u32string s;
    for (const auto& b : kBetriebszeichen) {
        if (!s.empty()) s += U"; ";
        s += std::u32string(1, b.zeichen) + U" = " + std::u32string(b.name);
        // An empty meaning adds no brackets, so KN reads "< = KN".
        if (!b.bedeutung.empty()) s += U" (" + std::u32string(b.bedeutung) + U")";
        // The legend has always had a blank before the semicolon after BT.
        if (b.zeichen == U'=') s += U' ';
    }
    return s;
}

std::u32string AusUtf8(std::string_view s) {
    std::u32string r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        char32_t c;
        int n;
        // The lead byte sets the sequence length and its payload bits; a stray continuation byte
        // or an invalid lead gives U+FFFD and moves on by one byte.
        if (b < 0x80) { c = b; n = 1; }
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; n = 2; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; n = 3; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; n = 4; }
        else { r += U'\uFFFD'; ++i; continue; }
        // A sequence cut off at the end of the input gives one U+FFFD and ends decoding.
        if (i + n > s.size()) { r += U'\uFFFD'; break; }
        bool gut = true;
        for (int k = 1; k < n; ++k) {
            const auto f = static_cast<unsigned char>(s[i + k]);
            if ((f & 0xC0) != 0x80) { gut = false; break; }
            c = (c << 6) | (f & 0x3F);
        }
        // After a bad continuation byte only the lead is skipped, so that byte is read again as a
        // possible lead.
        if (!gut) { r += U'\uFFFD'; ++i; continue; }
        r += c;
        i += n;
    }
    return r;
}

std::string NachUtf8(std::u32string_view s) {
    std::string r;
    r.reserve(s.size());
    for (char32_t c : s) {
        // The code point's range chooses one to four bytes; each continuation byte carries six
        // bits under a 10 prefix.
        if (c < 0x80) r += static_cast<char>(c);
        else if (c < 0x800) {
            r += static_cast<char>(0xC0 | (c >> 6));
            r += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            r += static_cast<char>(0xE0 | (c >> 12));
            r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            r += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            r += static_cast<char>(0xF0 | (c >> 18));
            r += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            r += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return r;
}

}  // namespace tastolin
