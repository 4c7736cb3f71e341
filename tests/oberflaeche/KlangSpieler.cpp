// Plays single-character images through the program's sound service, so a
// test can record them from a sound server of its own.
//   klang_spieler ZPM FREQUENZ ABTASTRATE TOKEN...
// Tokens as in klang_bilder.h; a pause lasts 500 ms, a started file gets
// 1.5 s to sound.
// Prints which service played and how long it took.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

#include "Lochsenke.h"
#include "oberflaeche/Klang.h"
#include "oberflaeche/Plattform.h"
#include "KlangBilder.h"

int main(int argc, char** argv) {
    tastolin::test::LochsenkeEinsetzen();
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
    // When the notice of a missing sound output came.
    qint64 hinweisMs = -1;
    QTimer hinweis;
    QObject::connect(&hinweis, &QTimer::timeout, [&] {
        if (hinweisMs < 0 && !tastolin::KlangHinweis().isEmpty()) hinweisMs = uhr.elapsed();
    });
    hinweis.start(20);
    for (std::size_t i = 0; i < schritte.size(); ++i) {
        const auto& s = schritte[i];
        switch (s.art) {
            case tastolin::klangtest::Schritt::Bild: dienst.BildSpielen(s.bild); break;
            case tastolin::klangtest::Schritt::Pause: tastolin::WartenMitEreignissen(500); break;
            case tastolin::klangtest::Schritt::Datei:
                dienst.DateiStarten(s.datei);
                tastolin::WartenMitEreignissen(1500);
                break;
            case tastolin::klangtest::Schritt::Verschachteln:
                if (i + 2 < schritte.size()) {
                    const auto& innen = schritte[i + 2].bild;
                    QTimer::singleShot(50, &app, [&] { dienst.BildSpielen(innen); });
                    dienst.BildSpielen(schritte[i + 1].bild);
                    i += 2;
                }
                break;
        }
    }
    dienst.Leeren();
    const auto* ton = dynamic_cast<tastolin::Tondienst*>(&dienst);
    std::printf("dienst=%s\nausgefallen=%d\nstroeme=%d\ndauer_ms=%lld\nechtzeit=%s\nhinweis_ms=%lld\n",
                ton && ton->Stroeme() > 0 ? "ton" : "still", ton && ton->Ausgefallen() ? 1 : 0, ton ? ton->Stroeme() : 0,
                static_cast<long long>(uhr.elapsed()), ton ? ton->Echtzeit().c_str() : "", static_cast<long long>(hinweisMs));
    std::fflush(stdout);
    return 0;
}
