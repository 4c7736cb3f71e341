// Koch_Band.ini as the band panel reads it: whatever the file holds, what is
// read are settings the engine accepts, and what would be written back
// reads back the same.
#include <cstdlib>

#include "Gemeinsam.h"
#include "kern/Dateien.h"
#include "uebung/Banddatei.h"

using namespace tastolin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t n) {
    fuzz::Anwendung();
    const QByteArray roh(reinterpret_cast<const char*>(daten), static_cast<qsizetype>(n));
    const QStringList zeilen = TextDekodieren(roh).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    bool ganz = true;
    const Banddatei d = BanddateiLesen(zeilen, ganz);
    if (!BandbedingungenPruefen(d.bedingungen).empty()) std::abort();
    const QStringList geschrieben = BanddateiZeilen(d);
    bool wiederGanz = false;
    const Banddatei wieder = BanddateiLesen(geschrieben, wiederGanz);
    if (!wiederGanz || BanddateiZeilen(wieder) != geschrieben) std::abort();
    return 0;
}
