/*
 * Reads files under an optional size limit, decodes the bytes into text and splits it into lines,
 * and writes files either whole through Zieldatei or by appending in place. Write failures leave
 * their reason with FehlergrundSetzen, which LetzterSchreibfehler hands back as a QString.
 * PositionsLeser loads every line of a settings file in its constructor and then gives the values
 * out in order. PositionsSchreiber collects one line per value until Speichern writes them all at
 * once.
 */
#include "common/Dateien.h"

#include "common/Schreiber.h"
#include "engine/Textdatei.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tastolin {

// A negative hoechstens means no limit. Any non-file, oversized file, open failure or read error
// gives nullopt.
std::optional<QByteArray> DateiInhalt(const QString& pfad, qint64 hoechstens) {
    const QFileInfo info(pfad);
    if (!info.isFile() || (hoechstens >= 0 && info.size() > hoechstens)) return std::nullopt;
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    if (hoechstens < 0) {
        QByteArray roh = f.readAll();
        if (f.error() != QFileDevice::NoError) return std::nullopt;
        return roh;
    }
    // The file may grow after the check: read no more than allowed, first
    // what it held (read(n) allocates all n bytes at once), then in pieces.
    QByteArray roh;
    // Reading one byte past the limit shows whether the file grew beyond it. With limit 100 and 80
    // bytes, the first read asks for 81 and gets 80, the next gets 0. If the file grew to 150, the
    // reads give 81 and then 20, and 101 > 100 returns nullopt.
    qint64 stueckGroesse = info.size() + 1;
    for (;;) {
        const QByteArray stueck = f.read(std::min<qint64>(stueckGroesse, hoechstens + 1 - roh.size()));
        // Reads after the first one take at most 64 KiB at a time.
        stueckGroesse = 64 << 10;
        if (f.error() != QFileDevice::NoError) return std::nullopt;
        if (stueck.isEmpty()) break;
        roh += stueck;
        if (roh.size() > hoechstens) return std::nullopt;
    }
    return roh;
}

bool DateiZuGross(const QString& pfad, qint64 hoechstens) {
    const QFileInfo info(pfad);
    return info.exists() && info.size() > hoechstens;
}

