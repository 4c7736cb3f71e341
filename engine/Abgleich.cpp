#include "engine/Abgleich.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace tastolin {

namespace {

bool IstLeer(char32_t c) { return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n'; }

// Whitespace runs become one blank; none at either end.
std::u32string Verdichten(std::u32string_view t) {
    std::u32string r;
    bool leer = false;
    for (char32_t c : t) {
        if (IstLeer(c)) {
            leer = true;
            continue;
        }
        if (leer && !r.empty()) r += U' ';
        leer = false;
        r += c;
    }
    return r;
}

// Costs in three ranks: an error outweighs any number of unmatched blanks,
// and those any number of gap openings. Among alignments with the fewest
// errors the one that keeps most blanks together wins, and among those the
// one with the fewest gaps, a gap that starts with a group being cheaper:
// a missed group is reported as that group, not as the end of one and the
// start of the next.
constexpr std::int64_t kGruppenanfang = 1;
constexpr std::int64_t kOeffnen = 2;
constexpr std::int64_t kBlank = std::int64_t{1} << 18;
constexpr std::int64_t kFehler = std::int64_t{1} << 36;
constexpr std::int64_t kUnendlich = std::int64_t{1} << 60;

// Beyond these sizes the alignment goes position by position (thousands of
// typed groups; the table would need too much memory, and the ranks above
// keep apart only up to 2^17 steps).
constexpr std::size_t kHoechstLaenge = 50000;
constexpr std::size_t kHoechstZellen = std::size_t{16} * 1000 * 1000;

// States of the alignment: the last step paired, dropped a sent character,
// or added a typed one.
enum Zustand : std::uint8_t { Paar = 0, Weg = 1, Dazu = 2 };
// In a cell's origin: its pair is a sent CH ("°") typed as C and H.
constexpr std::uint8_t kCh = 0x40;

bool IstCh(const std::u32string& s, std::size_t i, const std::u32string& t, std::size_t j) {
    return s[i - 1] == U'°' && j >= 2 && t[j - 2] == U'C' && t[j - 1] == U'H';
}

void Stellenweise(const std::u32string& s, const std::u32string& t, Abgleich& r) {
    std::u32string a, b;
    for (char32_t c : s)
        if (c != U' ') a += c;
    for (char32_t c : t)
        if (c != U' ') b += c;
    for (std::size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
        if (k >= b.size()) r.schritte.push_back({Abgleichart::Fehlt, a[k], 0});
        else if (k >= a.size()) r.schritte.push_back({Abgleichart::Zuviel, 0, b[k]});
        else r.schritte.push_back({a[k] == b[k] ? Abgleichart::Richtig : Abgleichart::Falsch, a[k], b[k]});
    }
}

struct Bester {
    std::int64_t kosten;
    std::uint8_t von;
};
// The cheapest of three predecessors; on a tie the earlier state wins.
Bester Min3(std::int64_t paar, std::int64_t weg, std::int64_t dazu) {
    Bester b{paar, Paar};
    if (weg < b.kosten) b = {weg, Weg};
    if (dazu < b.kosten) b = {dazu, Dazu};
    return b;
}

void Ausrichten(const std::u32string& s, const std::u32string& t, Abgleich& r) {
    const std::size_t n = s.size(), m = t.size(), breite = m + 1;
    auto preis = [](char32_t c) { return c == U' ' ? kBlank : kFehler; };
    // Opening a gap before character k (1-based) of a text.
    auto oeffnen = [](const std::u32string& x, std::size_t k) {
        return k == 1 || x[k - 2] == U' ' ? kGruppenanfang : kOeffnen;
    };
    // Per cell the predecessor state of each state, two bits each.
    std::vector<std::uint8_t> herkunft((n + 1) * breite, 0);
    struct Zeile {
        std::vector<std::int64_t> paar, weg, dazu;
        explicit Zeile(std::size_t b) : paar(b, kUnendlich), weg(b, kUnendlich), dazu(b, kUnendlich) {}
    };
    Zeile vorher(breite), jetzt(breite);
    vorher.paar[0] = 0;
    for (std::size_t j = 1; j <= m; ++j) {
        const std::int64_t o = oeffnen(t, j);
        const Bester b = Min3(vorher.paar[j - 1] + o, vorher.weg[j - 1] + o, vorher.dazu[j - 1]);
        vorher.dazu[j] = b.kosten + preis(t[j - 1]);
        herkunft[j] = static_cast<std::uint8_t>(b.von << 4);
    }
    for (std::size_t i = 1; i <= n; ++i) {
        jetzt.paar[0] = jetzt.dazu[0] = kUnendlich;
        {
            const std::int64_t o = oeffnen(s, i);
            const Bester b = Min3(vorher.paar[0] + o, vorher.weg[0], vorher.dazu[0] + o);
            jetzt.weg[0] = b.kosten + preis(s[i - 1]);
            herkunft[i * breite] = static_cast<std::uint8_t>(b.von << 2);
        }
        for (std::size_t j = 1; j <= m; ++j) {
            const char32_t a = s[i - 1], c = t[j - 1];
            std::uint8_t h = 0;
            // A blank never stands in for a character.
            if ((a == U' ') == (c == U' ')) {
                const Bester b = Min3(vorher.paar[j - 1], vorher.weg[j - 1], vorher.dazu[j - 1]);
                jetzt.paar[j] = b.kosten + (a == c ? 0 : kFehler);
                h |= b.von;
                if (IstCh(s, i, t, j)) {
                    const Bester ch = Min3(vorher.paar[j - 2], vorher.weg[j - 2], vorher.dazu[j - 2]);
                    if (ch.kosten < jetzt.paar[j]) {
                        jetzt.paar[j] = ch.kosten;
                        h = static_cast<std::uint8_t>(ch.von | kCh);
                    }
                }
            } else {
                jetzt.paar[j] = kUnendlich;
            }
            {
                const std::int64_t o = oeffnen(s, i);
                const Bester b = Min3(vorher.paar[j] + o, vorher.weg[j], vorher.dazu[j] + o);
                jetzt.weg[j] = b.kosten + preis(a);
                h |= static_cast<std::uint8_t>(b.von << 2);
            }
            {
                const std::int64_t o = oeffnen(t, j);
                const Bester b = Min3(jetzt.paar[j - 1] + o, jetzt.weg[j - 1] + o, jetzt.dazu[j - 1]);
                jetzt.dazu[j] = b.kosten + preis(c);
                h |= static_cast<std::uint8_t>(b.von << 4);
            }
            herkunft[i * breite + j] = h;
        }
        std::swap(vorher, jetzt);
    }
    std::uint8_t zustand = Min3(vorher.paar[m], vorher.weg[m], vorher.dazu[m]).von;
    std::size_t i = n, j = m;
    while (i > 0 || j > 0) {
        const std::uint8_t h = herkunft[i * breite + j];
        if (zustand == Paar && (h & kCh)) {
            r.schritte.push_back({Abgleichart::Richtig, U'°', U'°'});
            zustand = h & 3;
            --i;
            j -= 2;
        } else if (zustand == Paar) {
            const char32_t a = s[i - 1], c = t[j - 1];
            r.schritte.push_back(
                {a == U' ' ? Abgleichart::Trennung : a == c ? Abgleichart::Richtig : Abgleichart::Falsch, a, c});
            zustand = h & 3;
            --i;
            --j;
        } else if (zustand == Weg) {
            const char32_t a = s[i - 1];
            r.schritte.push_back({a == U' ' ? Abgleichart::Trennung : Abgleichart::Fehlt, a, 0});
            zustand = (h >> 2) & 3;
            --i;
        } else {
            const char32_t c = t[j - 1];
            r.schritte.push_back({c == U' ' ? Abgleichart::Trennung : Abgleichart::Zuviel, 0, c});
            zustand = (h >> 4) & 3;
            --j;
        }
    }
    std::reverse(r.schritte.begin(), r.schritte.end());
}

}  // namespace

Abgleich MitschriftAbgleichen(std::u32string_view gesendetRoh, std::u32string_view getipptRoh) {
    const std::u32string s = Verdichten(gesendetRoh);
    const std::u32string t = Verdichten(getipptRoh);
    Abgleich r;
    if (s.size() > kHoechstLaenge || t.size() > kHoechstLaenge || (s.size() + 1) * (t.size() + 1) > kHoechstZellen)
        Stellenweise(s, t, r);
    else
        Ausrichten(s, t, r);
    for (const auto& x : r.schritte) {
        switch (x.art) {
        case Abgleichart::Richtig: ++r.richtig; break;
        case Abgleichart::Falsch: ++r.falsch; break;
        case Abgleichart::Fehlt: ++r.fehlt; break;
        case Abgleichart::Zuviel: ++r.zuviel; break;
        case Abgleichart::Trennung: break;
        }
    }
    return r;
}

namespace {

// The frame the learner may have copied along: "VVVV*" or "VVV *" in
// front, "+" at the end.
bool IstRahmenwort(std::u32string_view w) {
    if (w.empty()) return false;
    int v = 0;
    for (char32_t c : w) {
        if (c == U'V') ++v;
        else if (c != U'*') return false;
    }
    return v >= 2 || w == U"*";
}

std::u32string OhneRahmenworte(std::u32string_view roh) {
    std::u32string t = Verdichten(roh);
    for (int n = 0; n < 2; ++n) {
        const std::size_t ende = t.find(U' ');
        const std::u32string_view wort = std::u32string_view(t).substr(0, ende);
        if (!IstRahmenwort(wort) || (n == 1 && wort != U"*")) break;
        t.erase(0, ende == std::u32string::npos ? t.size() : ende + 1);
    }
    while (!t.empty() && (t.back() == U'+' || t.back() == U' ')) t.pop_back();
    return t;
}

}  // namespace

Abgleich RahmenfreiAbgleichen(std::u32string_view gesendet, std::u32string_view getippt) {
    Abgleich wie = MitschriftAbgleichen(gesendet, getippt);
    const std::u32string ohne = OhneRahmenworte(getippt);
    if (ohne == Verdichten(getippt)) return wie;
    Abgleich r = MitschriftAbgleichen(gesendet, ohne);
    return r.Fehler() < wie.Fehler() ? r : wie;
}

}  // namespace tastolin
