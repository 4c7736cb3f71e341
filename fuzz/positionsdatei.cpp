// Positional settings files as read line by line, the stored totals
// (ZeitAddieren, whole numbers) and the text-file reader of the windows.
#include "Gemeinsam.h"
#include "kern/Dateien.h"
#include "kern/Format.h"
#include "uebung/Laufzeitfehler.h"

using namespace tastolin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t n) {
    fuzz::Anwendung();
    const QString pfad = fuzz::Ablegen(QStringLiteral("x.ini"), daten, n);
    PositionsLeser leser(pfad);
    for (int i = 0; i < 100; ++i) {
        int zahl = 0;
        QString text;
        if (i % 2 ? !leser.Zahl(zahl) : !leser.Text(text)) break;
    }
    const auto zeilen = TextdateiLesen(pfad);
    if (!zeilen) return 0;
    for (const QString& z : zeilen->mid(0, 20)) {
        const QString summe = ZeitAddieren(z, 12.5);
        if (summe.startsWith(QLatin1Char('-'))) std::abort();
        (void)ZahlLesen(z);
        try {
            (void)GanzzahlLesen(z);
        } catch (const Laufzeitfehler&) {
        }
    }
    return 0;
}
