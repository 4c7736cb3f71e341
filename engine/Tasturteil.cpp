/*
 * Judges how evenly a hand keyed Morse and reports the result as German text or as JSON.
 * Beurteilen takes a decoded log and first works out a local unit for each element from the dits
 * and element gaps around it (LokaleEinheiten). It then measures every element and gap in those
 * units and scores the faults against the cost table through Kosten. It also collects
 * per-character spread and the leading advice. UrteilText and UrteilJson only read a finished
 * Dekodiert together with the Tasturteil built from it; they index the decoded elements, gaps and
 * characters with the indices stored in the judgement, so both must come from the same decode.
 */
#include "engine/Tasturteil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Morsecode.h"

namespace tastolin {

// The dit is a twelfth of a minute's characters at that rate, for example 100 Zpm gives 60000 /
// 1200 = 50 ms. The formula is its own inverse, so ZpmAusPunktMs(50) gives 100 again; zero or
// negative input gives 0.
double PunktMsAusZpm(double zpm) { return zpm > 0 ? 60000.0 / (zpm * 12.0) : 0.0; }
double ZpmAusPunktMs(double punktMs) { return punktMs > 0 ? 60000.0 / (punktMs * 12.0) : 0.0; }

namespace {

// Elements on either side whose dits and element gaps make an element's
// local unit: a couple of seconds of sending, short against any drift, long
// enough to average a hand's jitter.
constexpr int kFenster = 12;

// Full credit up to kToleranz relative deviation, then falling linearly to 0 at kNullpunkt, so a
// value halfway between the two earns 0.5. The 1e-9 keeps a deviation that lies exactly on the
// tolerance from losing credit to rounding; soll is 1, 3 or 7 at every call here, never 0.
double Anrechnung(double ist, double soll) {
    const double rel = std::abs(ist - soll) / soll;
    if (rel <= kToleranz + 1e-9) return 1.0;
    return std::max(0.0, 1.0 - (rel - kToleranz) / (kNullpunkt - kToleranz));
}

// Takes the upper of the two middle values for an even count without averaging, for example {1, 2,
// 3, 4} gives 3; the vector is taken by value because nth_element reorders it.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    const auto mitte = v.begin() + static_cast<long>(v.size() / 2);
    std::nth_element(v.begin(), mitte, v.end());
    return *mitte;
}

// Mean of the middle values, a fifth cut off at either end: as robust as a
// median against an odd element, steadier than one against a hand's jitter.
double Getrimmt(std::vector<double> v) {
    // weg is size / 5 rounded down, so 10 values drop 2 at each end and average the middle 6;
    // below five values nothing is dropped and this is the plain mean.
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t weg = v.size() / 5;
    double s = 0;
    for (std::size_t i = weg; i < v.size() - weg; ++i) s += v[i];
    return s / static_cast<double>(v.size() - 2 * weg);
}

// Median of the values present (> 0) within the window around i, widened
// while it holds fewer than three.
double Fenstermedian(const std::vector<double>& werte, std::size_t i) {
    const std::size_t n = werte.size();
    // Starts with kFenster elements each side; each further round widens both ends by 2 *
    // kFenster, so for i = 0 and n = 100 the end goes 13, 37, 61, 85.
    std::size_t von = i > kFenster ? i - kFenster : 0, bis = std::min(n, i + kFenster + 1);
    std::vector<double> v;
    for (int runde = 0; runde < 4; ++runde) {
        v.clear();
        for (std::size_t k = von; k < bis; ++k)
            if (werte[k] > 0) v.push_back(werte[k]);
        // A window that already spans the whole log returns even with fewer than three values,
        // because widening can add nothing more.
        if (v.size() >= 3 || (von == 0 && bis == n)) return Median(v);
        von = von > 2 * kFenster ? von - 2 * kFenster : 0;
        bis = std::min(n, bis + 2 * kFenster);
    }
    // Still too few nearby: what the widest window holds, or nothing (the
    // caller falls back on the whole log's).
    return v.empty() ? 0.0 : Median(v);
}

// The sender's own unit at every element: the mean of the dits and of the
// element gaps around it (medians), so that a heavy or light hand, which
// moves both the other way, does not pass for a change of speed.
struct Lokal {
    std::vector<double> einheit, punkt, luecke;
};

Lokal LokaleEinheiten(const Dekodiert& d) {
    // The three vectors are indexed by element, and a slot holds a value only where that element
    // is of that kind (gaps sit at the element before them). Fenstermedian therefore reads 0 as
    // absent.
    const std::size_t n = d.elemente.size();
    std::vector<double> punkte(n, 0.0), striche(n, 0.0), luecken(n, 0.0);
    std::vector<double> allePunkte, alleStriche;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& e = d.elemente[i];
        (e.strich ? striche : punkte)[i] = std::max(e.dauer, 1e-12);
        (e.strich ? alleStriche : allePunkte).push_back(e.dauer);
    }
    for (const auto& l : d.luecken)
        if (l.art == Lueckenklasse::Element && l.vorElement >= 0 && static_cast<std::size_t>(l.vorElement) < n)
            luecken[static_cast<std::size_t>(l.vorElement)] = std::max(l.dauer, 1e-12);
    // Dah to dit ratio of the whole log, falling back on 3 when either kind is missing; it is used
    // to turn dahs into a dit estimate when no dits were keyed.
    const double verhaeltnis =
        !allePunkte.empty() && !alleStriche.empty() && Median(allePunkte) > 0 ? Median(alleStriche) / Median(allePunkte) : 3.0;
    const bool mitPunkten = !allePunkte.empty();
    const bool mitLuecken = std::any_of(luecken.begin(), luecken.end(), [](double x) { return x > 0; });
    Lokal r;
    r.einheit.resize(n);
    r.punkt.resize(n);
    r.luecke.resize(n);
    std::vector<double> alleLuecken;
    for (double x : luecken)
        if (x > 0) alleLuecken.push_back(x);
    // Whole-log fallbacks for elements whose window finds nothing; without dits, a median dah of
    // 180 ms at ratio 3 gives a dit of 60 ms.
    const double punktGesamt = mitPunkten ? Median(allePunkte) : Median(alleStriche) / std::max(verhaeltnis, 1.0);
    const double lueckeGesamt = Median(alleLuecken);
    for (std::size_t i = 0; i < n; ++i) {
        double p = mitPunkten ? Fenstermedian(punkte, i) : Fenstermedian(striche, i) / std::max(verhaeltnis, 1.0);
        if (!(p > 0)) p = punktGesamt;
        // Without any element gaps the gap is taken as equal to the dit, so the unit becomes just
        // the dit.
        double l = mitLuecken ? Fenstermedian(luecken, i) : p;
        if (!(l > 0)) l = mitLuecken ? lueckeGesamt : p;
        r.punkt[i] = p;
        r.luecke[i] = l;
        // Averaging dit and gap cancels the hand's weighting, for example dits of 60 ms and gaps
        // of 40 ms give a unit of 50 ms, just as 50 and 50 would.
        r.einheit[i] = std::max(0.5 * (p + l), 1e-12);
    }
    return r;
}

