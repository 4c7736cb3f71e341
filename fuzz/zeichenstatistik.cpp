// The per-character file: its CSV lines on their own (what is read back
// must write and read again unchanged) and the file as the windows load it,
// damaged ones kept aside.
#include <cstdlib>

#include "Aufraeumen.h"
#include "Gemeinsam.h"
#include "kern/Dateien.h"
#include "uebung/SchwacheZeichen.h"
#include "uebung/Zeichenstatistik.h"

using namespace tastolin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t n) {
    static const bool bereit = (fuzz::Anwendung(), ProgrammordnerSetzen(fuzz::Ordner().path()), true);
    (void)bereit;
    const QByteArray roh(reinterpret_cast<const char*>(daten), static_cast<qsizetype>(n));
    QStringList zeilen = TextDekodieren(roh).split(QLatin1Char('\n'));
    for (QString& z : zeilen)
        if (z.endsWith(QLatin1Char('\r'))) z.chop(1);
    int zeile = 0;
    if (const auto s = Zeichenstatistik::AusCsv(zeilen, &zeile)) {
        const auto wieder = Zeichenstatistik::AusCsv(s->CsvZeilen());
        if (!wieder || wieder->CsvZeilen() != s->CsvZeilen()) std::abort();
    } else if (zeile < 0 || zeile > zeilen.size()) {
        std::abort();
    }
    fuzz::Ablegen(QStringLiteral("Zeichen_Koch.csv"), daten, n);
    (void)ZeichenstatistikLesen(QStringLiteral("Zeichen_Koch.csv"));
    // The same bytes as the record of the last runs: read or refused,
    // never half.
    fuzz::Ablegen(QStringLiteral("Zeichen_Koch_zuletzt.txt"), daten, n);
    const LetzteLaeufeDatei letzte = LetzteLaeufeLesen(QStringLiteral("Zeichen_Koch.csv"));
    if (letzte.stand == LetzteLaeufeDatei::Stand::Kaputt && letzte.mangel.isEmpty()) std::abort();
    fuzz::BeiseitegelegteEntfernen();
    return 0;
}
