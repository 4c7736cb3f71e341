/*
 * Platform helpers for a Qt program: waiting while events keep running, the program folder that
 * holds data, a lock so one folder serves one running instance, closing companion windows and
 * opening web addresses. ProgrammordnerErmitteln picks the folder, seeds sample data into it and
 * stores it, and Programmordner returns it from then on. Without that call, Programmordner falls
 * back to the executable's folder. The folder and the web opener live in function-local statics,
 * so both exist on first use and can be replaced through their setters.
 */
#include "common/Plattform.h"

#include "common/Dateien.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace tastolin {

void EreignisseVerarbeiten() { QCoreApplication::processEvents(); }

// Runs a local event loop that a precise single-shot timer ends, so queued events are handled
// during the wait; zero or less only handles pending events once.
void WartenMitEreignissen(int ms) {
    if (ms <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop schleife;
    QTimer::singleShot(ms, Qt::PreciseTimer, &schleife, &QEventLoop::quit);
    schleife.exec();
}

namespace {
// Empty until set; Programmordner fills it lazily.
QString& ordner() {
    static QString o;
    return o;
}

// The default hands the address to the desktop; WebseitenOeffnerSetzen replaces it for all later
// calls.
std::function<void(const QString&)>& oeffner() {
    static std::function<void(const QString&)> f = [](const QString& a) {
        QDesktopServices::openUrl(QUrl(a));
    };
    return f;
}

// Creates the folder first, then tests by actually opening a temporary file there; the probe file
// goes away when it is destroyed.
bool Beschreibbar(const QString& pfad) {
    QDir().mkpath(pfad);
    QTemporaryFile probe(pfad + QStringLiteral("/.schreibprobe_XXXXXX"));
    return probe.open();
}
}  // namespace

QString Programmordner() {
    if (ordner().isEmpty()) ordner() = QCoreApplication::applicationDirPath();
    return ordner();
}

QString ImProgrammordner(const QString& name) { return Programmordner() + QLatin1Char('/') + name; }

void ProgrammordnerSetzen(const QString& o) { ordner() = QDir(o).absolutePath(); }

// Copies every file under the four listed subfolders, keeping relative paths
// (quelle/sounds/a/b.wav becomes ziel/sounds/a/b.wav); files already in the target are never
// overwritten, and identical folders are skipped.
void DatenAussaeen(const QString& quelle, const QString& ziel) {
    if (QDir(quelle).absolutePath() == QDir(ziel).absolutePath()) return;
    static const QStringList teile = {QStringLiteral("System"), QStringLiteral("sounds"),
                                      QStringLiteral("Morsetexte_AltKochA"), QStringLiteral("Morsetexte_AltKochB")};
    for (const QString& teil : teile) {
        const QDir q(quelle + QLatin1Char('/') + teil);
        if (!q.exists()) continue;
        QDirIterator it(q.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString datei = it.next();
            const QString rel = q.relativeFilePath(datei);
            const QString nach = ziel + QLatin1Char('/') + teil + QLatin1Char('/') + rel;
            if (QFileInfo::exists(nach)) continue;  // the user's files stay
            QDir().mkpath(QFileInfo(nach).absolutePath());
            // Through a temporary name: a full disk must not leave a cut-off
            // sample that is never seeded again because it exists.
            if (const auto inhalt = DateiInhalt(datei)) DateiSchreiben(nach, *inhalt);
        }
    }
}

QString ProgrammordnerErmitteln(const QString& ausdruecklich) {
    const QString programm = QCoreApplication::applicationDirPath();
    // An installed program keeps its data in ../share/tastolin; its bin
    // folder is no place for settings and logs, even when writable (root).
    const QString geteilt = QDir(programm + QStringLiteral("/../share/tastolin")).absolutePath();
    // Counts as installed only when no System folder sits beside the executable and the share
    // folder exists, e.g. /usr/bin with /usr/share/tastolin.
    const bool installiert = !QDir(programm + QStringLiteral("/System")).exists() && QDir(geteilt).exists();
    const QString quelle = installiert ? geteilt : programm;
    QString gewaehlt = ausdruecklich;
    if (gewaehlt.isEmpty()) gewaehlt = qEnvironmentVariable("TASTOLIN_ORDNER");
    if (gewaehlt.isEmpty()) {
        gewaehlt = programm;
        // Order of choice: argument, then environment variable, then the executable's folder
        // unless installed or not writable.
        if (installiert || !Beschreibbar(gewaehlt))
            gewaehlt = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    // Created before absolutePath so a relative choice is resolved once and the seeding has
    // somewhere to go.
    QDir().mkpath(gewaehlt);
    gewaehlt = QDir(gewaehlt).absolutePath();
    DatenAussaeen(quelle, gewaehlt);
    ProgrammordnerSetzen(gewaehlt);
    return gewaehlt;
}

// The static keeps the winning lock for the whole process; a failed attempt leaves any earlier
// lock in place, and tryLock(0) never waits.
bool ProgrammordnerSperren(const QString& ordner) {
    static std::unique_ptr<QLockFile> sperre;
    auto neu = std::make_unique<QLockFile>(QDir(ordner).filePath(QStringLiteral(".tastolin.lock")));
    // Never stale by age: only a lock whose process is gone is taken over.
    neu->setStaleLockTime(0);
    if (!neu->tryLock(0)) return false;
    sperre = std::move(neu);
    return true;
}

QString MeldungOrdnerBelegt(const QString& ordner) {
    return QStringLiteral("Tastolin läuft bereits mit dem Programmordner\n„%1“.\n\n"
                          "Zwei Programme auf einem Ordner würden sich gegenseitig Einstellungen, Statistiken "
                          "und Bestenlisten überschreiben. Bitte das laufende Tastolin benutzen oder es zuerst "
                          "beenden.")
        .arg(QDir::toNativeSeparators(ordner));
}

// Closes only top-level windows whose object name matches one of the two companion windows.
void BegleitfensterSchliessen() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("frmInfo") || w->objectName() == QLatin1String("frmAuswertung")) w->close();
    }
}

void WebseiteOeffnen(const QString& adresse) { oeffner()(adresse); }

void WebseitenOeffnerSetzen(std::function<void(const QString&)> f) { oeffner() = std::move(f); }

std::map<std::type_index, QPointer<QWidget>>& Fensterverzeichnis::eintraege() {
    static std::map<std::type_index, QPointer<QWidget>> e;
    return e;
}

void Fensterverzeichnis::AlleSchliessen() {
    // Copy first: closing a window may open or close others.
    std::vector<QPointer<QWidget>> offen;
    for (auto& [typ, f] : eintraege())
        if (!f.isNull()) offen.push_back(f);
    for (auto& f : offen)
        if (!f.isNull()) f->close();
}

}  // namespace tastolin
