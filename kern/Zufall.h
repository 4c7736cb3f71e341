// The program's one random generator, seeded once at first use; every draw
// is uniform. Tests seed it so draws repeat.
#pragma once

#include <cstdint>
#include <random>

namespace tastolin {

std::mt19937_64& Zufall();
inline std::mt19937_64& Zufallsgenerator() { return Zufall(); }
void ZufallSaeen(std::uint64_t saat);
// Uniform whole number in [0, n); 0 for n <= 1.
int ZufallsZahl(int n);

}  // namespace tastolin
