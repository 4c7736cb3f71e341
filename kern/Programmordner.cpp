#include "kern/Programmordner.h"

#include "kern/Dateien.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QThread>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tastolin {

namespace {
QString& ordner() {
    static QString o;
    return o;
}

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
    const bool installiert = !QDir(programm + QStringLiteral("/System")).exists() && QDir(geteilt).exists();
    const QString quelle = installiert ? geteilt : programm;
    QString gewaehlt = ausdruecklich;
    if (gewaehlt.isEmpty()) gewaehlt = qEnvironmentVariable("TASTOLIN_ORDNER");
    if (gewaehlt.isEmpty()) {
        gewaehlt = programm;
        if (installiert || !Beschreibbar(gewaehlt))
            gewaehlt = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    QDir().mkpath(gewaehlt);
    gewaehlt = QDir(gewaehlt).absolutePath();
    DatenAussaeen(quelle, gewaehlt);
    ProgrammordnerSetzen(gewaehlt);
    return gewaehlt;
}

namespace {
// A lock a Tastolin writes holds a process number, a program and a machine name.
constexpr qint64 kHoechstensSperrdatei = 4096;
// Below this a lock file of a few bytes may already fail to be written.
constexpr qint64 kVollUnter = 64 * 1024;

bool DatentraegerVoll(const QString& ordner) {
    const QStorageInfo platz(ordner);
    return platz.isValid() && platz.bytesAvailable() >= 0 && platz.bytesAvailable() < kVollUnter;
}

QString NurUeben(const QString& grund) {
    return grund + QStringLiteral("\n\nÜben geht, aber Einstellungen, Statistiken und Bestenlisten können nicht "
                                  "gespeichert werden.");
}
}  // namespace

Ordnersperre ProgrammordnerSperren(const QString& ordner) {
    static std::unique_ptr<QLockFile> sperre;
    const QString pfad = QDir(ordner).filePath(QStringLiteral(".tastolin.lock"));
    const QString ordnerName = QDir::toNativeSeparators(ordner);
    // QLockFile reads whatever lies at the lock's name: a FIFO would hang the
    // start, a link to a device or a huge file would be read for ever. None of
    // them is a lock a Tastolin wrote (a few bytes, a regular file), so the
    // name is taken over; a device node itself is not ours to remove.
    struct stat st {};
    const QByteArray name = QFile::encodeName(pfad);
    if (::lstat(name.constData(), &st) == 0) {
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
            return {Ordnersperre::OrdnerImWeg,
                    QStringLiteral("An der Stelle der Sperrdatei\n„%1“\nsteht eine Gerätedatei. Ohne Sperrdatei "
                                   "könnte ein zweites Tastolin dieselben Einstellungen und Statistiken "
                                   "überschreiben.\n\nBitte die Gerätedatei entfernen und Tastolin neu starten.")
                        .arg(QDir::toNativeSeparators(pfad))};
        }
        if (S_ISLNK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) ||
            (S_ISREG(st.st_mode) && st.st_size > kHoechstensSperrdatei))
            ::unlink(name.constData());
    }
    auto neu = std::make_unique<QLockFile>(pfad);
    // Never stale by age: only a lock whose process is gone is taken over.
    neu->setStaleLockTime(0);
    bool frei = neu->tryLock(0);
    qint64 pid = 0;
    QString rechner, programm;
    if (!frei && neu->error() == QLockFile::LockFailedError && !neu->getLockInfo(&pid, &rechner, &programm)) {
        // Not a lock a Tastolin wrote: empty, damaged, unreadable or a folder.
        // One being written this very moment is whole a moment later.
        QThread::msleep(100);
        if (!neu->getLockInfo(&pid, &rechner, &programm)) {
            const QFileInfo info(pfad);
            if (info.isDir() && !info.isSymLink()) {
                QDir().rmdir(pfad);  // only when empty: files in it stay
            } else if (!neu->removeStaleLockFile() && !info.isReadable()) {
                // A living Tastolin's lock is always readable, so this one is no lock.
                QFile::remove(pfad);
            }
            frei = neu->tryLock(0);
        }
    }
    if (frei) {
        sperre = std::move(neu);
        return {};
    }
    const QFileInfo ordnerInfo(ordner);
    switch (neu->error()) {
    case QLockFile::LockFailedError:
        // A folder nobody may write to is practice only, whoever's lock lies
        // in it: a dead one cannot be removed there, a living one writes nothing.
        if (!ordnerInfo.isWritable()) break;
        if (neu->getLockInfo(&pid, &rechner, &programm)) {
            if (!rechner.isEmpty() && rechner != QSysInfo::machineHostName()) {
                return {Ordnersperre::FremderRechner,
                        QStringLiteral("Der Programmordner\n„%1“\nwird von Tastolin auf dem Rechner „%2“ benutzt "
                                       "(Prozess %3).\n\nZwei Programme auf einem Ordner würden sich gegenseitig "
                                       "Einstellungen, Statistiken und Bestenlisten überschreiben. Bitte Tastolin "
                                       "auf „%2“ beenden. Läuft es dort sicher nicht mehr, die Sperrdatei\n„%4“\n"
                                       "löschen.")
                            .arg(ordnerName, rechner, QString::number(pid), QDir::toNativeSeparators(pfad))};
            }
            return {Ordnersperre::Belegt, MeldungOrdnerBelegt(ordner)};
        }
        if (QFileInfo(pfad).isDir()) {
            return {Ordnersperre::OrdnerImWeg,
                    QStringLiteral("An der Stelle der Sperrdatei\n„%1“\nsteht ein Ordner mit Dateien darin. "
                                   "Ohne Sperrdatei könnte ein zweites Tastolin dieselben Einstellungen und "
                                   "Statistiken überschreiben.\n\nBitte den Ordner umbenennen oder verschieben "
                                   "und Tastolin neu starten.")
                        .arg(QDir::toNativeSeparators(pfad))};
        }
        break;
    case QLockFile::UnknownError:
        if (DatentraegerVoll(ordner)) {
            return {Ordnersperre::Voll,
                    NurUeben(QStringLiteral("Der Datenträger des Programmordners\n„%1“\nist voll.").arg(ordnerName))};
        }
        break;
    default:
        break;
    }
    if (!ordnerInfo.isWritable() || neu->error() == QLockFile::PermissionError) {
        return {Ordnersperre::NichtBeschreibbar,
                NurUeben(QStringLiteral("Tastolin darf im Programmordner\n„%1“\nnicht schreiben (schreibgeschützt "
                                        "oder ohne Schreibrecht).")
                             .arg(ordnerName))};
    }
    return {Ordnersperre::Unbekannt,
            QStringLiteral("Die Sperrdatei\n„%1“\nlässt sich nicht anlegen; der Grund ist unbekannt.\n\nÜben geht, "
                           "aber ob Einstellungen, Statistiken und Bestenlisten gespeichert werden, ist ungewiss, und "
                           "ein zweites Tastolin auf diesem Ordner würde nicht abgewiesen.")
                .arg(QDir::toNativeSeparators(pfad))};
}

QString MeldungOrdnerBelegt(const QString& ordner) {
    return QStringLiteral("Tastolin läuft bereits mit dem Programmordner\n„%1“.\n\n"
                          "Zwei Programme auf einem Ordner würden sich gegenseitig Einstellungen, Statistiken "
                          "und Bestenlisten überschreiben. Bitte das laufende Tastolin benutzen oder es zuerst "
                          "beenden.")
        .arg(QDir::toNativeSeparators(ordner));
}

}  // namespace tastolin
