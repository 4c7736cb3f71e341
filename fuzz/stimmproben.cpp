// Voice samples (sounds/*.wav): the program's own WAV reader as the sound
// service plays a sample (header, mono, resampling), the sample's length
// as the read-aloud waits for it, and libsndfile reading the same bytes.
#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Gemeinsam.h"
#include "common/Klang.h"
#include "engine/WavBild.h"
#include "koch/Vorlesen.h"

using namespace tastolin;

namespace {

struct Speicher {
    const std::uint8_t* daten;
    sf_count_t laenge, pos;
};
sf_count_t Laenge(void* p) { return static_cast<Speicher*>(p)->laenge; }
sf_count_t Suchen(sf_count_t ab, int woher, void* p) {
    auto* s = static_cast<Speicher*>(p);
    const sf_count_t basis = woher == SEEK_CUR ? s->pos : woher == SEEK_END ? s->laenge : 0;
    s->pos = std::clamp<sf_count_t>(basis + ab, 0, s->laenge);
    return s->pos;
}
sf_count_t Lesen(void* ziel, sf_count_t n, void* p) {
    auto* s = static_cast<Speicher*>(p);
    const sf_count_t k = std::clamp<sf_count_t>(n, 0, s->laenge - s->pos);
    std::memcpy(ziel, s->daten + s->pos, static_cast<std::size_t>(k));
    s->pos += k;
    return k;
}
sf_count_t Schreiben(const void*, sf_count_t, void*) { return 0; }
sf_count_t Wo(void* p) { return static_cast<Speicher*>(p)->pos; }

}  // namespace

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

    SF_VIRTUAL_IO io{Laenge, Suchen, Lesen, Schreiben, Wo};
    Speicher s{daten, static_cast<sf_count_t>(n), 0};
    SF_INFO info{};
    if (SNDFILE* f = sf_open_virtual(&io, SFM_READ, &info, &s)) {
        std::vector<short> puffer(4096);
        const int kanaele = std::max(1, info.channels);
        // A few blocks: libsndfile's own readers, not the length of a file.
        for (int i = 0; i < 8; ++i)
            if (sf_readf_short(f, puffer.data(), static_cast<sf_count_t>(puffer.size() / kanaele) ) <= 0) break;
        sf_close(f);
    }
    return 0;
}