std::string Zahl(double v, int stellen, bool komma) {
    char puffer[64];
    // Non-finite values print as 0; with komma the decimal point becomes a comma, so Zahl(3.14159,
    // 2, true) gives "3,14".
    std::snprintf(puffer, sizeof puffer, "%.*f", stellen, std::isfinite(v) ? v : 0.0);
    std::string s = puffer;
    if (komma)
        for (char& c : s)
            if (c == '.') c = ',';
    return s;
}

std::string JsonText(std::u32string_view t) {
    std::string r = "\"";
    for (char32_t c : t) {
        if (c == U'"') r += "\\\"";
        else if (c == U'\\') r += "\\\\";
        else if (c < 0x20) {
            char puffer[8];
            std::snprintf(puffer, sizeof puffer, "\\u%04x", static_cast<unsigned>(c));
            r += puffer;
        } else r += NachUtf8(std::u32string_view(&c, 1));
    }
    return r + "\"";
}

// Pads to a width in characters, not bytes ("ü" takes two).
std::string Auffuellen(const std::string& s, std::size_t breite) {
    // Width is counted in the characters AusUtf8 yields, and a string already at or beyond the
    // width gets no padding.
    const std::size_t n = AusUtf8(s).size();
    return s + std::string(n < breite ? breite - n : 0, ' ');
}

const char* LueckenName(Lueckenklasse k) {
    switch (k) {
    case Lueckenklasse::Element: return "element";
    case Lueckenklasse::Zeichen: return "character";
    case Lueckenklasse::Wort: return "word";
    }
    return "";
}

}  // namespace

// Linear search of kKostentafel; a kind missing from the table falls back on its first row.
const Kostenregel& Regel(Fehlerart art) {
    for (const auto& r : kKostentafel)
        if (r.art == art) return r;
    return kKostentafel[0];
}

