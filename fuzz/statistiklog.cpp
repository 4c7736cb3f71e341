// The statistics log on its own: its lines as the viewer's charts and the
// next-lesson hint read them, and the log's tail as the trainer reads it.
#include <cstdlib>

#include "Gemeinsam.h"
#include "kern/Dateien.h"
#include "uebung/Statistikauswertung.h"

using namespace tastolin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t n) {
    fuzz::Anwendung();
    const QByteArray roh(reinterpret_cast<const char*>(daten), static_cast<qsizetype>(n));
    // Splitting at '\n' and chopping one trailing '\r' accepts LF and CRLF logs; an empty input
    // still gives one empty line.
    QStringList zeilen = TextDekodieren(roh).split(QLatin1Char('\n'));
    for (QString& z : zeilen)
        if (z.endsWith(QLatin1Char('\r'))) z.chop(1);
    const auto eintraege = StatistikLesen(zeilen);
    // Each line yields at most one entry.
    if (eintraege.size() > static_cast<std::size_t>(zeilen.size())) std::abort();
    for (const auto& e : eintraege) {
        if (!e.datum.isValid() || e.zeichen <= 0 || e.minuten < 0) std::abort();
        if (e.soll && (e.soll->zpm <= 0 || !(e.soll->abstand > 0))) std::abort();
        (void)e.Erfuellt();
    }
    // For numbered lessons and the custom one alike, the hint is empty or starts with "Bereit für
    // L".
    for (const char* lektion : {"L01: KM", "L12: KMURE SNAPT LW", "L40: X", "benutzerdefiniert"}) {
        const QString h = NaechsteLektionHinweis(eintraege, QString::fromLatin1(lektion));
        if (!h.isEmpty() && !h.startsWith(QStringLiteral("Bereit für L"))) std::abort();
    }
    const QString pfad = fuzz::Ablegen(QStringLiteral("Statistik_Koch.txt"), daten, n);
    // The first byte sets how many tail bytes to read (0 to 255), and an empty input reads none;
    // e.g. a 10-byte input starting with byte 4 must give its last 4 bytes, and one starting with
    // 200 gives all 10.
    const std::size_t ende = n ? daten[0] : 0;
    const Gelesen g = DateiEndeLesen(pfad, static_cast<qint64>(ende));
    if (!g.Gut() || g.inhalt != roh.right(static_cast<qsizetype>(std::min(ende, n)))) std::abort();
    return 0;
}
