/*
 * Shows how far a long write has come, as a percentage line on stderr. Weiter adds the bytes and
 * redraws only after the first second, at most ten times a second, and only when the percentage
 * changed. Ende, also run by the destructor, clears the line. The second constructor takes the
 * switch, the target and the clock.
 */
#include "cli/Fortschritt.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace tastolin {

namespace {
double Jetzt() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Fortschritt::Fortschritt(std::string was, std::uint64_t gesamt)
    : Fortschritt(std::move(was), gesamt, isatty(STDERR_FILENO) == 1, stderr, Jetzt) {}

Fortschritt::Fortschritt(std::string was, std::uint64_t gesamt, bool an, std::FILE* ziel, Uhr uhr)
    : was_(std::move(was)), gesamt_(gesamt), an_(an), ziel_(ziel), uhr_(std::move(uhr)), beginn_(an ? uhr_() : 0) {}

Fortschritt::~Fortschritt() { Ende(); }

void Fortschritt::Weiter(std::uint64_t dazu) {
    fertig_ += dazu;
    if (!an_ || gesamt_ == 0) return;
    const double t = uhr_();
    if (t - beginn_ < 1.0 || (zuletzt_ >= 0 && t - zuletzt_ < 0.1)) return;
    // Clamped, so a count above the total shows 100; 3 of 4 bytes shows 75.
    const int prozent = static_cast<int>(std::min<std::uint64_t>(fertig_, gesamt_) * 100 / gesamt_);
    if (prozent == gezeigt_) return;
    zuletzt_ = t;
    gezeigt_ = prozent;
    std::fprintf(ziel_, "\rtastolin-cw: %s %3d %%", was_.c_str(), prozent);
    std::fflush(ziel_);
}

void Fortschritt::Ende() {
    // When nothing was shown, nothing is written, so a quiet run leaves stderr untouched.
    if (gezeigt_ < 0) return;
    // Blank the line so the prompt or a message starts clean.
    std::fprintf(ziel_, "\r\033[K");
    std::fflush(ziel_);
    gezeigt_ = -1;
}

}  // namespace tastolin