namespace {

// % off the ideal as the cost table counts it.
double Prozent(const Kostenregel& r, double gemessen) {
    // For ratio rules the distance is 100 · |ln(measured / ideal)|, so doubling and halving cost
    // the same: 6 or 1.5 against 3 both give about 69.3. A measured value of 0 or less counts as
    // 1e9, which Kosten caps at the rule's maximum; rules without an ideal take the measured value
    // as the percentage itself.
    if (r.ideal > 0) return gemessen > 0 ? 100.0 * std::abs(std::log(gemessen / r.ideal)) : 1e9;
    return std::abs(gemessen);
}

std::string Komma(double v, int stellen) { return Zahl(v, stellen, true); }

// A very small or large number in few characters: 0,0001 or 12000000.
std::string Knapp(double v) {
    char puffer[64];
    // Numbers of at least 1 in size, and 0, print without decimals; smaller ones keep two
    // significant digits, so 0.000123 gives "0,00012".
    if (std::abs(v) >= 1 || v == 0) std::snprintf(puffer, sizeof puffer, "%.0f", std::isfinite(v) ? v : 0.0);
    else std::snprintf(puffer, sizeof puffer, "%.2g", v);
    std::string s = puffer;
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

std::string ZeichenName(const Dekodiert& d, int z) {
    // An index outside the decoded characters gives "?", an error sign gives "<HH>", and an
    // unreadable character gives the kUnlesbar symbol.
    if (z < 0 || static_cast<std::size_t>(z) >= d.zeichen.size()) return "?";
    const auto& zeichen = d.zeichen[static_cast<std::size_t>(z)];
    if (zeichen.irrung) return "<HH>";
    return zeichen.Lesbar() ? NachUtf8(ZeichenAnzeige(zeichen.zeichen)) : NachUtf8(std::u32string(1, kUnlesbar));
}

// "bei K, R, A": the characters in order of how badly the fault showed, each once.
std::string Stellen(const Dekodiert& d, const std::vector<int>& zeichen, const char* wort) {
    // Returns nothing for an empty list so the advice text simply ends; otherwise the result
    // starts with a space, e.g. " (bei K, R)".
    if (zeichen.empty()) return "";
    std::vector<std::string> namen;
    for (int z : zeichen) {
        const std::string n = ZeichenName(d, z);
        // Characters repeat when several elements of one character are bad, so names are compared
        // as strings and only the first five distinct are kept.
        if (std::find(namen.begin(), namen.end(), n) == namen.end()) namen.push_back(n);
        if (namen.size() >= 5) break;
    }
    std::string r = std::string(" (") + wort + " ";
    for (std::size_t i = 0; i < namen.size(); ++i) r += (i ? ", " : "") + namen[i];
    return r + ")";
}

// Characters where values lay furthest on the given side of the ideal.
std::vector<int> Schlimmste(std::vector<std::pair<double, int>> abstand) {
    // Equal ones in the order they were keyed.
    std::stable_sort(abstand.begin(), abstand.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> r;
    for (const auto& [wert, z] : abstand)
        if (wert > 0 && z >= 0) r.push_back(z);
    return r;
}

double Quantil(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Nearest rank, rounded: with 20 values, q = 0.05 gives 0.05 · 19 + 0.5 = 1.45, so index 1; q
    // is clamped to [0, 1].
    const auto k = static_cast<std::size_t>(std::clamp(q, 0.0, 1.0) * static_cast<double>(v.size() - 1) + 0.5);
    return v[k];
}

}  // namespace

double Kosten(Fehlerart art, double gemessen) {
    const Kostenregel& r = Regel(art);
    // A non-finite measurement costs the rule's maximum outright.
    if (!std::isfinite(gemessen)) return r.hoechstens;
    // The first frei percent are free, every further percent costs proProzent, and the total never
    // exceeds hoechstens; a rule with proProzent 0.5 and frei 10 charges 5 for a distance of 20 %.
    return std::min(r.hoechstens, r.proProzent * std::max(0.0, Prozent(r, gemessen) - r.frei));
}

// Writes the cost table as a Markdown table; rules without a ratio ideal show 0 as their ideal.
std::string KostentafelText() {
    std::string r = "| Fehler | JSON `kind` | Ideal | frei bis | Abzug je weiteres % | höchstens |\n"
                    "|---|---|---|---|---|---|\n";
    for (const auto& k : kKostentafel) {
        const bool verhaeltnis = k.ideal > 0;
        r += std::string("| ") + k.name + " | `" + k.schluessel + "` | " +
             (verhaeltnis ? Komma(k.ideal, 0) : std::string("0")) + " | " + Komma(k.frei, 0) + " % | " +
             Komma(k.proProzent, 2) + " | " + Komma(k.hoechstens, 0) + " |\n";
    }
    return r;
}

Tasturteil Beurteilen(const Dekodiert& d) {
    Tasturteil u;
    const std::size_t n = d.elemente.size();
    // An empty log yields a default judgement with bewertet false and no measurements.
    if (n == 0) return u;
    const Lokal lokal = LokaleEinheiten(d);
    // Elements outside any character (index < 0) count as readable so that they are still
    // measured.
    auto lesbar = [&](int z) { return z < 0 || d.zeichen[static_cast<std::size_t>(z)].Lesbar(); };

    std::vector<double> punkte, striche, abweichungen;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& e = d.elemente[i];
        Messung m;
        m.index = static_cast<int>(i);
        m.punkt = lokal.einheit[i];
        m.soll = e.strich ? 3.0 : 1.0;
        // Lengths are in local units and the deviation is in percent of one unit, so a dah of 3.3
        // units reads +30.
        m.ist = e.dauer / m.punkt;
        m.abweichung = (m.ist - m.soll) * 100.0;
        m.anrechnung = lesbar(e.zeichen) ? Anrechnung(m.ist, m.soll) : 0.0;
        if (lesbar(e.zeichen)) {
            (e.strich ? striche : punkte).push_back(m.ist);
            abweichungen.push_back(100.0 * std::abs(m.ist / m.soll - 1));
        }
        u.elemente.push_back(m);
    }
    std::vector<double> klassen[3];
    for (std::size_t j = 0; j < d.luecken.size(); ++j) {
        const auto& l = d.luecken[j];
        // vorElement is clamped into the element range so a gap before the first or after the last
        // element still finds a unit.
        const auto v = static_cast<std::size_t>(std::clamp(l.vorElement, 0, static_cast<int>(n) - 1));
        Messung m;
        m.index = static_cast<int>(j);
        // A gap takes the mean of the units of the elements on either side, or the last element's
        // unit at the end.
        m.punkt = v + 1 < n ? 0.5 * (lokal.einheit[v] + lokal.einheit[v + 1]) : lokal.einheit[v];
        m.soll = l.art == Lueckenklasse::Element ? 1.0 : l.art == Lueckenklasse::Zeichen ? 3.0 : 7.0;
        m.ist = l.dauer / m.punkt;
        // Word gaps beyond kPauseAb are pauses: they are left out of the gap list, the medians and
        // the faults.
        if (l.art == Lueckenklasse::Wort && m.ist > kPauseAb) continue;
        m.abweichung = (m.ist - m.soll) * 100.0;
        m.anrechnung = Anrechnung(m.ist, m.soll);
        // Gaps inside an unreadable character earn nothing, as its elements.
        if (l.art == Lueckenklasse::Element && !lesbar(d.elemente[v].zeichen)) m.anrechnung = 0;
        else klassen[static_cast<int>(l.art)].push_back(m.ist);
        u.luecken.push_back(m);
    }
    for (std::size_t z = 0; z < d.zeichen.size(); ++z) {
        const auto& zeichen = d.zeichen[z];
        if (!zeichen.Lesbar()) u.unlesbar.push_back(static_cast<int>(z));
        ZeichenMessung zm;
        zm.index = static_cast<int>(z);
        double s = 0, q = 0;
        // Reads the element deviations from u.elemente, which is indexed like d.elemente, so the
        // character's elements must lie within the decoded ones.
        for (int k = 0; k < zeichen.anzahl; ++k) {
            const double a = u.elemente[static_cast<std::size_t>(zeichen.erstesElement + k)].abweichung;
            s += a;
            q += a * a;
            zm.groessteAbweichung = std::max(zm.groessteAbweichung, std::abs(a));
        }
        if (zeichen.anzahl > 0) {
            const double mittel = s / zeichen.anzahl;
            // Population standard deviation of the character's element deviations; max(0, …) keeps
            // rounding from taking the root of a tiny negative.
            zm.streuung = std::sqrt(std::max(0.0, q / zeichen.anzahl - mittel * mittel));
        }
        u.zeichen.push_back(zm);
    }
    u.punktMs = Median(lokal.einheit);
    u.zpm = ZpmAusPunktMs(u.punktMs);
    u.wpm = WpmAusZpm(u.zpm);
    // Trimmed means keep a single broken dah or dit from moving the ratio; it stays 0 when either
    // kind is missing.
    u.strichPunkt = !punkte.empty() && !striche.empty() ? Getrimmt(striche) / Getrimmt(punkte) : 0;
    u.elementLuecken = static_cast<int>(klassen[0].size());
    u.zeichenLuecken = static_cast<int>(klassen[1].size());
    u.wortLuecken = static_cast<int>(klassen[2].size());
    u.elementLuecke = Median(klassen[0]);
    u.zeichenLuecke = Median(klassen[1]);
    u.wortLuecke = Median(klassen[2]);
    // Dit against element gap: trimmed means of 1.2 and 0.8 units give a weighting of 1.5, a heavy
    // hand; below 1 the hand is light.
    u.gewichtung = !punkte.empty() && !klassen[0].empty() ? Getrimmt(punkte) / Getrimmt(klassen[0]) : 0;
    // A heavy or light hand lengthens every mark and shortens every gap by
    // the same (or the other way round): that is one fault, the weighting,
    // and is taken out before dahs and gaps are judged.
    const double gewicht =
        !punkte.empty() && !klassen[0].empty() ? 0.5 * (Getrimmt(punkte) - Getrimmt(klassen[0])) : 0.0;
    // With dits at 1.2 and gaps at 0.8 the weight is 0.2, so a measured dah of 3.2 is judged as
    // 3.0.
    const double strichLaenge = striche.empty() ? 0 : Getrimmt(striche) - gewicht;
    // Spread: how far elements lie from this sender's own typical dit or dah.
    {
        // Unlike the unit-based deviations, spread compares each readable element with the median
        // of its own kind, so a steady but wrong dah length shows no spread.
        const double p = Median(punkte), st = Median(striche);
        abweichungen.clear();
        for (const auto& m : u.elemente) {
            const auto& e = d.elemente[static_cast<std::size_t>(m.index)];
            const double typisch = e.strich ? st : p;
            if (lesbar(e.zeichen) && typisch > 0) abweichungen.push_back(100.0 * std::abs(m.ist / typisch - 1));
        }
    }
    u.streuung = Median(abweichungen);

    // Timing no hand makes is named, not scored.
    std::vector<double> marken;
    for (const auto& e : d.elemente) marken.push_back(e.dauer);
    // Uses raw durations in ms, not units, to test against the shortest element a hand can make.
    const double typisch = Median(marken);
    if (typisch < kKuerzestesElementMs || u.wpm > kHoechsteWpm) {
        u.unmoeglich = "Unmögliches Timing: Elemente von " + Knapp(typisch) + " ms, das wären " + Knapp(u.wpm) +
                       " WpM – so gibt keine Hand. Nicht bewertet.";
        u.rat.push_back(u.unmoeglich);
        // Impossible timing leaves only the message as advice, with no faults, no score and
        // bewertet false.
        return u;
    }
    u.bewertet = true;

    // Records a fault only when it costs something, so free deviations never reach the fault list.
    auto fehler = [&](Fehlerart art, double gemessen, std::vector<int> zeichen, std::string rat) {
        Tastfehler f;
        f.art = art;
        f.gemessen = gemessen;
        f.ideal = Regel(art).ideal;
        f.kosten = Kosten(art, gemessen);
        f.zeichen = std::move(zeichen);
        f.rat = std::move(rat);
        if (f.kosten > 0) u.fehler.push_back(std::move(f));
    };
    auto zeichenVon = [&](std::size_t element) { return d.elemente[element].zeichen; };

    if (strichLaenge > 0) {
        // The side of 3 the corrected dah lies on decides both the advice and which dahs are named
        // as the worst.
        const bool kurz = strichLaenge < 3;
        std::vector<std::pair<double, int>> a;
        for (const auto& m : u.elemente)
            if (d.elemente[static_cast<std::size_t>(m.index)].strich)
                a.push_back({kurz ? 3 - m.ist : m.ist - 3, zeichenVon(static_cast<std::size_t>(m.index))});
        const auto wo = Schlimmste(a);
        fehler(Fehlerart::StrichPunkt, strichLaenge, wo,
               std::string(kurz ? "Striche länger halten" : "Striche kürzer halten") + ": im Mittel " +
                   Komma(strichLaenge, 1) + " statt 3 Punkte" + Stellen(d, wo, "bei"));
    }
    if (u.gewichtung > 0) {
        const bool leicht = u.gewichtung < 1;
        // Dit and gap lengths in dits that keep their sum at 2 and their ratio at the weighting:
        // 1.5 gives 1.2 and 0.8.
        const double p = 2 * u.gewichtung / (1 + u.gewichtung), l = 2 / (1 + u.gewichtung);
        std::vector<std::pair<double, int>> a;
        for (const auto& m : u.elemente)
            if (!d.elemente[static_cast<std::size_t>(m.index)].strich)
                a.push_back({leicht ? 1 - m.ist : m.ist - 1, zeichenVon(static_cast<std::size_t>(m.index))});
        const auto wo = Schlimmste(a);
        fehler(Fehlerart::Gewichtung, u.gewichtung, wo,
               std::string(leicht ? "Taste länger gedrückt halten: Punkte " : "Taste früher loslassen: Punkte ") +
                   Komma(p, 2) + " und Lücken im Zeichen " + Komma(l, 2) + " statt je 1 Punkt lang" +
                   Stellen(d, wo, "bei"));
    }
    auto lueckenFehler = [&](Fehlerart art, Lueckenklasse k, double gemessen, const char* wo, double ideal) {
        // No measured gap of this kind, no fault.
        if (gemessen <= 0) return;
        const bool lang = gemessen > ideal;
        std::vector<std::pair<double, int>> a;
        for (const auto& m : u.luecken) {
            const auto& l = d.luecken[static_cast<std::size_t>(m.index)];
            if (l.art == k && l.vorElement >= 0)
                a.push_back({lang ? m.ist - ideal : ideal - m.ist, zeichenVon(static_cast<std::size_t>(l.vorElement))});
        }
        const auto stellen = Schlimmste(a);
        fehler(art, gemessen, stellen,
               std::string(wo) + (lang ? " zu lange Pausen: " : " zu kurze Pausen: ") + Komma(gemessen, 1) +
                   " statt " + Komma(ideal, 0) + " Punkte" + Stellen(d, stellen, "nach"));
    };
    // The weight is added back because a heavy hand shortens every gap by it, so the gap is judged
    // as a hand of even weight would have keyed it.
    if (u.zeichenLuecken > 0)
        lueckenFehler(Fehlerart::Zeichenluecke, Lueckenklasse::Zeichen, u.zeichenLuecke + gewicht, "Zwischen den Buchstaben", 3);
    if (u.wortLuecken > 0)
        lueckenFehler(Fehlerart::Wortluecke, Lueckenklasse::Wort, u.wortLuecke + gewicht, "Zwischen den Wörtern", 7);

    // The speed's swing: the local speeds' 5th and 95th percentile against
    // their median; too few elements show no swing worth naming.
    if (n >= 40) {
        std::vector<double> tempo(n);
        // Local speed is the inverse unit so that the percentiles and the swing read as speeds,
        // not lengths.
        for (std::size_t i = 0; i < n; ++i) tempo[i] = 1.0 / lokal.einheit[i];
        const double mitte = Median(tempo), langsam = Quantil(tempo, 0.05), schnell = Quantil(tempo, 0.95);
        // Half the range against its middle: ±30 % is 0.7 to 1.3 of the
        // middle speed, whatever share of the sending lies at either end.
        (void)mitte;
        // Half the range against its middle: a slowest speed of 0.7 and a fastest of 1.3 give 0.6
        // / 2.0, that is 30 %.
        u.tempoSchwankung = 100.0 * (schnell - langsam) / (schnell + langsam);
        // The characters named are those of the absolute slowest and fastest elements, while the
        // wpm in the advice come from the 5th and 95th percentiles.
        const auto minI = static_cast<std::size_t>(std::min_element(tempo.begin(), tempo.end()) - tempo.begin());
        const auto maxI = static_cast<std::size_t>(std::max_element(tempo.begin(), tempo.end()) - tempo.begin());
        const double wpmLangsam = WpmAusZpm(ZpmAusPunktMs(1.0 / langsam)), wpmSchnell = WpmAusZpm(ZpmAusPunktMs(1.0 / schnell));
        fehler(Fehlerart::Tempo, u.tempoSchwankung, {zeichenVon(minI), zeichenVon(maxI)},
               "Gleichmäßiges Tempo halten: es schwankt um ±" + Komma(u.tempoSchwankung, 0) + " %, zwischen " +
                   Komma(wpmLangsam, 0) + " und " + Komma(wpmSchnell, 0) + " WpM (am langsamsten bei " +
                   ZeichenName(d, zeichenVon(minI)) + ", am schnellsten bei " + ZeichenName(d, zeichenVon(maxI)) + ")");
    }
    {
        std::vector<std::pair<double, int>> a;
        // Every character takes part ranked by its own spread, while the fault's size is the
        // log-wide spread.
        for (const auto& zm : u.zeichen) a.push_back({zm.streuung, zm.index});
        const auto wo = Schlimmste(a);
        fehler(Fehlerart::Streuung, u.streuung, wo,
               "Gleichmäßiger tasten: die Elemente liegen im Mittel " + Komma(u.streuung, 0) + " % neben ihrer Länge" +
                   Stellen(d, wo, "am meisten bei"));
    }
    // Odd elements, each by itself; many of them are no odd ones but a
    // habit, and the faults above name it.
    {
        const double p = Median(punkte), st = Median(striche);
        auto daneben = [&](std::size_t i) {
            // Each element is measured against the median of its own kind, as for the spread
            // above.
            const double typisch = d.elemente[i].strich ? st : p;
            return typisch > 0 ? 100.0 * std::abs(u.elemente[i].ist / typisch - 1) : 0.0;
        };
        std::vector<std::size_t> ausreisser;
        for (const auto& m : u.elemente) {
            const auto i = static_cast<std::size_t>(m.index);
            if (lesbar(d.elemente[i].zeichen) && daneben(i) > Regel(Fehlerart::Ausreisser).frei) ausreisser.push_back(i);
        }
        // The five worst are named; more would bury the advice.
        std::stable_sort(ausreisser.begin(), ausreisser.end(),
                         [&](std::size_t a, std::size_t b) { return daneben(a) > daneben(b); });
        if (ausreisser.size() > 5) ausreisser.resize(5);
        // The list is already cut to five, so this lets them through only while there are at least
        // ten elements for each: 3 odd elements need n of at least 30 and five need 50, otherwise
        // none is named.
        if (ausreisser.size() * 10 <= n)
            for (std::size_t i : ausreisser) {
                const Messung& m = u.elemente[i];
                const bool strich = d.elemente[i].strich;
                Tastfehler f;
                f.art = Fehlerart::Ausreisser;
                f.gemessen = daneben(i);
                f.ideal = 0;
                f.kosten = Kosten(Fehlerart::Ausreisser, f.gemessen);
                f.element = static_cast<int>(i);
                f.zeichen = {d.elemente[i].zeichen};
                f.rat = std::string("Ein einzelner ") + (strich ? "Strich" : "Punkt") + " in „" +
                        ZeichenName(d, d.elemente[i].zeichen) + "“ (" + std::to_string(i + 1) + ". Element) war " +
                        Komma(m.ist, 1) + " statt " + Komma(m.soll, 0) + (strich ? " Punkte" : " Punkt") + " lang";
                if (f.kosten > 0) u.fehler.push_back(std::move(f));
            }
    }
    if (!u.unlesbar.empty()) {
        int elemente = 0;
        std::string muster;
        for (std::size_t k = 0; k < u.unlesbar.size(); ++k) {
            const auto& z = d.zeichen[static_cast<std::size_t>(u.unlesbar[k])];
            elemente += z.anzahl;
            if (k < 5) muster += (k ? ", „" : "„") + z.muster + "“";
        }
        // Measured as the share of all elements, in percent, that lie inside unreadable
        // characters; the advice shows the first five patterns.
        fehler(Fehlerart::Unlesbar, 100.0 * elemente / static_cast<double>(n), u.unlesbar,
               std::to_string(u.unlesbar.size()) + (u.unlesbar.size() == 1 ? " Zeichen" : " Zeichen") +
                   " nicht lesbar: " + muster + " – diese Folge ist kein Morsezeichen");
    }
    // Stable sort by cost keeps faults of equal cost in the order they were found.
    std::stable_sort(u.fehler.begin(), u.fehler.end(), [](const auto& a, const auto& b) { return a.kosten > b.kosten; });
    double summe = 0;
    for (const auto& f : u.fehler) summe += f.kosten;
    for (const auto& f : u.fehler)
        if (u.rat.size() < 3 && f.kosten >= 0.5) u.rat.push_back(f.rat);
    // The score is 100 minus all costs, never below 0, rounded to one decimal.
    u.wertung = std::round(10.0 * std::max(0.0, 100.0 - summe)) / 10.0;
    return u;
}

std::string UrteilText(const Dekodiert& d, const Tasturteil& u) {
    auto z = [](double v, int stellen) { return Zahl(v, stellen, true); };
    // Prints a dash for a missing measure, either when none was counted or when the value is 0.
    auto oder = [&](double v, int anzahl) { return anzahl > 0 && v > 0 ? z(v, 2) : std::string("–"); };
    std::string r;
    if (d.elemente.empty()) return "Das Tastprotokoll enthält keine Tastung.\n";
    r += "Tempo: " + z(u.wpm, 1) + " WpM (" + z(u.zpm, 0) + " Zpm), Punkt " + z(u.punktMs, 1) + " ms\n";
    r += "Strich zu Punkt: " + oder(u.strichPunkt, 1) + " (ideal 3)\n";
    r += "Lücken Element : Zeichen : Wort = " + oder(u.elementLuecke, u.elementLuecken) + " : " +
         oder(u.zeichenLuecke, u.zeichenLuecken) + " : " + oder(u.wortLuecke, u.wortLuecken) +
         " Punkte (ideal 1 : 3 : 7)\n";
    if (u.bewertet) r += "Wertung: " + z(u.wertung, 1) + " von 100\n";
    else r += "Wertung: keine. " + u.unmoeglich + "\n";
    if (!u.rat.empty() && u.bewertet) {
        r += "\nWas am meisten kostet:\n";
        for (const auto& rat : u.rat) r += "  – " + rat + "\n";
    }
    if (!u.fehler.empty()) {
        r += "\nAbzüge:\n";
        for (const auto& f : u.fehler) {
            const Kostenregel& k = Regel(f.art);
            r += "  " + Auffuellen(k.name, 28) + " " + z(f.gemessen, 2) + " (ideal " + z(f.ideal, 0) + ")  −" +
                 z(f.kosten, 1) + "\n";
        }
    }
    for (int i : u.unlesbar)
        r += "Nicht lesbar: " + std::to_string(i + 1) + ". Zeichen „" + d.zeichen[static_cast<std::size_t>(i)].muster +
             "“\n";
    r += "\nZeichen  Muster     Streuung  größte Abweichung (in % des Punkts)\n";
    for (const auto& zm : u.zeichen) {
        const std::string name = ZeichenName(d, zm.index);
        const auto& zeichen = d.zeichen[static_cast<std::size_t>(zm.index)];
        char puffer[200];
        std::snprintf(puffer, sizeof puffer, "%s %-10s %6s %%  %6s %%\n", Auffuellen(name, 7).c_str(),
                      zeichen.muster.c_str(), z(zm.streuung, 0).c_str(), z(zm.groessteAbweichung, 0).c_str());
        r += puffer;
    }
    r += "\n    Nr  Zeichen  Art                Länge ms  Soll ms  Abweichung (in % des Punkts)\n";
    // Maps each element index to the gap following it in the gap list, so each gap prints right
    // under its element; gaps with a negative vorElement are not printed.
    std::vector<int> lueckeNach(d.elemente.size(), -1);
    for (std::size_t i = 0; i < u.luecken.size(); ++i) {
        const int v = d.luecken[static_cast<std::size_t>(u.luecken[i].index)].vorElement;
        if (v >= 0) lueckeNach[static_cast<std::size_t>(v)] = static_cast<int>(i);
    }
    auto zeile = [&](const std::string& nr, const std::string& zeichen, const char* art, double ms, const Messung& m) {
        char puffer[200];
        std::snprintf(puffer, sizeof puffer, "%6s  %s  %s %9s %8s  %s%s %%\n", nr.c_str(),
                      Auffuellen(zeichen, 7).c_str(), Auffuellen(art, 16).c_str(),
                      z(ms, 1).c_str(), z(m.soll * m.punkt, 1).c_str(), m.abweichung >= 0 ? "+" : "",
                      z(m.abweichung, 0).c_str());
        r += puffer;
    };
    for (const auto& m : u.elemente) {
        const auto& e = d.elemente[static_cast<std::size_t>(m.index)];
        zeile(std::to_string(m.index + 1), ZeichenName(d, e.zeichen), e.strich ? "Strich" : "Punkt", e.dauer, m);
        if (const int l = lueckeNach[static_cast<std::size_t>(m.index)]; l >= 0) {
            const auto& ml = u.luecken[static_cast<std::size_t>(l)];
            const auto& luecke = d.luecken[static_cast<std::size_t>(ml.index)];
            const char* art = luecke.art == Lueckenklasse::Element   ? "Elementlücke"
                              : luecke.art == Lueckenklasse::Zeichen ? "Zeichenlücke"
                                                                     : "Wortlücke";
            zeile("", "", art, luecke.dauer, ml);
        }
    }
    return r;
}

std::string UrteilJson(const Dekodiert& d, const Tasturteil& u) {
    auto z = [](double v, int stellen) { return Zahl(v, stellen, false); };
    // Gap medians print with a point and three decimals, or as JSON null when no gap of that kind
    // was measured.
    auto luecke = [&](double v, int anzahl) { return anzahl > 0 ? z(v, 3) : std::string("null"); };
    auto text = [](const std::string& s) { return JsonText(AusUtf8(s)); };
    std::string r = "{";
    r += "\"text\":" + JsonText(d.text);
    r += ",\"wpm\":" + z(u.wpm, 2);
    r += ",\"zpm\":" + z(u.zpm, 1);
    r += ",\"dit_ms\":" + z(u.punktMs, 2);
    r += ",\"dah_dit\":" + z(u.strichPunkt, 3);
    r += ",\"gaps\":{\"element\":" + luecke(u.elementLuecke, u.elementLuecken) + ",\"character\":" +
         luecke(u.zeichenLuecke, u.zeichenLuecken) + ",\"word\":" + luecke(u.wortLuecke, u.wortLuecken) + "}";
    // score is null when timing was impossible or the log empty, never 0.
    r += ",\"score\":" + (u.bewertet ? z(u.wertung, 1) : std::string("null"));
    r += ",\"display\":" + JsonText(d.anzeige);
    r += ",\"impossible\":" + (u.unmoeglich.empty() ? std::string("null") : text(u.unmoeglich));
    r += ",\"advice\":[";
    for (std::size_t i = 0; i < u.rat.size(); ++i) r += (i ? "," : "") + text(u.rat[i]);
    r += "],\"faults\":[";
    for (std::size_t i = 0; i < u.fehler.size(); ++i) {
        const auto& f = u.fehler[i];
        r += (i ? "," : "") + std::string("{\"kind\":\"") + Regel(f.art).schluessel + "\",\"measured\":" +
             z(f.gemessen, 3) + ",\"ideal\":" + z(f.ideal, 3) + ",\"cost\":" + z(f.kosten, 2);
        if (f.element >= 0) r += ",\"element\":" + std::to_string(f.element);
        r += ",\"characters\":[";
        // Characters are indices into the "characters" array written below, not text.
        for (std::size_t k = 0; k < f.zeichen.size(); ++k) r += (k ? "," : "") + std::to_string(f.zeichen[k]);
        r += "],\"advice\":" + text(f.rat) + "}";
    }
    r += "],\"unreadable\":[";
    for (std::size_t i = 0; i < u.unlesbar.size(); ++i) {
        const auto& zeichen = d.zeichen[static_cast<std::size_t>(u.unlesbar[i])];
        r += (i ? "," : "") + std::string("{\"index\":") + std::to_string(u.unlesbar[i]) + ",\"pattern\":\"" +
             zeichen.muster + "\"}";
    }
    r += "],\"characters\":[";
    for (std::size_t i = 0; i < u.zeichen.size(); ++i) {
        const auto& zeichen = d.zeichen[i];
        r += (i ? "," : "") + std::string("{\"char\":") +
             (zeichen.irrung ? std::string("\"<HH>\"")
              : zeichen.Lesbar() ? JsonText(std::u32string(1, zeichen.zeichen))
                                 : std::string("null")) +
             ",\"pattern\":\"" + zeichen.muster + "\",\"spread\":" + z(u.zeichen[i].streuung, 1);
        if (zeichen.irrung) r += ",\"error_sign\":true";
        if (zeichen.getilgt) r += ",\"taken_back\":true";
        r += "}";
    }
    r += "],\"elements\":[";
    for (std::size_t i = 0; i < u.elemente.size(); ++i) {
        const auto& m = u.elemente[i];
        const auto& e = d.elemente[static_cast<std::size_t>(m.index)];
        // Elements appear in the order of u.elemente, each with the index of its character, or a
        // negative one outside any character.
        r += (i ? "," : "") + std::string("{\"start_ms\":") + z(e.beginn, 3) + ",\"length_ms\":" + z(e.dauer, 3) +
             ",\"kind\":\"" + (e.strich ? "dah" : "dit") + "\",\"character\":" + std::to_string(e.zeichen) +
             ",\"deviation\":" + z(m.abweichung, 1) + "}";
    }
    // Lists only the gaps kept in the judgement, so pauses beyond kPauseAb are missing here too.
    r += "],\"gap_list\":[";
    for (std::size_t i = 0; i < u.luecken.size(); ++i) {
        const auto& m = u.luecken[i];
        const auto& l = d.luecken[static_cast<std::size_t>(m.index)];
        r += (i ? "," : "") + std::string("{\"start_ms\":") + z(l.beginn, 3) + ",\"length_ms\":" + z(l.dauer, 3) +
             ",\"kind\":\"" + LueckenName(l.art) + "\",\"deviation\":" + z(m.abweichung, 1) + "}";
    }
    r += "]}";
    return r;
}

}  // namespace tastolin
