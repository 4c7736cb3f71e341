/*
 * Gives milliseconds since the first call from a monotonic QElapsedTimer, unless UhrSetzen has
 * installed a substitute source.
 */
#include "kern/Uhr.h"

#include <QElapsedTimer>
#include <cmath>

namespace tastolin {

namespace {
std::function<double()>& quelle() {
    static std::function<double()> q;
    return q;
}
}  // namespace

double UhrMsGenau() {
    if (quelle()) return quelle()();
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Floors, so 2.7 becomes 2 and a substitute's -0.5 becomes -1.
std::int64_t UhrMs() { return static_cast<std::int64_t>(std::floor(UhrMsGenau())); }

void UhrSetzen(std::function<double()> ms) { quelle() = std::move(ms); }

}  // namespace tastolin
