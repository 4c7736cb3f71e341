/*
 * Reads and writes the key log, a text with one event per line: a time in milliseconds, then 1 for
 * pressed or 0 for released. Text after '#' is a comment, and a comment before the first event can
 * carry the text to be keyed. TastprotokollLesen stops at the first bad line and returns no
 * events, only the line number and a German message. TastprotokollText writes the same format
 * back. TextTasten builds the ideal timing of a text at a given dit length.
 */
#include "engine/Tastprotokoll.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/Morsecode.h"

namespace tastolin {

namespace {

// A token as it may appear in a message: short and printable.
std::string Zeigen(std::string_view t) {
    std::string r;
    // Only the first 24 bytes are shown, and control characters become '?', so a message stays on
    // one line.
    for (char c : t.substr(0, 24)) {
        const auto b = static_cast<unsigned char>(c);
        r += (b < 0x20 || b == 0x7F) ? '?' : c;
    }
    if (t.size() > 24) r += "…";
    return r;
}

// In full, however long: a time of 1e70 ms has 71 digits.
std::string Zahl(double v) {
    // A first call with no buffer returns the length that is needed; the second call writes into a
    // string of exactly that length.
    const int laenge = std::snprintf(nullptr, 0, "%.3f", v);
    if (laenge <= 0) return "0";
    std::string s(static_cast<std::size_t>(laenge), '\0');
    std::snprintf(s.data(), s.size() + 1, "%.3f", v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// The whole token must be a finite fixed-point number. "+12,5" reads as 12.5, while "1e3" fails
// because from_chars stops at the 'e'.
bool ZahlLesen(std::string_view t, double& wert) {
    std::string s(t);
    for (char& c : s)
        if (c == ',') c = '.';  // German decimal comma
    const char* anfang = s.data();
    const char* ende = s.data() + s.size();
    if (anfang != ende && *anfang == '+') ++anfang;
    const auto [p, ec] = std::from_chars(anfang, ende, wert, std::chars_format::fixed);
    return ec == std::errc() && p == ende && std::isfinite(wert);
}

// '\r' counts as blank, so lines that end in CRLF parse like plain ones.
bool IstLeer(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

Tastprotokoll Fehler(Tastprotokoll p, int zeile, std::string text) {
    p.ereignisse.clear();
    p.fehlerzeile = zeile;
    p.fehler = zeile > 0 ? "Zeile " + std::to_string(zeile) + ": " + text : text;
    return p;
}

}  // namespace

Tastprotokoll TastprotokollLesen(std::string_view text) {
    Tastprotokoll p;
    if (text.size() > kMaxProtokollBytes)
        return Fehler(std::move(p), 0, "Das Tastprotokoll ist zu groß (mehr als 64 MB).");
    int zeile = 0;
    // Starting at minus infinity lets any first time pass the order check.
    double vorige = -INFINITY;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t ende = text.find('\n', pos);
        if (ende == std::string_view::npos) ende = text.size();
        std::string_view z = text.substr(pos, ende - pos);
        pos = ende + 1;
        ++zeile;
        if (const auto k = z.find('#'); k != std::string_view::npos) {
            // A target text is looked for only in comments before the first event, and only until
            // one comment yields it.
            if (p.ereignisse.empty() && p.soll.empty()) p.soll = SollAusKopfzeile(z.substr(k + 1));
            z = z.substr(0, k);
        }
        std::vector<std::string_view> teile;
        for (std::size_t i = 0; i < z.size();) {
            while (i < z.size() && IstLeer(z[i])) ++i;
            std::size_t j = i;
            while (j < z.size() && !IstLeer(z[j])) ++j;
            if (j > i) teile.push_back(z.substr(i, j - i));
            i = j;
        }
        // Blank and comment-only lines are skipped, but zeile still counts them, so messages name
        // the line in the file.
        if (teile.empty()) continue;
        double ms = 0.0;
        if (!ZahlLesen(teile[0], ms) || ms < 0.0)
            return Fehler(std::move(p), zeile,
                          "„" + Zeigen(teile[0]) + "“ ist keine Zeit in Millisekunden.");
        // No practice lasts a day; a time beyond makes every ratio absurd.
        if (ms > kMaxProtokollMs)
            return Fehler(std::move(p), zeile,
                          "Die Zeit „" + Zeigen(teile[0]) + "“ ms liegt über einem Tag; so lang ist kein Tastprotokoll.");
        if (teile.size() < 2)
            return Fehler(std::move(p), zeile, "Nach der Zeit fehlt „1“ (gedrückt) oder „0“ (losgelassen).");
        if (teile[1] != "1" && teile[1] != "0")
            return Fehler(std::move(p), zeile,
                          "Unbekannte Angabe „" + Zeigen(teile[1]) +
                              "“; erwartet wird „1“ (gedrückt) oder „0“ (losgelassen).");
        if (teile.size() > 2)
            return Fehler(std::move(p), zeile, "Unbekannte Angabe „" + Zeigen(teile[2]) + "“ am Zeilenende.");
        // Equal times are allowed; only a time that goes back is rejected.
        if (ms < vorige)
            return Fehler(std::move(p), zeile,
                          "Die Zeit " + Zahl(ms) + " ms geht hinter die vorige (" + Zahl(vorige) + " ms) zurück.");
        if (p.ereignisse.size() >= kMaxTastereignisse)
            return Fehler(std::move(p), zeile,
                          "Das Tastprotokoll ist zu groß (mehr als " + std::to_string(kMaxTastereignisse) +
                              " Ereignisse).");
        vorige = ms;
        p.ereignisse.push_back({ms, teile[1] == "1"});
    }
    return p;
}

Tastprotokoll TastprotokollDateiLesen(const std::string& pfad) {
    Tastprotokoll p;
    std::error_code ec;
    // The size is checked before anything is read, so an oversized file is never loaded.
    const auto groesse = std::filesystem::file_size(pfad, ec);
    if (ec) {
        p.fehler = "Das Tastprotokoll „" + pfad + "“ lässt sich nicht lesen.";
        return p;
    }
    if (groesse > kMaxProtokollBytes) {
        p.fehler = "Das Tastprotokoll „" + pfad + "“ ist zu groß (mehr als 64 MB).";
        return p;
    }
    // Binary mode keeps the bytes unchanged; the parser itself treats '\r' as blank.
    std::ifstream datei(pfad, std::ios::binary);
    std::string inhalt(static_cast<std::size_t>(groesse), '\0');
    if (!datei || !datei.read(inhalt.data(), static_cast<std::streamsize>(inhalt.size()))) {
        p.fehler = "Das Tastprotokoll „" + pfad + "“ lässt sich nicht lesen.";
        return p;
    }
    return TastprotokollLesen(inhalt);
}

// Accepts two comment forms: "Soll: <text>", or the window's header, where the text is everything
// after the first en dash. "# Soll: PARIS" gives "PARIS"; any other comment gives an empty string.
std::string SollAusKopfzeile(std::string_view kommentar) {
    auto trimmen = [](std::string_view t) {
        while (!t.empty() && (IstLeer(t.front()) || t.front() == '\n')) t.remove_prefix(1);
        while (!t.empty() && (IstLeer(t.back()) || t.back() == '\n')) t.remove_suffix(1);
        return std::string(t);
    };
    const std::string_view zeile = kommentar;
    const std::string k = trimmen(zeile);
    if (k.rfind("Soll:", 0) == 0) return trimmen(std::string_view(k).substr(5));
    // The window's header: "Tastolin, Geben: <exercise> – <text>".
    constexpr std::string_view fenster = "Tastolin, Geben: ", strich = " \u2013 ";
    if (k.rfind(fenster, 0) == 0)
        if (const auto s = k.find(strich, fenster.size()); s != std::string::npos)
            return trimmen(std::string_view(k).substr(s + strich.size()));
    return {};
}

std::string TastprotokollText(const std::vector<Tastereignis>& ereignisse, std::string_view kommentar,
                              std::string_view soll) {
    std::string r;
    if (!kommentar.empty()) {
        r += "# ";
        // Newlines become spaces, so the comment stays on one '#' line and cannot turn into event
        // lines.
        for (char c : kommentar) r += (c == '\n') ? ' ' : c;
        r += '\n';
    }
    if (!soll.empty()) {
        r += "# Soll: ";
        for (char c : soll) r += (c == '\n' || c == '\r') ? ' ' : c;
        r += '\n';
    }
    for (const auto& e : ereignisse) {
        // Times are written through Zahl, in fixed notation that ZahlLesen reads back.
        r += Zahl(e.ms);
        r += e.unten ? " 1\n" : " 0\n";
    }
    return r;
}

// A dit lasts punktMs and a dah verhaeltnis times that. Element gaps are one dit, character gaps
// three and word gaps seven. For "E E" at 50 ms the events are 0 down, 50 up, 400 down and 450 up.
std::vector<Tastereignis> TextTasten(std::u32string_view text, double punktMs, double verhaeltnis) {
    std::vector<Tastereignis> r;
    double t = 0;
    bool luecke = false;  // a word gap is due before the next character
    for (char32_t c : text) {
        if (c == U' ') {
            // A space before the first keyed character adds no gap.
            luecke = !r.empty();
            continue;
        }
        const auto wort = CodewortSuchen(Gross(c), true);
        // A character with no code is skipped, and a word gap that is already due still stays due.
        if (!wort || *wort == kPlatzhalter) continue;
        if (!r.empty()) t += (luecke ? 7 : 3) * punktMs;
        luecke = false;
        const Elemente e = ElementeAus(*wort);
        for (int i = 0; i < e.anzahl; ++i) {
            if (i > 0) t += punktMs;
            r.push_back({t, true});
            t += e.strich[static_cast<std::size_t>(i)] ? verhaeltnis * punktMs : punktMs;
            r.push_back({t, false});
        }
    }
    return r;
}

}  // namespace tastolin
