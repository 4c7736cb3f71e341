/*
 * One process-wide generator, seeded once from random_device and reseedable for repeatable runs;
 * ZufallsZahl(n) draws 0..n−1, and 0 for n ≤ 1.
 */
#include "results/Zufall.h"

namespace tastolin {

std::mt19937_64& Zufallsgenerator() {
    static std::mt19937_64 g{std::random_device{}()};
    return g;
}

void ZufallSaeen(std::uint64_t saat) { Zufallsgenerator().seed(saat); }

int ZufallsZahl(int n) {
    if (n <= 1) return 0;
    std::uniform_int_distribution<int> d(0, n - 1);
    return d(Zufallsgenerator());
}

}  // namespace tastolin
