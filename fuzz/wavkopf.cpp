// The one WAV reader: voice samples, played and converted images.
#include <cstdlib>

#include "engine/WavBild.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t n) {
    // Read as a whole file and as the first bytes of a longer one.
    for (std::uint64_t laenge : {std::uint64_t{0}, std::uint64_t{n} + 1000}) {
        const auto k = tastolin::WavKopfLesen(daten, n, laenge);
        if (!k) continue;
        if (k->kanaele < 1 || k->kanaele > 2 || (k->bits != 8 && k->bits != 16) || k->abtastrate < tastolin::kWavMinRate ||
            k->abtastrate > tastolin::kWavMaxRate || k->datenLaenge % static_cast<std::uint64_t>(k->BytesProFrame()) != 0)
            std::abort();
        // Whole-file reads never point past the bytes at hand.
        if (laenge == 0) {
            if (k->datenAnfang + k->datenLaenge > n) std::abort();
            if (tastolin::WavMono(daten, *k).size() != k->Frames()) std::abort();
        }
    }
    return 0;
}
