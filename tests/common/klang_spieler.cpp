// Plays single-character images through the program's sound service, so a
// test can record them from a sound server of its own.
//   klang_spieler ZPM FREQUENZ ABTASTRATE TOKEN...
// Tokens as in klang_bilder.h ("-" pauses 500 ms so the output runs dry).
// Prints which service played and how long it took.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "common/Klang.h"
#include "common/KlangQt.h"
#include "common/Plattform.h"
#include "klang_bilder.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "Aufruf: klang_spieler ZPM FREQUENZ ABTASTRATE TOKEN...\n");
        return 2;
    }
    const auto schritte =
        tastolin::klangtest::SchritteRendern(args.mid(4), args[1].toInt(), args[2].toInt(), args[3].toInt());
    QElapsedTimer uhr;
    uhr.start();
    auto& dienst = tastolin::Klang();
    for (const auto& s : schritte) {
        if (s.pause)
            tastolin::WartenMitEreignissen(500);
        else
            dienst.BildSpielen(s.bild);
    }
    dienst.Leeren();
    const auto* qt = dynamic_cast<tastolin::QtKlangdienst*>(&dienst);
    std::printf("dienst=%s\nausgefallen=%d\ndauer_ms=%lld\n", qt ? "qt" : "still", qt && qt->Ausgefallen() ? 1 : 0,
                static_cast<long long>(uhr.elapsed()));
    std::fflush(stdout);
    return 0;
}
