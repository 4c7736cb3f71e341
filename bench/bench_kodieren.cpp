// Encoding speed of a 10-minute Koch lesson as MP3 and Opus, as a multiple
// of real time (the goal is at least 100×). The lesson is rendered once
// into memory; the time taken is that of resampling, encoding and writing.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kern/Tonformate.h"
#include "cli/Lektion.h"
#include "kern/Zufall.h"
#include "engine/WavBild.h"

using namespace tastolin;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Lektionsbild(int zpm, int rate, double& sekunden) {
    Lektionsoptionen wahl;
    wahl.lektion = "koch:L40";
    Lektion lektion;
    std::string meldung;
    LektionAufloesen(wahl, lektion, meldung);
    ZufallSaeen(1);
    Morsegenerator g(Variante::Koch);
    g.Abtastrate = rate;
    // Groups enough for ten minutes at this speed.
    int gruppen = 50;
    for (;;) {
        std::u32string text = LektionsText(lektion, gruppen);
        Aenderungsmarken m;
        g.TonAktualisieren(m, zpm, 700, text);
        sekunden = static_cast<double>(g.WavBild.size() - kKopfLaenge) / 2.0 / rate;
        if (sekunden >= 600.0) return g.WavBild;
        gruppen = static_cast<int>(gruppen * 600.0 / sekunden) + 1;
    }
}

double Prozesszeit() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Wall time; `cpu` gets the process's CPU time, which a busy machine
// does not stretch.
double Kodieren(const std::vector<std::uint8_t>& bild, int rate, const fs::path& ziel, double& cpu) {
    const double cpuBeginn = Prozesszeit();
    const auto beginn = std::chrono::steady_clock::now();
    Tonschreiber s(ziel.string(), TonformatFuer(ziel.string()), rate, Tonangaben{"Benchmark", "Tastolin"});
    // In the pieces the renderer streams.
    constexpr std::size_t kStueck = 1 << 16;
    for (std::size_t i = 0; i < bild.size() && s.Offen(); i += kStueck)
        s.Bild(bild.data() + i, std::min(kStueck, bild.size() - i));
    if (!s.Abschliessen()) {
        std::fprintf(stderr, "%s: %s\n", ziel.c_str(), s.Fehlertext().c_str());
        return 0;
    }
    cpu = Prozesszeit() - cpuBeginn;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - beginn).count();
}

}  // namespace

int main() {
    const fs::path ordner = fs::temp_directory_path() / ("tastolin_bench_kodieren_" + std::to_string(::getpid()));
    fs::create_directories(ordner);
    std::printf("10-Minuten-Lektion koch:L40, Kodiergeschwindigkeit als Vielfaches der Echtzeit (Ziel >= 100x)\n");
    std::printf("%-6s %5s %6s %8s %10s %11s %9s %10s\n", "Format", "Zpm", "Sps", "Dauer s", "Uhrzeit s",
                "x Echtzeit", "CPU s", "x (CPU)");
    bool gut = true;
    for (auto [zpm, rate] : {std::pair{60, 8000}, {100, 22050}, {150, 44100}}) {
        double sekunden = 0;
        const auto bild = Lektionsbild(zpm, rate, sekunden);
        for (const char* endung : {"mp3", "opus"}) {
            double cpu = 0;
            const double zeit = Kodieren(bild, rate, ordner / (std::string("lektion.") + endung), cpu);
            const double faktor = zeit > 0 ? sekunden / zeit : 0;
            std::printf("%-6s %5d %6d %8.1f %10.3f %10.0fx %9.3f %9.0fx\n", endung, zpm, rate, sekunden, zeit, faktor,
                        cpu, cpu > 0 ? sekunden / cpu : 0);
            if (faktor < 100) gut = false;
        }
    }
    fs::remove_all(ordner);
    return gut ? 0 : 1;
}
