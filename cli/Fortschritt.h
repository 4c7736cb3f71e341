// Progress of a long output on stderr: only on a terminal, and only once the
// output has taken longer than a second; quiet otherwise.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace tastolin {

class Fortschritt {
public:
    using Uhr = std::function<double()>;  // seconds
    // `an`: stderr is a terminal (the default asks it).
    Fortschritt(std::string was, std::uint64_t gesamt);
    Fortschritt(std::string was, std::uint64_t gesamt, bool an, std::FILE* ziel, Uhr uhr);
    ~Fortschritt();
    Fortschritt(const Fortschritt&) = delete;
    Fortschritt& operator=(const Fortschritt&) = delete;

    void Weiter(std::uint64_t dazu);
    // Clears the line if one was shown.
    void Ende();

private:
    std::string was_;
    std::uint64_t gesamt_, fertig_ = 0;
    bool an_;
    std::FILE* ziel_;
    Uhr uhr_;
    double beginn_, zuletzt_ = -1;
    int gezeigt_ = -1;  // last percentage shown
};

}  // namespace tastolin
