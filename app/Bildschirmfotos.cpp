/*
 * Keeps a process-wide list of windows to show, each with a file name and a function that opens
 * it, and walks that list either to save a PNG of each window or to print an accessibility report
 * for it. Both walks end by closing every window and the main window, and return 0 or 1 as the
 * exit code.
 */
#include "app/Bildschirmfotos.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <vector>

#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Plattform.h"
#include "oberflaeche/Zugang.h"

namespace tastolin {

namespace {
struct Foto {
    QString datei;
    std::function<QWidget*()> zeigen;
};

std::vector<Foto>& fotos() {
    // A function-local static, built on first use; the order of registration is the order of the
    // pictures.
    static std::vector<Foto> f;
    return f;
}

void Ausgeben(FILE* kanal, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), kanal);
    std::fputc('\n', kanal);
}
}  // namespace

void BildschirmfotoAnmelden(const QString& datei, std::function<QWidget*()> zeigen) {
    fotos().push_back({datei, std::move(zeigen)});
}

int BildschirmfotosAufnehmen(const QString& ordner, QWidget* hauptfenster) {
    int fehler = 0;
    if (!QDir().mkpath(ordner)) {
        Ausgeben(stderr, QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.").arg(ordner));
        // Fails before any window is opened.
        return 1;
    }
    for (const Foto& f : fotos()) {
        QWidget* w = f.zeigen();
        // A missing window counts as a failure but does not stop the rest.
        if (!w) {
            Ausgeben(stderr, QStringLiteral("%1: Fenster nicht verfügbar").arg(f.datei));
            ++fehler;
            continue;
        }
        w->show();
        w->raise();
        // Layouts settle and pending paints run before the picture is taken.
        WartenMitEreignissen(200);
        const QString pfad = QDir(ordner).filePath(f.datei);
        if (PngSchreiben(w->grab(), pfad)) {
            Ausgeben(stdout, QDir::toNativeSeparators(pfad));
        } else {
            Ausgeben(stderr, QStringLiteral("%1 konnte nicht gespeichert werden.").arg(pfad));
            ++fehler;
        }
    }
    Fensterverzeichnis::AlleSchliessen();
    if (hauptfenster) hauptfenster->close();
    // Events are processed so that the windows really close, and save their state, before the code
    // returns.
    EreignisseVerarbeiten();
    return fehler == 0 ? 0 : 1;
}

int ZugangPruefen(QWidget* hauptfenster) {
    int maengel = 0;
    for (const Foto& f : fotos()) {
        QWidget* w = f.zeigen();
        // Unavailable windows are skipped and not counted as a defect.
        if (!w) continue;
        w->show();
        WartenMitEreignissen(100);
        const Zugangsbefund b = ZugangBefragen(w);
        Ausgeben(stdout, QStringLiteral("%1: %2 Bedienelemente, %3 ohne Namen, %4 nur mit der Maus, "
                                        "%5 doppelte Alt-Tasten")
                             .arg(f.datei.section(QLatin1Char('.'), 0, 0))
                             .arg(b.bedienelemente)
                             .arg(b.ohneNamen.size())
                             .arg(b.nurMaus.size())
                             .arg(b.doppelteTasten.size()));
        for (const QString& n : b.ohneNamen) Ausgeben(stdout, QStringLiteral("  ohne Namen: ") + n);
        for (const QString& n : b.nurMaus) Ausgeben(stdout, QStringLiteral("  nur mit der Maus: ") + n);
        for (const QString& n : b.doppelteTasten) Ausgeben(stdout, QStringLiteral("  doppelt: ") + n);
        if (!b.groesse.isEmpty()) Ausgeben(stdout, QStringLiteral("  Größe: ") + b.groesse);
        for (const QString& n : b.abgeschnitten) Ausgeben(stdout, QStringLiteral("  passt nicht: ") + n);
        for (const QString& n : b.unlesbar) Ausgeben(stdout, QStringLiteral("  schwer lesbar: ") + n);
        // Any defect in any window makes the exit code 1.
        maengel += b.Maengel();
    }
    Fensterverzeichnis::AlleSchliessen();
    if (hauptfenster) hauptfenster->close();
    EreignisseVerarbeiten();
    return maengel == 0 ? 0 : 1;
}

}  // namespace tastolin
