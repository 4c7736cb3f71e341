// The program's one monotonic clock for what it times itself: listening
// time, the pair game's clock, keying. Tests drive it.
#pragma once

#include <cstdint>
#include <functional>

namespace tastolin {

// Milliseconds since an arbitrary start, with fractions.
double UhrMsGenau();
// Whole milliseconds.
std::int64_t UhrMs();
// Replaces the clock (tests); empty: the real one.
void UhrSetzen(std::function<double()> ms);

}  // namespace tastolin
