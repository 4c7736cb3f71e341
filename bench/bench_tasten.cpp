// Decoder and judge against key logs made here: machine-perfect keying at
// 5 to 60 WpM, and a hand with ±25 % jitter on every element and gap whose
// speed drifts ±30 % within a minute. Prints the share of characters read
// right and the error of the reported dah/dit ratio; exits 1 when a target
// (99.5 %, 97 %, ±0.05) is missed.
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/Abgleich.h"
#include "engine/Elemente.h"
#include "engine/Morsecode.h"
#include "engine/Tastdekoder.h"
#include "engine/Tastprotokoll.h"
#include "engine/Tasturteil.h"

using namespace tastolin;

namespace {

constexpr double kPi = 3.14159265358979;

std::u32string ZufallsText(std::mt19937_64& zufall, int zeichen) {
    const std::u32string vorrat = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,?/=ÄÖÜ";
    std::uniform_int_distribution<std::size_t> wahl(0, vorrat.size() - 1);
    std::uniform_int_distribution<int> laenge(1, 6);
    std::u32string r;
    int n = 0;
    while (n < zeichen) {
        if (!r.empty()) r += U' ';
        for (int k = laenge(zufall); k > 0 && n < zeichen; --k, ++n) r += vorrat[wahl(zufall)];
    }
    return r;
}

enum class Drift { Keine, Welle, Rampe };

struct Hand {
    double jitter = 0;  // ± share of every element and gap
    Drift drift = Drift::Keine;
    // Relative speed at time t: a wave of ±30 % with a period of one minute,
    // or a ramp from 30 % slow to 30 % fast within the first minute.
    double Tempo(double t) const {
        if (drift == Drift::Welle) return 1 + 0.3 * std::sin(2 * kPi * t / 60000);
        if (drift == Drift::Rampe) return 0.7 + 0.6 * std::min(1.0, t / 60000);
        return 1;
    }
};

// The ratio a jittered log really holds: the dahs' and dits' own sums
// against their ideals at the speed of their moment.
struct Wirklich {
    double strich = 0, strichIdeal = 0, punkt = 0, punktIdeal = 0;
    double Verhaeltnis(double nominell) const { return nominell * (strich / strichIdeal) / (punkt / punktIdeal); }
};

// Keys a text: every length is its ideal at the speed of that moment, times
// a random factor within ±jitter.
std::vector<Tastereignis> Tasten(const std::u32string& text, double punkt, double verhaeltnis, const Hand& hand,
                                 std::mt19937_64& zufall, Wirklich& wirklich) {
    std::uniform_real_distribution<double> streu(1 - hand.jitter, 1 + hand.jitter);
    auto soll = [&](double t, double dits) { return dits * punkt / hand.Tempo(t); };
    auto laenge = [&](double t, double dits) { return soll(t, dits) * (hand.jitter > 0 ? streu(zufall) : 1.0); };
    std::vector<Tastereignis> r;
    double t = 0;
    bool wort = false;
    for (char32_t c : text) {
        if (c == U' ') {
            wort = true;
            continue;
        }
        const Elemente e = ElementeAus(*CodewortSuchen(c, true));
        if (!r.empty()) t += laenge(t, wort ? 7 : 3);
        wort = false;
        for (int i = 0; i < e.anzahl; ++i) {
            if (i > 0) t += laenge(t, 1);
            r.push_back({t, true});
            const bool strich = e.strich[static_cast<std::size_t>(i)];
            const double ist = laenge(t, strich ? verhaeltnis : 1);
            (strich ? wirklich.strich : wirklich.punkt) += ist;
            (strich ? wirklich.strichIdeal : wirklich.punktIdeal) += soll(t, strich ? verhaeltnis : 1);
            t += ist;
            r.push_back({t, false});
        }
    }
    return r;
}

struct Ergebnis {
    long richtig = 0, gesamt = 0;
    double fehlerNominell = 0, fehlerWirklich = 0;  // largest |reported − ratio| over the runs
    double Anteil() const { return gesamt ? 100.0 * static_cast<double>(richtig) / static_cast<double>(gesamt) : 0; }
};

Ergebnis Messen(double wpm, const Hand& hand, int laeufe, int zeichen, std::uint64_t saat) {
    Ergebnis e;
    std::mt19937_64 zufall(saat);
    const double verhaeltnisse[] = {3.0, 2.8, 3.3};
    for (int lauf = 0; lauf < laeufe; ++lauf) {
        const double verhaeltnis = verhaeltnisse[lauf % 3];
        const std::u32string text = ZufallsText(zufall, zeichen);
        Wirklich wirklich;
        const auto log = Tasten(text, PunktMsAusZpm(ZpmAusWpm(wpm)), verhaeltnis, hand, zufall, wirklich);
        const Dekodiert d = Dekodieren(log);
        const Abgleich a = MitschriftAbgleichen(text, d.text);
        e.richtig += a.richtig;
        e.gesamt += a.richtig + a.falsch + a.fehlt;
        const Tasturteil u = Beurteilen(d);
        e.fehlerNominell = std::max(e.fehlerNominell, std::abs(u.strichPunkt - verhaeltnis));
        e.fehlerWirklich = std::max(e.fehlerWirklich, std::abs(u.strichPunkt - wirklich.Verhaeltnis(verhaeltnis)));
    }
    return e;
}

}  // namespace

