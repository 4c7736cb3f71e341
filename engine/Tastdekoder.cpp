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
        // KN before "(": the prosign is what a sender means by it.
        auto eintragen = [&t](char32_t c) {
            if (const auto w = CodewortSuchen(c, true); w && *w != kPlatzhalter && t[*w] == kUnlesbar)
                t[*w] = c;
        };
        eintragen(U'<');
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

std::u32string ZeichenAnzeige(char32_t c) {
    for (const auto& b : kBetriebszeichen)
        if (b.zeichen == c) return U"<" + std::u32string(b.name) + U">";
    return std::u32string(1, c);
}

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
    // Contact bounce: the key opened for a moment within an element. The
    // element goes on as if it had not (and is reported again when it ends).
    if (offen_ && !erg_.elemente.empty() && ms - seit_ < kPrellAnteil * punkt_) {
        seit_ = erg_.elemente.back().beginn;
        erg_.elemente.pop_back();
        punkt_ = vorPunkt_;
        strich_ = vorStrich_;
        if (static_cast<int>(erg_.elemente.size()) <= erstesOffenes_) offen_ = false;
        unten_ = true;
        return;
    }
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
    // A spike: no element; the gap before it goes on.
    if (dauer < kPrellAnteil * punkt_) {
        if (!erg_.luecken.empty() && !erg_.elemente.empty() &&
            erg_.luecken.back().vorElement == static_cast<int>(erg_.elemente.size()) - 1) {
            seit_ = erg_.luecken.back().beginn;
            erg_.luecken.pop_back();
        } else {
            seit_ = ms;
        }
        return;
    }
    vorPunkt_ = punkt_;
    vorStrich_ = strich_;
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
    if (!erg_.zeichen.empty() && erg_.zeichen.back().wortende) {
        erg_.text += U' ';
        erg_.anzeige += U' ';
    }
    erg_.text += z.zeichen;
    erg_.anzeige += ZeichenAnzeige(z.zeichen);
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

}  // namespace tastolin
