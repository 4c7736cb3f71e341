// Opening the Koch trainer against the size of its statistics log (the
// window reads only the log's tail), and the one reader against the files a
// learner may put where a data file belongs. Prints milliseconds (median of
// five) and the ratio to an empty log.
//   bench_lesen
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "kern/Dateien.h"
#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Klang.h"
#include "oberflaeche/Plattform.h"
#include "uebung/Statistikzeile.h"
#include "koch/frmKoch.h"

using namespace tastolin;

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double FensterOeffnenMs() {
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer uhr;
        uhr.start();
        auto f = std::make_unique<frmKoch>();
        ms.push_back(static_cast<double>(uhr.nsecsElapsed()) / 1e6);
    }
    return Median(ms);
}

void LogSchreiben(const QString& pfad, qint64 groesse) {
    Statistikwerte w;
    w.zeit = QDateTime(QDate(2026, 12, 5), QTime(11, 22, 12));
    w.dauerGesamt = "00:12:30";
    w.zeichenGesamt = "350";
    w.minuten = 2.5;
    w.zeichen = 50;
    w.tempo = "20";
    w.fehler = "1";
    w.lektion = "L05";
    const QByteArray zeile = (StatistikZeile(w) + "\r\n").toUtf8();
    QByteArray log = (StatistikKopf().join("\r\n") + "\r\n").toUtf8();
    log.reserve(groesse + zeile.size());
    while (log.size() < groesse) log += zeile;
    DateiSchreiben(pfad, log);
}

// Peak resident size since the last reset, from /proc (the reset needs
// Linux 4.0).
long HoechsterSpeicherKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& z : f.readAll().split('\n'))
        if (z.startsWith("VmHWM:")) return z.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}
void SpitzeZuruecksetzen() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir ordner;
    ProgrammordnerSetzen(ordner.path());
    KlangSetzen(std::make_unique<Tondienst>(true));
    DialogeSetzen(std::make_unique<SkriptDialoge>());
    const QString log = ordner.filePath(QStringLiteral("Statistik_Koch.txt"));

    const double leer = FensterOeffnenMs();
    std::printf("Koch-Fenster öffnen, ohne Protokoll:   %8.1f ms\n", leer);
    for (const qint64 mb : {16, 100}) {
        LogSchreiben(log, mb << 20);
        SpitzeZuruecksetzen();
        const long vorher = HoechsterSpeicherKb();
        const double t = FensterOeffnenMs();
        std::printf("Koch-Fenster öffnen, %3lld-MB-Protokoll: %8.1f ms  (%.2f x leer, Speicherspitze +%ld KB)\n",
                    static_cast<long long>(mb), t, t / leer, HoechsterSpeicherKb() - vorher);
    }

    // The reader on files that are no data: each answer must come at once.
    const QString fifo = ordner.filePath(QStringLiteral("fifo"));
    const QString null = ordner.filePath(QStringLiteral("null"));
    ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
    ::symlink("/dev/zero", QFile::encodeName(null).constData());
    for (const QString& p : {fifo, null, log}) {
        QElapsedTimer uhr;
        uhr.start();
        const Gelesen g = DateiLesen(p, kHoechstensEinstellungsdatei);
        std::printf("DateiLesen %-6s: %s nach %.3f ms\n", qPrintable(QFileInfo(p).fileName()),
                    qPrintable(Lesefehler(g, kHoechstensEinstellungsdatei)), static_cast<double>(uhr.nsecsElapsed()) / 1e6);
    }
    return 0;
}
