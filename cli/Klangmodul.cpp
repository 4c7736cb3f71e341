// The sound output of tastolin-cw as a module loaded only to play: the
// sound server's client libraries are many and slow to load, and writing
// files or printing help needs none of them.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

#include "ton/Tonausgabe.h"
#include "ton/Tonmischer.h"

namespace tastolin {
namespace {

struct Spieler {
    Tonmischer mischer;
    std::unique_ptr<Tonausgabe> ausgabe;
    bool gemeldet = false;
    Spieler() {
        const char* klang = std::getenv("TASTOLIN_KLANG");
        const bool still = klang && std::strcmp(klang, "still") == 0;
        ausgabe = std::make_unique<Tonausgabe>(mischer, still ? nullptr : NeueSenke());
    }
    ~Spieler() {
        mischer.Abbrechen();
        if (!ausgabe->Beenden(std::chrono::seconds(2))) static_cast<void>(ausgabe.release());
    }
    void Melden() {
        if (gemeldet || !ausgabe->Ausgefallen()) return;
        gemeldet = true;
        std::fprintf(stderr,
                     "Keine Tonausgabe verfügbar: Die Morsezeichen werden ohne Ton, aber mit ihrer Dauer gespielt.\n");
    }
};

}  // namespace
}  // namespace tastolin

// Plays mono 16-bit samples and returns once they have been heard.
extern "C" __attribute__((visibility("default"))) void TastolinCwAbspielen(const std::int16_t* samples,
                                                                          std::int64_t frames, int rate) {
    using namespace tastolin;
    static Spieler s;
    Tonmischer::Samples aus;
    try {
        aus = Umrechnen(samples, frames, rate);
    } catch (const std::bad_alloc&) {
        aus.clear();  // silence of the same length keeps the timing
    }
    const Klangmarke m = s.mischer.BildAnhaengen(std::move(aus), rate, frames);
    s.ausgabe->Wecken();
    while (s.ausgabe->Position() < m.ende) {
        s.Melden();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    s.Melden();
}
