// Generated key logs keyed the way people key: element and gap lengths
// log-normal around their ideals with a spread of the operator's own, his own
// weighting, a bug's machine-made dits, Farnsworth spacing, a learner's long
// pauses, drift, contact bounce and spikes. Shared by tests and benchmarks;
// seeded, so a case always gives the same log.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/Morsecode.h"
#include "engine/Tastprotokoll.h"

namespace tastolin::faeuste {

struct Faust {
    double wpm = 20;          // speed of the characters
    double farnsworthWpm = 0; // overall speed with stretched spacing; 0: none
    double streuung = 0.15;   // sigma of the log-normal factor on every mark
    double lueckenStreuung = 0; // the same on every gap; 0: as the marks
    double gewicht = 0;       // dits added to every mark and taken from every gap
    double strich = 3;        // dah in dits
    double zeichenVon = 3, zeichenBis = 3;  // character gaps, uniform in dits (a range: no further spread)
    double wortVon = 7, wortBis = 7;        // word gaps
    bool bug = false;         // dits machine-made (exact), dahs by hand
    double drift = 0;         // speed swinging ± this share once a minute
    double prellAnteil = 0;   // share of closings that bounce (1–5 ms)
    double spitzenAnteil = 0; // share of gaps with a spurious closing (1–5 ms)
};

struct Getastet {
    std::u32string text;
    std::vector<Tastereignis> log;
    int worte = 0;
};

inline double PunktMs(double wpm) { return 1200.0 / wpm; }

// Groups of one to six characters, as practice texts and calls are.
inline std::u32string Zufallstext(std::mt19937_64& zufall, int worte) {
    static const std::u32string vorrat = U"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/?";
    std::uniform_int_distribution<std::size_t> wahl(0, vorrat.size() - 1);
    std::uniform_int_distribution<int> laenge(1, 6);
    std::u32string r;
    for (int w = 0; w < worte; ++w) {
        if (w) r += U' ';
        for (int k = laenge(zufall); k > 0; --k) r += vorrat[wahl(zufall)];
    }
    return r;
}

inline Getastet Tasten(const std::u32string& text, const Faust& f, std::uint64_t saat) {
    std::mt19937_64 zufall(saat);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::uniform_real_distribution<double> gleich(0.0, 1.0);
    const double punkt = PunktMs(f.wpm);
    // Farnsworth: the characters at their speed, the spacing stretched so
    // that PARIS (31 dits of characters, 19 of spacing) takes the overall time.
    double dehnung = 1;
    if (f.farnsworthWpm > 0 && f.farnsworthWpm < f.wpm)
        dehnung = (60000.0 / f.farnsworthWpm - 31 * punkt) / (19 * punkt);
    auto tempo = [&](double t) { return 1 + f.drift * std::sin(2 * 3.14159265358979 * t / 60000); };
    auto laenge = [&](double t, double dits, bool exakt, bool luecke = false) {
        const double sigma = luecke && f.lueckenStreuung > 0 ? f.lueckenStreuung : f.streuung;
        const double faktor = exakt ? 1.0 : std::exp(sigma * normal(zufall));
        return std::max(0.2 * punkt, dits * punkt / tempo(t) * faktor);
    };
    auto uniform = [&](double von, double bis) { return von + (bis - von) * gleich(zufall); };
    Getastet g;
    g.text = text;
    double t = 0;
    bool wort = false;
    auto luecke = [&](double dauer) {
        // A spurious closing somewhere in the gap.
        if (f.spitzenAnteil > 0 && gleich(zufall) < f.spitzenAnteil && dauer > 20) {
            const double an = t + uniform(0.3, 0.5) * dauer;
            g.log.push_back({an, true});
            g.log.push_back({an + std::min(uniform(1, 5), 0.3 * dauer), false});
        }
        t += dauer;
    };
    auto druecken = [&](double dauer) {
        if (f.prellAnteil > 0 && gleich(zufall) < f.prellAnteil) {
            // The contact chatters for 1–5 ms before it stays closed.
            const double ende = uniform(1, 5);
            const double auf = uniform(0.2, 0.8) * ende;
            g.log.push_back({t, true});
            g.log.push_back({t + auf, false});
            g.log.push_back({t + ende, true});
        } else {
            g.log.push_back({t, true});
        }
        t += dauer;
        g.log.push_back({t, false});
    };
    for (char32_t c : text) {
        if (c == U' ') {
            wort = true;
            continue;
        }
        const auto code = CodewortSuchen(Gross(c), true);
        if (!code || *code == kPlatzhalter) continue;
        if (!g.log.empty()) {
            const double dits = wort ? uniform(f.wortVon, f.wortBis) * dehnung : uniform(f.zeichenVon, f.zeichenBis) * dehnung;
            // A range given is the whole spread of those gaps.
            const bool bereich = wort ? f.wortBis > f.wortVon : f.zeichenBis > f.zeichenVon;
            luecke(std::max(0.2 * punkt, laenge(t, dits, bereich, true) - f.gewicht * punkt));
            if (wort) ++g.worte;
        }
        if (g.worte == 0) g.worte = 1;
        wort = false;
        const Elemente e = ElementeAus(*code);
        for (int i = 0; i < e.anzahl; ++i) {
            const bool strich = e.strich[static_cast<std::size_t>(i)];
            const bool maschine = f.bug && !strich;
            if (i > 0) luecke(std::max(0.2 * punkt, laenge(t, 1, maschine, true) - (maschine ? 0 : f.gewicht * punkt)));
            druecken(laenge(t, strich ? f.strich : 1, maschine) + (maschine ? 0 : f.gewicht * punkt));
        }
    }
    return g;
}

// Words of a text (runs without blanks).
inline std::vector<std::u32string> Worte(const std::u32string& text) {
    std::vector<std::u32string> r;
    std::u32string w;
    for (char32_t c : text) {
        if (c == U' ') {
            if (!w.empty()) r.push_back(w);
            w.clear();
        } else w += c;
    }
    if (!w.empty()) r.push_back(w);
    return r;
}

// Words read exactly as sent, in order (longest common subsequence).
inline int GleicheWorte(const std::u32string& gesendet, const std::u32string& gelesen) {
    const auto a = Worte(gesendet), b = Worte(gelesen);
    std::vector<int> vorher(b.size() + 1, 0), jetzt(b.size() + 1, 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j)
            jetzt[j] = a[i - 1] == b[j - 1] ? vorher[j - 1] + 1 : std::max(vorher[j], jetzt[j - 1]);
        std::swap(vorher, jetzt);
    }
    return vorher[b.size()];
}

}  // namespace tastolin::faeuste
