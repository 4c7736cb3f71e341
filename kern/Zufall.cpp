/*
 * Holds the single shared 64-bit Mersenne Twister, seeded on first use from two random_device
 * draws, and draws bounded uniform integers from it.
 */
#include "kern/Zufall.h"

namespace tastolin {

std::mt19937_64& Zufall() {
    static std::mt19937_64 g{(static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}()};
    return g;
}

void ZufallSaeen(std::uint64_t saat) { Zufall().seed(saat); }

int ZufallsZahl(int n) {
    if (n <= 1) return 0;
    std::uniform_int_distribution<int> d(0, n - 1);
    return d(Zufall());
}

}  // namespace tastolin
