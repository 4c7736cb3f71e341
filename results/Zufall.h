// The program's one random generator, seeded once at first use. Tests seed
// it explicitly so draws are repeatable.
#pragma once

#include <cstdint>
#include <random>

namespace tastolin {

std::mt19937_64& Zufallsgenerator();
void ZufallSaeen(std::uint64_t saat);
// Uniform whole number in [0, n); 0 for n <= 1.
int ZufallsZahl(int n);

}  // namespace tastolin
