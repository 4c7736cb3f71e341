#include "engine/Tastdekoder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Morsecode.h"

namespace tastolin {

namespace {

// How fast the estimates follow: a tenth of the way per element. Slow enough
// to average out a hand's jitter, fast enough for any drift a hand makes.
constexpr double kFolgen = 0.1;

const std::array<char32_t, 256>& Rueckwaerts() {
    static const std::array<char32_t, 256> tabelle = [] {
        std::array<char32_t, 256> t;
        t.fill(kUnlesbar);
        auto eintragen = [&t](char32_t c) {
            if (const auto w = CodewortSuchen(c, true); w && *w != kPlatzhalter && t[*w] == kUnlesbar)
                t[*w] = c;
        };
        for (char32_t c = U'A'; c <= U'Z'; ++c) eintragen(c);
        for (char32_t c = U'0'; c <= U'9'; ++c) eintragen(c);
        for (char32_t c = 34; c <= 95; ++c) eintragen(c);
        for (char32_t c : {U'Ä', U'Ö', U'Ü', U'ß', U'°', U'§'}) eintragen(c);
        return t;
    }();
    return tabelle;
}

// Moves an estimate toward a measurement, the measurement held within half
// and one and a half of the estimate so that one stray press cannot throw it.
void Folgen(double& schaetzung, double messung, double anteil = kFolgen) {
    const double m = std::clamp(messung, 0.5 * schaetzung, 1.5 * schaetzung);
    schaetzung += anteil * (m - schaetzung);
}

}  // namespace

char32_t ZeichenAusMuster(const std::vector<bool>& strich) {
    const std::size_t n = strich.size();
    if (n == 0 || n > 7) return kUnlesbar;
    unsigned w = 1;
    for (bool s : strich) w = (w << 1) | (s ? 1u : 0u);
    return Rueckwaerts()[w];
}

Tastdekoder::Tastdekoder(double startPunkt)
    : punkt_(std::clamp(std::isfinite(startPunkt) ? startPunkt : 60.0, 1.0, 5000.0)),
      strich_(3 * punkt_),
      elementLuecke_(punkt_) {}

void Tastdekoder::Druecken(double ms) {
    if (unten_) return;
    Zeit(ms);
    if (!erg_.elemente.empty()) {
        const double dauer = ms - seit_;
        const double u = Lueckeneinheit();
        GetasteteLuecke l{seit_, dauer, Lueckenklasse::Element, u,
                          static_cast<int>(erg_.elemente.size()) - 1};
        if (dauer >= kWortSchwelle * u) l.art = Lueckenklasse::Wort;
        else if (dauer >= kZeichenSchwelle * u) l.art = Lueckenklasse::Zeichen;
        else Folgen(elementLuecke_, dauer);
        elementLuecke_ = std::clamp(elementLuecke_, 0.3 * punkt_, 3 * punkt_);
        erg_.luecken.push_back(l);
    }
    unten_ = true;
    seit_ = ms;
}

void Tastdekoder::Loslassen(double ms) {
    if (!unten_) return;
    unten_ = false;
    const double dauer = ms - seit_;
    GetastetesElement e{seit_, dauer, false, punkt_, -1};
    e.strich = dauer > std::sqrt(punkt_ * strich_);
    // The own class follows fully, the other by half, so that a run of only
    // dahs still carries the dit along and the ratio can settle freely.
    const double p0 = punkt_, s0 = strich_;
    if (e.strich) {
        Folgen(strich_, dauer);
        punkt_ *= std::sqrt(strich_ / s0);
    } else {
        Folgen(punkt_, dauer);
        strich_ *= std::sqrt(punkt_ / p0);
    }
    punkt_ = std::clamp(punkt_, 1.0, 5000.0);
    strich_ = std::clamp(strich_, 1.5 * punkt_, 6 * punkt_);
    if (!offen_) erstesOffenes_ = static_cast<int>(erg_.elemente.size());
    offen_ = true;
    erg_.elemente.push_back(e);
    seit_ = ms;
    if (beiElement) beiElement(erg_.elemente.back());
}

void Tastdekoder::Zeit(double ms) {
    if (unten_) return;
    const double stille = ms - seit_;
    const double u = Lueckeneinheit();
    if (offen_ && stille >= kZeichenSchwelle * u) ZeichenSchliessen(false);
    if (wortOffen_ && stille >= kWortSchwelle * u) ZeichenSchliessen(true);
}

void Tastdekoder::Abschliessen() {
    unten_ = false;  // a key still held has no length yet
    if (offen_) ZeichenSchliessen(false);
    wortOffen_ = false;
}

void Tastdekoder::ZeichenSchliessen(bool wortende) {
    if (wortende) {
        wortOffen_ = false;
        if (!erg_.zeichen.empty()) erg_.zeichen.back().wortende = true;
        if (beiWortende) beiWortende();
        return;
    }
    GetastetesZeichen z;
    z.erstesElement = erstesOffenes_;
    z.anzahl = static_cast<int>(erg_.elemente.size()) - erstesOffenes_;
    std::vector<bool> muster;
    for (int i = erstesOffenes_; i < static_cast<int>(erg_.elemente.size()); ++i) {
        auto& e = erg_.elemente[static_cast<std::size_t>(i)];
        e.zeichen = static_cast<int>(erg_.zeichen.size());
        muster.push_back(e.strich);
        z.muster += e.strich ? '-' : '.';
    }
    z.zeichen = ZeichenAusMuster(muster);
    if (!erg_.zeichen.empty() && erg_.zeichen.back().wortende) erg_.text += U' ';
    erg_.text += z.zeichen;
    erg_.zeichen.push_back(z);
    offen_ = false;
    wortOffen_ = true;
    if (beiZeichen) beiZeichen(erg_.zeichen.back());
}

double PunktSchaetzen(const std::vector<Tastereignis>& ereignisse) {
    std::vector<double> marken, pausen;
    bool unten = false;
    double seit = 0;
    bool gehabt = false;
    for (const auto& e : ereignisse) {
        if (marken.size() >= 40) break;
        if (e.unten && !unten) {
            if (gehabt) pausen.push_back(e.ms - seit);
            unten = true;
            seit = e.ms;
        } else if (!e.unten && unten) {
            unten = false;
            marken.push_back(e.ms - seit);
            seit = e.ms;
            gehabt = true;
        }
    }
    std::erase_if(marken, [](double m) { return !(m > 0); });
    if (marken.empty()) return 0;
    std::sort(marken.begin(), marken.end());
    // Dits and dahs: the widest step between sorted marks splits them.
    std::size_t teilung = 0;
    double besterSchritt = 1.0;
    for (std::size_t i = 1; i < marken.size(); ++i) {
        const double schritt = marken[i] / marken[i - 1];
        if (schritt > besterSchritt) {
            besterSchritt = schritt;
            teilung = i;
        }
    }
    if (besterSchritt >= 1.5) return marken[teilung / 2];
    // One class only: the shortest gaps (inside characters) are about a dit.
    const double median = marken[marken.size() / 2];
    std::erase_if(pausen, [](double p) { return !(p > 0); });
    if (pausen.empty()) return median;
    std::sort(pausen.begin(), pausen.end());
    const double kurz = pausen[pausen.size() / 4];
    return median < 2 * kurz ? median : median / 3;
}

void Tastdekoder::SchaetzungSetzen(double punkt, double strich, double elementLuecke) {
    if (!(punkt > 0) || !(strich > 0) || !(elementLuecke > 0)) return;
    punkt_ = std::clamp(punkt, 1.0, 5000.0);
    strich_ = std::clamp(strich, 1.5 * punkt_, 6 * punkt_);
    elementLuecke_ = std::clamp(elementLuecke, 0.3 * punkt_, 3 * punkt_);
}

namespace {

// Marks on either side that the second reading averages over.
constexpr std::size_t kUmgebung = 6;

struct Umgebung {
    double punkt, strich, luecke;
};

// The sender's unit around every mark, from the classes of a first reading:
// dits, element gaps and dahs all measure it, each scaled by the sender's own
// overall ratio to the dit, so that a short window still averages many.
std::vector<Umgebung> Umgebungen(const Dekodiert& d) {
    const std::size_t n = d.elemente.size();
    std::vector<double> luecke(n, -1.0);  // element gap before mark i
    for (const auto& l : d.luecken)
        if (l.art == Lueckenklasse::Element && l.vorElement >= 0 && static_cast<std::size_t>(l.vorElement) + 1 < n)
            luecke[static_cast<std::size_t>(l.vorElement) + 1] = l.dauer;
    double summe[3] = {0, 0, 0}, anzahl[3] = {0, 0, 0};  // dits, dahs, element gaps
    for (std::size_t i = 0; i < n; ++i) {
        const int k = d.elemente[i].strich ? 1 : 0;
        summe[k] += d.elemente[i].dauer;
        anzahl[k] += 1;
        if (luecke[i] >= 0) {
            summe[2] += luecke[i];
            anzahl[2] += 1;
        }
    }
    const double punktMittel = anzahl[0] > 0 ? summe[0] / anzahl[0] : 0;
    const double strichMittel = anzahl[1] > 0 ? summe[1] / anzahl[1] : 0;
    const double lueckeMittel = anzahl[2] > 0 ? summe[2] / anzahl[2] : 0;
    if (punktMittel <= 0) return {};  // nothing to measure the unit by; keep the first reading
    const double verhaeltnis = strichMittel > 0 ? std::clamp(strichMittel / punktMittel, 1.5, 6.0) : 3.0;
    const double lueckenVerhaeltnis = lueckeMittel > 0 ? std::clamp(lueckeMittel / punktMittel, 0.3, 3.0) : 1.0;
    // Prefix sums of the unit measured by every mark and gap.
    std::vector<double> s(n + 1, 0.0), z(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& e = d.elemente[i];
        s[i + 1] = s[i] + (e.strich ? e.dauer / verhaeltnis : e.dauer);
        z[i + 1] = z[i] + 1;
        if (luecke[i] >= 0) {
            s[i + 1] += luecke[i] / lueckenVerhaeltnis;
            z[i + 1] += 1;
        }
    }
    std::vector<Umgebung> r(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t von = i > kUmgebung ? i - kUmgebung : 0, bis = std::min(n, i + kUmgebung + 1);
        const double einheit = (s[bis] - s[von]) / (z[bis] - z[von]);
        r[i] = {einheit, verhaeltnis * einheit, lueckenVerhaeltnis * einheit};
    }
    return r;
}

Dekodiert Lesen(const std::vector<Tastereignis>& ereignisse, double start, const std::vector<Umgebung>* umgebung) {
    Tastdekoder d(start);
    std::size_t marke = 0;
    bool unten = false;
    for (const auto& e : ereignisse) {
        if (umgebung && marke < umgebung->size() && e.unten != unten) {
            const Umgebung& u = (*umgebung)[marke];
            d.SchaetzungSetzen(u.punkt, u.strich, u.luecke);
        }
        if (e.unten) d.Druecken(e.ms);
        else {
            if (unten) ++marke;
            d.Loslassen(e.ms);
        }
        unten = e.unten;
    }
    d.Abschliessen();
    return d.Abgeben();
}

}  // namespace

Dekodiert Dekodieren(const std::vector<Tastereignis>& ereignisse) {
    const double start = PunktSchaetzen(ereignisse);
    Dekodiert d = Lesen(ereignisse, start > 0 ? start : 60.0, nullptr);
    for (int runde = 0; runde < 2; ++runde) {
        const std::vector<Umgebung> u = Umgebungen(d);
        d = Lesen(ereignisse, start > 0 ? start : 60.0, &u);
    }
    return d;
}

}  // namespace tastolin