// Delegates to the std::string_view overload and converts its UTF-32 result into a QString.
QString TextDekodieren(const QByteArray& roh) {
    const std::u32string text = TextDekodieren(std::string_view(roh.constData(), static_cast<std::size_t>(roh.size())));
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<QString> TextLesen(const QString& pfad, qint64 hoechstens) {
    const auto roh = DateiInhalt(pfad, hoechstens);
    if (!roh) return std::nullopt;
    return TextDekodieren(*roh);
}

std::optional<QStringList> TextdateiLesen(const QString& pfad, qint64 hoechstens) {
    auto text = TextLesen(pfad, hoechstens);
    if (!text) return std::nullopt;
    QString t = *text;
    // CR LF is replaced first so that it becomes one line break, not two. Lone CRs become LF
    // afterwards.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList zeilen = t.split(QLatin1Char('\n'));
    // An empty file splits into one empty string, which is removed here, so it yields an empty
    // list. Only one trailing empty entry goes, so "a\n\n" keeps "a" and "".
    if (!zeilen.isEmpty() && zeilen.last().isEmpty()) zeilen.removeLast();
    return zeilen;
}

QString LetzterSchreibfehler() { return QString::fromStdString(LetzterFehlergrund()); }

bool DateiSchreiben(const QString& pfad, const QByteArray& inhalt) {
    // The path is encoded with Qt's file-name encoding. Short-circuiting stops at the first step
    // that fails.
    Zieldatei datei(QFile::encodeName(pfad).toStdString());
    return datei.Offen() && datei.Schreiben(inhalt.constData(), static_cast<std::size_t>(inhalt.size())) &&
           datei.Abschliessen();
}

bool TextdateiSchreiben(const QString& pfad, const QStringList& zeilen) {
    QString text;
    for (const QString& z : zeilen) {
        text += z;
        text += QStringLiteral("\r\n");
    }
    return DateiSchreiben(pfad, text.toUtf8());
}

bool ZeilenAnhaengen(const QString& pfad, const QStringList& zeilen) {
    QByteArray neu;
    for (const QString& z : zeilen) neu += z.toUtf8() + "\r\n";
    // Only a regular file is appended to; a FIFO would block, a device
    // would take the lines.
    const QByteArray name = QFile::encodeName(pfad);
    struct stat vorher {};
    // A path that does not exist passes this check, and O_CREAT then creates the file.
    if (::stat(name.constData(), &vorher) == 0 && !S_ISREG(vorher.st_mode)) {
        FehlergrundSetzen("Das Ziel ist keine gewöhnliche Datei; es wird nicht beschrieben.");
        return false;
    }
    // O_NONBLOCK keeps the open from hanging on a FIFO without a reader. The fstat below checks
    // the object that was actually opened, since the path can change after stat.
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        FehlergrundSetzen(Fehlergrund(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        FehlergrundSetzen("Das Ziel ist keine gewöhnliche Datei; es wird nicht beschrieben.");
        return false;
    }
    // One write: the kernel puts it at the end as a whole, whoever else
    // appends at the same moment.
    long w;
    do w = EinmalSchreiben(fd, neu.constData(), static_cast<std::size_t>(neu.size()));
    while (w < 0 && errno == EINTR);
    // A short write counts as a failure and is reported as ENOSPC.
    bool gut = w == neu.size();
    int fehler = w < 0 ? errno : ENOSPC;
    if (gut && ::fsync(fd) != 0) {
        gut = false;
        fehler = errno;
    }
    if (!gut && w > 0) {
        // A torn line is worse than none: cut it off unless someone has
        // appended behind it meanwhile.
        const off_t ende = ::lseek(fd, 0, SEEK_CUR);
        // The file size matching our own end position means nobody appended behind us. A file of
        // 1000 bytes with 30 of our 50 bytes written ends at 1030 and is cut back to 1000.
        if (ende >= w && ::fstat(fd, &st) == 0 && st.st_size == ende) {
            const bool abgeschnitten = ::ftruncate(fd, ende - w) == 0;
            static_cast<void>(abgeschnitten);
        }
    }
    // An error from close is reported only when nothing failed before, so the first reason is
    // kept.
    if (::close(fd) != 0 && gut) {
        gut = false;
        fehler = errno;
    }
    // Success records an empty reason, which clears an older one.
    FehlergrundSetzen(gut ? std::string() : Fehlergrund(fehler));
    return gut;
}

// Cleans the folder and its direct subfolders, one level deep, skipping symbolic links.
void TemporaereDateienAufraeumen(const QString& ordner) {
    AlteTemporaereDateienEntfernen(QFile::encodeName(ordner).toStdString());
    const QDir d(ordner);
    for (const QString& unter : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        AlteTemporaereDateienEntfernen(QFile::encodeName(d.filePath(unter)).toStdString());
}

qint64 DateiLaenge(const QString& pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return f.size();
}

PositionsLeser::PositionsLeser(const QString& pfad) {
    if (auto z = TextdateiLesen(pfad, kHoechstensEinstellungsdatei)) {
        zeilen_ = *z;
        offen_ = true;
    } else {
        fehler_ = 1;
        zuGross_ = DateiZuGross(pfad, kHoechstensEinstellungsdatei);
    }
}

bool PositionsLeser::Text(QString& wert) {
    if (fehler_ != 0) return false;
    // Reading past the end records the 1-based number of the missing line: with 3 lines, the
    // fourth read sets 4.
    if (naechste_ >= zeilen_.size()) {
        fehler_ = naechste_ + 1;
        return false;
    }
    wert = zeilen_[naechste_++];
    return true;
}

bool PositionsLeser::Zahl(int& wert) {
    if (fehler_ != 0) return false;
    if (naechste_ >= zeilen_.size()) {
        fehler_ = naechste_ + 1;
        return false;
    }
    bool ok = false;
    // On failure naechste_ does not advance, so naechste_ + 1 names the bad line itself.
    const int w = zeilen_[naechste_].trimmed().toInt(&ok);
    if (!ok) {
        fehler_ = naechste_ + 1;
        return false;
    }
    ++naechste_;
    wert = w;
    return true;
}

void PositionsSchreiber::Zahl(int wert) {
    // For example, 5 is stored as " 5" and -5 as "-5".
    zeilen_ << (wert >= 0 ? QStringLiteral(" %1").arg(wert) : QString::number(wert));
}

void PositionsSchreiber::Text(const QString& wert) {
    QString w = wert;
    // One value per line: a line break inside a text would shift every
    // later line.
    w.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    zeilen_ << w;
}

bool PositionsSchreiber::Speichern(const QString& pfad) const { return TextdateiSchreiben(pfad, zeilen_); }

}  // namespace tastolin
