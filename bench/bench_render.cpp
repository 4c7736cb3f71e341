// Prints the render throughput of the in-memory image and of tastolin-cw
// writing a file, each as a ratio to memset over the same number of bytes.
// The work is a zero fill plus block copies, so both should come close.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/WavBild.h"

using namespace tastolin;
using Uhr = std::chrono::steady_clock;

namespace {

// Runs f `runden` times and returns the shortest wall time in seconds, so runs slowed by other
// load drop out; with zero rounds the result stays 1e300.
template <class F>
double Bestzeit(int runden, F&& f) {
    double best = 1e300;
    for (int i = 0; i < runden; ++i) {
        const auto t0 = Uhr::now();
        f();
        best = std::min(best, std::chrono::duration<double>(Uhr::now() - t0).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    // A non-numeric first argument reads as 0 groups, which renders an empty text.
    const int gruppen = argc > 1 ? std::atoi(argv[1]) : 2000;
    const char* ordner = argc > 2 ? argv[2] : "/tmp";
    std::mt19937_64 zufall(7);
    const std::u32string zeichen = U"KMURESNAPTLWI.JZ=FOY,VG5/Q92H38B?47C1D60X";
    std::u32string text;
    // Each group is five characters drawn from the set, then a space: 2000 groups give 12000
    // characters.
    for (int g = 0; g < gruppen; ++g) {
        for (int i = 0; i < 5; ++i)
            text += zeichen[std::uniform_int_distribution<size_t>(0, zeichen.size() - 1)(zufall)];
        text += U' ';
    }

    Morsegenerator gen(Variante::Hauptfenster);
    gen.Abtastrate = 22050;
    Aenderungsmarken marken;
    std::u32string t = text;
    gen.TonAktualisieren(marken, 100, 700, t);
    // The whole image's size, header included; memset and the plain file write below handle
    // exactly this many bytes.
    const std::size_t bytes = gen.WavBild.size();

    std::vector<std::uint8_t> ziel(bytes);
    // Adding one byte of each result into a volatile keeps the compiler from dropping the timed
    // work.
    volatile std::uint8_t senke = 0;
    const double tMemset = Bestzeit(5, [&] {
        std::memset(ziel.data(), 0x5A, bytes);
        senke = senke + ziel[bytes / 2];
    });
    const double tRender = Bestzeit(5, [&] {
        // The copy is made inside the timed call, so its cost counts toward the render time.
        std::u32string k = text;
        gen.WavAusText(k);
        senke = senke + gen.WavBild[bytes / 2];
    });

    const std::string textdatei = std::string(ordner) + "/tastolin_bench.txt";
    const std::string wavdatei = std::string(ordner) + "/tastolin_bench.wav";
    {
        std::ofstream f(textdatei);
        f << NachUtf8(text);
    }
    // Same speed and sample rate as the in-memory render, so the file holds a comparable image.
    const std::string befehl = std::string(TASTOLIN_CW) + " --speed 100 --rate 22050 -i " + textdatei + " -o " + wavdatei;
    bool gut = true;
    // Once a call fails, `gut` stays false and the later rounds skip the program, so that time no
    // longer measures it.
    const double tCli = Bestzeit(5, [&] { gut = gut && std::system(befehl.c_str()) == 0; });
    std::remove(textdatei.c_str());
    std::remove(wavdatei.c_str());

    // What the kernel takes to write as many bytes to a file: no program can
    // write its file faster than this.
    const double tSchreiben = Bestzeit(5, [&] {
        std::FILE* f = std::fopen(wavdatei.c_str(), "wb");
        // If the file can't be opened, the round ends at once and its near-zero time becomes the
        // best.
        if (!f) return;
        // Writes in 1 MiB pieces; the min trims the last one, e.g. 2.5 MiB goes as 1, 1 and 0.5
        // MiB.
        for (std::size_t pos = 0; pos < bytes; pos += 1 << 20)
            std::fwrite(ziel.data() + pos, 1, std::min<std::size_t>(1 << 20, bytes - pos), f);
        std::fclose(f);
    });
    std::remove(wavdatei.c_str());

    const double mb = bytes / 1e6;
    std::printf("Bild: %zu Bytes (%d Gruppen, 22050 Sps, 100 Zpm)\n", bytes, gruppen);
    std::printf("memset:          %8.1f MB/s\n", mb / tMemset);
    // The ratio is memset's time over the render's: memset 0.01 s and render 0.02 s give 0.50, and
    // 1.00 means as fast as memset.
    std::printf("WavAusText:      %8.1f MB/s  Verhaeltnis zu memset %.2f\n", mb / tRender, tMemset / tRender);
    std::printf("tastolin-cw -o:  %8.1f MB/s  Verhaeltnis zu memset %.2f%s\n", mb / tCli, tMemset / tCli,
                gut ? "" : "  (Aufruf fehlgeschlagen)");
    std::printf("Datei schreiben: %8.1f MB/s  Verhaeltnis zu memset %.2f (gleiche Bytes, fwrite)\n", mb / tSchreiben,
                tMemset / tSchreiben);
    // The share of the program's time that writing the same bytes alone takes.
    std::printf("tastolin-cw -o / Datei schreiben: %.2f\n", tSchreiben / tCli);
    return gut ? 0 : 1;
}
