// Typed copy against the sent groups: an edit-distance alignment per
// character. Blanks only separate groups; a blank too many or too few is no
// error, but blanks that meet keep the groups in step.
#pragma once

#include <string_view>
#include <vector>

namespace tastolin {

enum class Abgleichart {
    Richtig,   // typed as sent
    Falsch,    // another character typed in its place
    Fehlt,     // sent, not typed
    Zuviel,    // typed, not sent
    Trennung,  // a blank on either side (no error)
};

struct Abgleichschritt {
    Abgleichart art;
    char32_t gesendet;  // 0 when nothing was sent here
    char32_t getippt;   // 0 when nothing was typed here
};

struct Abgleich {
    std::vector<Abgleichschritt> schritte;
    int richtig = 0;
    int falsch = 0;
    int fehlt = 0;
    int zuviel = 0;
    int Fehler() const { return falsch + fehlt + zuviel; }
};

// Both texts upper-cased already; any run of whitespace counts as one blank,
// leading and trailing blanks are ignored.
// A sent CH ("°") typed as C and H is right.
Abgleich MitschriftAbgleichen(std::u32string_view gesendet, std::u32string_view getippt);

// `gesendet` without its frame; what the copy holds of the frame ("VVVV*",
// "VVV *" in front, "+" at the end) is not judged either.
Abgleich RahmenfreiAbgleichen(std::u32string_view gesendet, std::u32string_view getippt);

}  // namespace tastolin
