// Voice samples (sounds/*.wav): the program's own WAV reader as the sound
// service plays a sample (header, mono, resampling) and the sample's length
// as the read-aloud waits for it. libsndfile is not asked to read them: the
// program only writes with it, and Debian 12's 1.2.0 hangs in sf_open on a
// LIST chunk with a huge size (seed "info_riesig"); our reader takes it in stride.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Gemeinsam.h"
#include "engine/WavBild.h"
#include "ton/Tonmischer.h"
#include "uebung/Stimmproben.h"

using namespace tastolin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t n) {
    fuzz::Anwendung();
    if (const auto k = WavKopfLesen(daten, n)) {
        if (k->datenAnfang + k->datenLaenge > n) std::abort();
        // As the sound service takes a sample: a minute at most.
        if (k->Frames() > 0 && k->Frames() < 60ULL * static_cast<std::uint64_t>(k->abtastrate)) {
            const std::vector<std::int16_t> mono = WavMono(daten, *k);
            if (mono.size() != k->Frames()) std::abort();
            (void)Umrechnen(mono.data(), static_cast<std::int64_t>(std::min<std::size_t>(mono.size(), 4096)),
                            k->abtastrate);
        }
    }
    const double ms = ProbenDauerMs(fuzz::Ablegen(QStringLiteral("K.wav"), daten, n));
    if (!(ms >= 0 && ms <= 5000)) std::abort();

    return 0;
}
