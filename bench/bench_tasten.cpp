// Decoder and judge against key logs made here: machine-perfect keying at
// 5 to 60 WpM, and a hand with ±25 % jitter on every element and gap whose
// speed drifts ±30 % within a minute. Prints the share of characters read
// right and the error of the reported dah/dit ratio; exits 1 when a target
// (99.5 %, 97 %, ±0.05) is missed.
// A first table reads fists as people key them (log-normal hand keys and
// bugs with their own weighting, Farnsworth, a learner's pauses, bounce and
// spikes, light weighting, drift): character error rate without and with the
// text known, words read against words sent, the speed read; its targets are
// hand keys ≤ 1,5 % wrong with the word count within ±5 %, Farnsworth and a
// learner's gaps with every word right, bounce and spikes ≤ 2 % wrong at the
// right speed ±10 %.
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
#include "Faeuste.h"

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

struct Faustfall {
    const char* name;
    faeuste::Faust faust;
    int operatoren;       // each with its own spread and weighting when `eigen`
    bool eigen;
    double fehlerZiel;    // character error rate at most (%)
    double worteZiel;     // words read within ± this share of words sent; < 0: every word right
    double tempoZiel;     // speed read within ± this share; 0: not checked
};

struct Faustergebnis {
    long fehler = 0, zeichen = 0, worteGesendet = 0, worteGelesen = 0, worteRichtig = 0;
    double tempoFehler = 0;  // largest |read/keyed − 1|
    double Cer() const { return zeichen ? 100.0 * static_cast<double>(fehler) / static_cast<double>(zeichen) : 0; }
};

Faustergebnis FaustMessen(const Faustfall& f, bool mitSoll, std::uint64_t saat) {
    Faustergebnis e;
    std::mt19937_64 zufall(saat);
    std::uniform_real_distribution<double> gleich(0, 1);
    for (int o = 0; o < f.operatoren; ++o) {
        faeuste::Faust faust = f.faust;
        if (f.eigen) {
            // Every operator his own spread, weighting and dah.
            // Gaps vary more than marks.
            faust.streuung = 0.10 + 0.10 * gleich(zufall);
            faust.lueckenStreuung = 1.25 * faust.streuung;
            faust.gewicht = -0.15 + 0.30 * gleich(zufall);
            faust.strich = 2.8 + 0.5 * gleich(zufall);
        }
        const std::u32string text = faeuste::Zufallstext(zufall, 40);
        const faeuste::Getastet g = faeuste::Tasten(text, faust, zufall());
        const Dekodiert d = mitSoll ? Dekodieren(g.log, text) : Dekodieren(g.log);
        const Abgleich a = MitschriftAbgleichen(text, d.text);
        e.fehler += a.Fehler();
        e.zeichen += a.richtig + a.falsch + a.fehlt;
        e.worteGesendet += static_cast<long>(faeuste::Worte(text).size());
        e.worteGelesen += static_cast<long>(faeuste::Worte(d.text).size());
        e.worteRichtig += faeuste::GleicheWorte(text, d.text);
        const Tasturteil u = Beurteilen(d);
        e.tempoFehler = std::max(e.tempoFehler, std::abs(u.wpm / faust.wpm - 1));
    }
    return e;
}

bool FaeusteTabelle() {
    using faeuste::Faust;
    Faust hand15, hand20, hand25, bug20, bug25, farnsworth, lernend, prellen, leicht, drift;
    hand15.wpm = 15;
    hand20.wpm = 20;
    hand25.wpm = 25;
    bug20.wpm = 20;
    bug20.bug = true;
    bug25 = bug20;
    bug25.wpm = 25;
    farnsworth.wpm = 25;
    farnsworth.farnsworthWpm = 10;
    farnsworth.streuung = 0.08;
    lernend.wpm = 12;
    lernend.streuung = 0.12;
    lernend.zeichenVon = 3;
    lernend.zeichenBis = 6;
    lernend.wortVon = 8;
    lernend.wortBis = 10;
    prellen.wpm = 20;
    prellen.streuung = 0.10;
    prellen.prellAnteil = 0.3;
    prellen.spitzenAnteil = 0.25;
    leicht.wpm = 20;
    leicht.streuung = 0.08;
    leicht.gewicht = -0.3;
    drift.wpm = 20;
    drift.streuung = 0.10;
    drift.drift = 0.3;
    const Faustfall faelle[] = {
        {"Handtaste 15 WpM", hand15, 12, true, 1.5, 0.05, 0},
        {"Handtaste 20 WpM", hand20, 12, true, 1.5, 0.05, 0},
        {"Handtaste 25 WpM", hand25, 12, true, 1.5, 0.05, 0},
        {"Bug 20 WpM", bug20, 12, true, 1.5, 0.05, 0},
        {"Bug 25 WpM", bug25, 12, true, 1.5, 0.05, 0},
        {"Farnsworth 25/10", farnsworth, 8, false, 0, -1, 0},
        {"Lernender 3-6/8-10", lernend, 8, false, 0, -1, 0},
        {"Prellen+Spitzen 20", prellen, 8, false, 2.0, 0.05, 0.10},
        {"leichte Tastung -0,3", leicht, 8, false, 0.5, 0.05, 0},
        {"Drift ±30 %", drift, 8, false, 1.5, 0.05, 0},
    };
    bool gut = true;
    std::printf("\nFäuste (je Fall Operatoren zu 40 Worten): Zeichenfehler, Worte gelesen/gesendet, Tempofehler\n");
    std::printf("%-22s %9s %11s %9s %9s %11s  %s\n", "Fall", "CER %", "Worte", "richtig%", "Tempo±%", "CER Soll %",
                "Ziel");
    std::uint64_t saat = 100;
    for (const auto& f : faelle) {
        const Faustergebnis e = FaustMessen(f, false, saat);
        const Faustergebnis s = FaustMessen(f, true, saat);
        ++saat;
        const double worte = static_cast<double>(e.worteGelesen) / static_cast<double>(e.worteGesendet);
        const double richtig = 100.0 * static_cast<double>(e.worteRichtig) / static_cast<double>(e.worteGesendet);
        bool erfuellt = e.Cer() <= f.fehlerZiel + 1e-9;
        if (f.worteZiel < 0) erfuellt = erfuellt && e.worteRichtig == e.worteGesendet && e.worteGelesen == e.worteGesendet;
        else erfuellt = erfuellt && std::abs(worte - 1) <= f.worteZiel;
        if (f.tempoZiel > 0) erfuellt = erfuellt && e.tempoFehler <= f.tempoZiel;
        std::printf("%-22s %9.2f %5ld/%-5ld %9.1f %9.1f %11.2f  %s\n", f.name, e.Cer(), e.worteGelesen,
                    e.worteGesendet, richtig, 100 * e.tempoFehler, s.Cer(), erfuellt ? "erfüllt" : "VERFEHLT");
        gut = gut && erfuellt;
    }
    return gut;
}

}  // namespace

int main() {
    const bool faeusteGut = FaeusteTabelle();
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
    return gut && faeusteGut ? 0 : 1;
}
