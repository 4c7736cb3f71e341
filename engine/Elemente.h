// Dit and dah sample buffers.
#pragma once

#include <cstdint>
#include <vector>

namespace tastolin {

inline constexpr int kMinZpm = 25, kMaxZpm = 300;
inline constexpr int kMinFrequenz = 100, kMaxFrequenz = 5000;

struct Tonpuffer {
    std::vector<std::int16_t> Punkt;
    std::vector<std::int16_t> Strich;
};

// Rebuilds both buffers for the speed (characters per minute), tone (Hz) and
// sample rate. Out-of-range speed or tone leaves the buffers as they were and
// returns false.
bool ElementeErzeugen(Tonpuffer& puffer, int abtastrate, int zpm, int frequenz);

// Dit length in samples for the given settings (the size Punkt gets).
std::int64_t PunktLaenge(int abtastrate, int zpm);

}  // namespace tastolin
