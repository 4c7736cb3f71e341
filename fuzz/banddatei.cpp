// Koch_Band.ini as a window's band panel reads it: whatever the file holds,
// the panel shows settings the engine accepts, and what it would write back
// reads back the same.
#include <cstdlib>

#include "Aufraeumen.h"
#include "Fenster.h"
#include "oberflaeche/Bandpanel.h"
#include "oberflaeche/Dialoge.h"

using namespace tastolin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t n) {
    fuzz::Fensterumgebung();
    static Bandpanel& panel = *new Bandpanel;
    static Bandpanel& zurueck = *new Bandpanel;
    panel.Laden(fuzz::Ablegen(QStringLiteral("Koch_Band.ini"), daten, n));
    if (!BandbedingungenPruefen(panel.Bedingungen()).empty()) std::abort();
    const QStringList zeilen = panel.Zeilen();
    if (!zurueck.ZeilenLesen(zeilen) || zurueck.Zeilen() != zeilen || zurueck.An() != panel.An()) std::abort();
    static_cast<SkriptDialoge&>(Dialoge()).gefragt.clear();
    fuzz::BeiseitegelegteEntfernen();
    return 0;
}
