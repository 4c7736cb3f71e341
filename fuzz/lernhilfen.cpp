// Lernhilfen.ini: read as the windows read it, then one key set; what was
// set must read back, whatever the file held before.
#include <cstdlib>

#include "Aufraeumen.h"
#include "Fenster.h"
#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Plattform.h"
#include "oberflaeche/Lernhilfen.h"

using namespace tastolin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t n) {
    fuzz::Fensterumgebung();
    fuzz::Ablegen(kLernhilfenDatei, daten, n);
    const bool vorher = LernhilfeLesen(QStringLiteral("MitschriftKoch"), false);
    (void)LernhilfeLesen(QStringLiteral("MitschriftKochA"), true);
    if (LernhilfeSchreiben(QStringLiteral("MitschriftKoch"), !vorher) &&
        LernhilfeLesen(QStringLiteral("MitschriftKoch"), vorher) != !vorher)
        std::abort();
    static_cast<SkriptDialoge&>(Dialoge()).gefragt.clear();
    fuzz::BeiseitegelegteEntfernen();
    return 0;
}