int main() {
    const double tempi[] = {5, 8, 10, 12, 15, 20, 25, 30, 35, 40, 50, 60};
    const Hand sauber{};
    const Hand welle{0.25, Drift::Welle};
    const Hand rampe{0.25, Drift::Rampe};
    const int laeufe = 6, zeichen = 500;  // per speed and hand; dah/dit 3.0, 2.8 and 3.3
    double schlechtestSauber = 100, schlechtestHand = 100, fehlerNominell = 0, fehlerWirklich = 0;
    std::printf("Zeichen richtig gelesen (%d Läufe zu %d Zeichen), größter Fehler des Strich/Punkt-Verhältnisses\n",
                laeufe, zeichen);
    std::printf("%5s  %9s  %15s  %15s  %12s  %12s\n", "WpM", "sauber %", "±25 %, Welle %", "±25 %, Rampe %",
                "S/P nominell", "S/P wirklich");
    for (double wpm : tempi) {
        const Ergebnis a = Messen(wpm, sauber, laeufe, zeichen, 1);
        const Ergebnis b = Messen(wpm, welle, laeufe, zeichen, 2);
        const Ergebnis c = Messen(wpm, rampe, laeufe, zeichen, 3);
        const double nominell = std::max({a.fehlerNominell, b.fehlerNominell, c.fehlerNominell});
        const double wirklich = std::max({a.fehlerWirklich, b.fehlerWirklich, c.fehlerWirklich});
        std::printf("%5.0f  %9.2f  %15.2f  %15.2f  %12.4f  %12.4f\n", wpm, a.Anteil(), b.Anteil(), c.Anteil(), nominell,
                    wirklich);
        schlechtestSauber = std::min(schlechtestSauber, a.Anteil());
        schlechtestHand = std::min({schlechtestHand, b.Anteil(), c.Anteil()});
        fehlerNominell = std::max(fehlerNominell, nominell);
        fehlerWirklich = std::max(fehlerWirklich, wirklich);
    }
    const bool gut = schlechtestSauber >= 99.5 && schlechtestHand >= 97.0 && fehlerWirklich <= 0.05 && fehlerNominell <= 0.05;
    std::printf("\nschlechtester Wert: sauber %.2f %% (Ziel 99,5), Hand %.2f %% (Ziel 97), "
                "Strich/Punkt ±%.4f zum Verhältnis im Protokoll (Ziel 0,05), ±%.4f zum eingestellten: %s\n",
                schlechtestSauber, schlechtestHand, fehlerWirklich, fehlerNominell, gut ? "erfüllt" : "VERFEHLT");
    return gut ? 0 : 1;
}
