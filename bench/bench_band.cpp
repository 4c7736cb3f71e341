// Band conditions on a 10-minute lesson: times real time for the clean
// rendering, each effect alone and all of them together, on one thread.
// Timed in the thread's CPU time: the machine is shared, and waiting for a
// core is not the renderer's cost.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/Bandbedingungen.h"
#include "engine/WavBild.h"

using namespace tastolin;

namespace {

// Reads the calling thread's CPU clock in seconds, so time spent waiting for a core on the shared
// machine is not counted.
double Rechenzeit() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Five-letter groups until the lesson lasts `sekunden`.
std::u32string Lektion(const Parameter& p, const BandSignal& s, double sekunden) {
    Tonpuffer puffer;
    ElementeErzeugen(puffer, s.abtastrate, s.zpm, s.frequenz);
    const Layout layout(p, static_cast<std::int64_t>(puffer.Punkt.size()), 10);
    const std::u32string gruppe = U"KMRSUAPTLOWI.NJEF0Y,VG5/Q9ZH38B?427C1D6X";
    // A fixed seed gives the same lesson text on every run, so timings of different runs render
    // identical input.
    std::mt19937_64 z(1);
    std::u32string text;
    // The target length counts two bytes per sample, as the image size is read in main; at 22050
    // Sps, 600 s gives 26,460,000.
    const double ziel = sekunden * s.abtastrate * 2;
    for (int n = 1;; ++n) {
        for (int k = 0; k < 5; ++k)
            text += gruppe[std::uniform_int_distribution<std::size_t>(0, gruppe.size() - 1)(z)];
        text += U' ';
        // The length is checked only every 50 groups (300 characters), so the lesson can overshoot
        // the target by up to 49 groups.
        if (n % 50 == 0 && static_cast<double>(layout.Laenge(text)) >= ziel) return text;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int rate = argc > 1 ? std::atoi(argv[1]) : 22050;
    const Parameter& p = ParameterFuer(Variante::Koch);
    const BandSignal s{rate, 700, 100};
    const std::u32string text = Lektion(p, s, 600.0);

    struct Fall {
        const char* name;
        Bandbedingungen b;
    };
    std::vector<Fall> faelle;
    // Each case starts from default conditions, with the same seed 11 so random effects repeat
    // between runs. Only the fields that the given setter changes differ from the defaults.
    auto fall = [&](const char* name, auto setzen) {
        Bandbedingungen b;
        b.seed = 11;
        setzen(b);
        faelle.push_back({name, b});
    };
    fall("ohne", [](Bandbedingungen&) {});
    fall("Rauschen (SNR 6 dB)", [](Bandbedingungen& b) { b.rauschen = true; b.snrDb = 6; });
    fall("Filter 500 Hz", [](Bandbedingungen& b) { b.filterHz = 500; });
    fall("QSB 1 Hz", [](Bandbedingungen& b) { b.qsb = true; b.qsbDopplerHz = 1; });
    fall("QRN 60/min", [](Bandbedingungen& b) { b.qrn = true; b.qrnProMinute = 60; });
    fall("QRM 3 Stationen", [](Bandbedingungen& b) { b.qrmStationen = 3; });
    fall("Chirp 50 Hz", [](Bandbedingungen& b) { b.chirp = true; b.chirpHz = 50; });
    fall("Klicks", [](Bandbedingungen& b) { b.klicks = true; });
    fall("Handtastung 15 %", [](Bandbedingungen& b) { b.hand = true; b.handJitterProzent = 15; b.strichVerhaeltnis = 3.3; b.abstandKuerzungProzent = 10; });
    fall("alle", [](Bandbedingungen& b) {
        b.rauschen = true; b.snrDb = 6; b.filterHz = 500; b.qsb = true; b.qsbDopplerHz = 1;
        b.qrn = true; b.qrnProMinute = 60; b.qrmStationen = 3; b.chirp = true; b.chirpHz = 50;
        b.klicks = true; b.hand = true; b.handJitterProzent = 15; b.strichVerhaeltnis = 3.3;
        b.abstandKuerzungProzent = 10;
    });

    std::printf("10-Minuten-Lektion, %d Sps, 100 Zpm, %zu Zeichen\n", rate, text.size());
    for (const auto& f : faelle) {
        // Keeps the fastest of five runs as the renderer's cost.
        double besteSek = 1e9, dauer = 0;
        for (int lauf = 0; lauf < 5; ++lauf) {
            const double t0 = Rechenzeit();
            const auto bild = BandRendern(p, text, s, 10, f.b);
            besteSek = std::min(besteSek, Rechenzeit() - t0);
            // Heard seconds come from the image without its header, at two bytes per sample:
            // 26,460,000 bytes at 22050 Sps give 600 s.
            dauer = static_cast<double>(bild.size() - kKopfLaenge) / 2 / rate;
        }
        // The last column is heard seconds per CPU second, e.g. 600 s of sound in 2 s gives 300 x
        // real time.
        std::printf("%-22s %7.1f s Ton  %8.3f s  %7.0f x Echtzeit\n", f.name, dauer, besteSek, dauer / besteSek);
    }
    return 0;
}
