#include "engine/Elemente.h"

#include <cmath>

namespace tastolin {

std::int64_t PunktLaenge(int abtastrate, int zpm) {
    const double d = 60.0 / (zpm * 12.0);
    return static_cast<std::int64_t>(std::nearbyint(abtastrate * d - 1)) + 1;
}

namespace {

// One element: a sine with a linear ramp over the first and last 201
// samples. The amplitude step is an 8-bit value that keeps its last value.
void Fuellen(std::vector<std::int16_t>& puffer, std::int64_t n, double schritt) {
    puffer.assign(static_cast<size_t>(n + 1), 0);
    std::uint8_t a = 0;
    double phase = 0.0;
    for (std::int64_t i = 0; i <= n; ++i) {
        if (i <= 200) a = static_cast<std::uint8_t>(i);
        if (i >= n - 200) a = static_cast<std::uint8_t>(n - i);
        const double wert = static_cast<double>(a) / 200 * 32000 * std::sin(phase);
        puffer[static_cast<size_t>(i)] = static_cast<std::int16_t>(std::nearbyint(wert));
        phase = phase + schritt;
    }
}

}  // namespace

bool ElementeErzeugen(Tonpuffer& puffer, int abtastrate, int zpm, int frequenz) {
    if (zpm < kMinZpm || zpm > kMaxZpm || frequenz < kMinFrequenz || frequenz > kMaxFrequenz)
        return false;
    if (abtastrate <= 0) return false;
    const std::int64_t l = PunktLaenge(abtastrate, zpm);
    const double s = frequenz * 6.28318530717958 / abtastrate;
    Fuellen(puffer.Punkt, l - 1, s);
    Fuellen(puffer.Strich, 3 * l, s);
    return true;
}

}  // namespace tastolin
