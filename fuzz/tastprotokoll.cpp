// The key-log reader of tastolin-cw --tastlog and of the sending window, and
// what reads a log on: the decoder, the judge and both reports.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Tastdekoder.h"
#include "engine/Tastprotokoll.h"
#include "engine/Tasturteil.h"

using namespace tastolin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t n) {
    const std::string_view text(reinterpret_cast<const char*>(daten), n);
    const Tastprotokoll p = TastprotokollLesen(text);
    if (!p.Gut()) {
        // A refusal names a line of the text and keeps nothing.
        const std::size_t zeilen = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        if (!p.ereignisse.empty() || p.fehlerzeile < 0 || static_cast<std::size_t>(p.fehlerzeile) > zeilen) std::abort();
        if (p.fehlerzeile > 0 && p.fehler.rfind("Zeile " + std::to_string(p.fehlerzeile) + ": ", 0) != 0) std::abort();
        return 0;
    }
    if (p.fehlerzeile != 0 || p.ereignisse.size() > kMaxTastereignisse) std::abort();
    double vorige = 0;
    for (const Tastereignis& e : p.ereignisse) {
        if (!std::isfinite(e.ms) || e.ms < vorige) std::abort();
        vorige = e.ms;
    }
    // Saved and read again, a log stays what it was to a thousandth of a
    // millisecond, and saving it again gives the same text.
    const std::string gespeichert = TastprotokollText(p.ereignisse, text.substr(0, 40));
    const Tastprotokoll wieder = TastprotokollLesen(gespeichert);
    if (!wieder.Gut() || wieder.ereignisse.size() != p.ereignisse.size()) std::abort();
    for (std::size_t i = 0; i < p.ereignisse.size(); ++i) {
        const Tastereignis& a = p.ereignisse[i];
        const Tastereignis& b = wieder.ereignisse[i];
        if (a.unten != b.unten || std::abs(a.ms - b.ms) > 0.0005 + std::abs(a.ms) * 1e-15) std::abort();
    }
    if (TastprotokollText(wieder.ereignisse) != TastprotokollText(p.ereignisse)) std::abort();

    const Dekodiert d = Dekodieren(p.ereignisse);
    const Tasturteil u = Beurteilen(d);
    if (!(u.wertung >= 0 && u.wertung <= 100)) std::abort();
    for (const GetastetesElement& e : d.elemente)
        if (e.zeichen >= static_cast<int>(d.zeichen.size())) std::abort();
    const std::string json = UrteilJson(d, u);
    if (json.empty() || json.front() != '{' || json.back() == ',') std::abort();
    (void)UrteilText(d, u);
    return 0;
}
