// tastolin-cw's options (arguments separated by NUL bytes) and its text
// collection.
#include <string>
#include <vector>

#include "cli/Kommandozeile.h"
#include "engine/Elemente.h"

// Splits the input at NUL bytes into arguments after the program name, at most 65 entries in all;
// the piece after the last NUL, possibly empty, is always appended, e.g. "-f\0700" gives
// {"tastolin-cw", "-f", "700"}.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t n) {
    std::vector<std::string> teile(1, "tastolin-cw");
    std::string teil;
    for (std::size_t i = 0; i < n && teile.size() < 64; ++i) {
        if (daten[i] == 0) {
            teile.push_back(teil);
            teil.clear();
        } else {
            teil += static_cast<char>(daten[i]);
        }
    }
    teile.push_back(teil);
    std::vector<const char*> argv;
    // The pointers stay valid because teile is not changed after this.
    for (const auto& t : teile) argv.push_back(t.c_str());
    tastolin::Optionen o;
    std::string meldung;
    if (tastolin::Auswerten(static_cast<int>(argv.size()), argv.data(), o, meldung) != tastolin::Auswertung::Ok)
        return 0;
    // Small elements keep each run short; the layout is what is tested.
    tastolin::Tonpuffer puffer;
    tastolin::ElementeErzeugen(puffer, 8000, 300, o.frequenz);
    const tastolin::Layout layout(tastolin::ParameterFuer(o.variante), static_cast<std::int64_t>(puffer.Punkt.size()),
                                  o.abstand);
    tastolin::Textsammler sammler(layout, o.variante, o.extraLeerzeichen);
    sammler.Hinzufuegen(o.text);
    (void)sammler.Laenge();
    return 0;
}
