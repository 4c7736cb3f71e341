#include "common/Dateien.h"

#include "engine/Textdatei.h"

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
    qint64 stueckGroesse = info.size() + 1;
    for (;;) {
        const QByteArray stueck = f.read(std::min<qint64>(stueckGroesse, hoechstens + 1 - roh.size()));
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
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList zeilen = t.split(QLatin1Char('\n'));
    if (!zeilen.isEmpty() && zeilen.last().isEmpty()) zeilen.removeLast();
    return zeilen;
}

namespace {

std::atomic<Schreibfunktion> schreibfunktion{nullptr};
thread_local int letzterFehler = 0;

long Schreiben(int fd, const char* p, std::size_t n) {
    if (const Schreibfunktion f = schreibfunktion.load()) return f(fd, p, n);
    return static_cast<long>(::write(fd, p, n));
}

bool AllesSchreiben(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const long w = Schreiben(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = ENOSPC;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Permissions of a new file: 0666 less the umask, read without changing it
// (umask() would change it for every thread for a moment).
mode_t NeueRechte() {
    mode_t maske = 022;
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
        char zeile[256];
        while (std::fgets(zeile, sizeof zeile, f))
            if (std::strncmp(zeile, "Umask:", 6) == 0) {
                maske = static_cast<mode_t>(std::strtol(zeile + 6, nullptr, 8));
                break;
            }
        std::fclose(f);
    }
    return 0666 & ~maske;
}

// The file a path names: the target of a symbolic link (the link stays).
QByteArray Ziel(const QString& pfad) {
    const QFileInfo info(pfad);
    if (info.isSymLink()) {
        const QString ziel = info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
        if (!ziel.isEmpty()) return QFile::encodeName(ziel);
    }
    return QFile::encodeName(pfad);
}

}  // namespace

void SchreibfunktionSetzen(Schreibfunktion f) { schreibfunktion.store(f); }

QString LetzterSchreibfehler() {
    switch (letzterFehler) {
        case 0: return {};
        case ENOSPC: return QStringLiteral("Der Datenträger ist voll.");
        case EDQUOT: return QStringLiteral("Der zugeteilte Speicherplatz ist erschöpft.");
        case EACCES:
        case EPERM: return QStringLiteral("Keine Schreibberechtigung.");
        case EROFS: return QStringLiteral("Der Datenträger ist schreibgeschützt.");
        case ENOENT: return QStringLiteral("Der Ordner existiert nicht.");
        case EFBIG: return QStringLiteral("Die Datei ist zu groß.");
        default: return QStringLiteral("Schreibfehler (%1).").arg(QString::fromLocal8Bit(std::strerror(letzterFehler)));
    }
}

bool DateiSchreiben(const QString& pfad, const QByteArray& inhalt) {
    const QByteArray ziel = Ziel(pfad);
    QByteArray temp = ziel + ".tmpXXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        letzterFehler = errno;
        return false;
    }
    struct stat alt {};
    fchmod(fd, ::stat(ziel.constData(), &alt) == 0 ? (alt.st_mode & 07777) : NeueRechte());
    // fsync before the rename: a full disk shows up here at the latest,
    // while the old file is still in place.
    bool gut = AllesSchreiben(fd, inhalt.constData(), static_cast<std::size_t>(inhalt.size())) && ::fsync(fd) == 0;
    int fehler = errno;
    if (::close(fd) != 0 && gut) {
        gut = false;
        fehler = errno;
    }
    if (gut && std::rename(temp.constData(), ziel.constData()) != 0) {
        gut = false;
        fehler = errno;
    }
    if (!gut) {
        ::unlink(temp.constData());
        letzterFehler = fehler;
        return false;
    }
    letzterFehler = 0;
    return true;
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
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        letzterFehler = errno;
        return false;
    }
    // One write: the kernel puts it at the end as a whole, whoever else
    // appends at the same moment.
    long w;
    do w = Schreiben(fd, neu.constData(), static_cast<std::size_t>(neu.size()));
    while (w < 0 && errno == EINTR);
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
        struct stat st {};
        if (ende >= w && ::fstat(fd, &st) == 0 && st.st_size == ende) {
            const bool abgeschnitten = ::ftruncate(fd, ende - w) == 0;
            static_cast<void>(abgeschnitten);
        }
    }
    if (::close(fd) != 0 && gut) {
        gut = false;
        fehler = errno;
    }
    letzterFehler = gut ? 0 : fehler;
    return gut;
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
