/*
 * Reads and writes the program's files on POSIX descriptors. The readers go through
 * LesedateiOeffnen, which opens without blocking, keeps only regular files and reports their size
 * at that moment; DateiLesen and DateiEndeLesen then pull the bytes through Auslesen, which grows
 * its buffer as data really arrives and stops one byte past the limit. The text readers decode
 * those bytes and split them into lines, and Lesefehler turns a failed Gelesen into a German
 * reason. Whole files are written through Zieldatei, while ZeilenAnhaengen appends with a single
 * write. PositionsLeser reads one value per line and stops at the first bad line until WeiterAb.
 */
#include "kern/Dateien.h"

#include "kern/Schreiber.h"
#include "engine/Textdatei.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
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

// Both outputs get defined values first, so every failure path leaves groesse at -1; a failed
// fstat leaves fehlernummer at 0.
int LesedateiOeffnen(const QString& pfad, Lesestand& stand, qint64& groesse, int& fehlernummer) {
    groesse = -1;
    fehlernummer = 0;
    const QByteArray name = QFile::encodeName(pfad);
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer; a tape
    // or a line would wait for a carrier.
    int fd;
    do fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        fehlernummer = errno;
        // ENOENT and ENOTDIR mean nothing is at the path, so the result is Fehlt. Any other open
        // error, such as EACCES, gives Unlesbar, and its errno is kept for Lesefehler.
        stand = (errno == ENOENT || errno == ENOTDIR) ? Lesestand::Fehlt : Lesestand::Unlesbar;
        return -1;
    }
    struct stat st {};
    // fstat checks the open descriptor rather than the path, so a link that leads to a device or
    // folder is caught after opening. A failing fstat also counts as KeineDatei.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        stand = Lesestand::KeineDatei;
        return -1;
    }
    // Regular files never block; reads go on as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // This is the size at opening time; Auslesen copes with a file that grows or shrinks
    // afterwards.
    groesse = static_cast<qint64>(st.st_size);
    stand = Lesestand::Gut;
    return fd;
}

namespace {
// Reads from `fd` until the end or more than `hoechstens` bytes: first
// what the file held when opened (and one byte more, to see it grew), then
// in pieces; memory follows what was really read.
Gelesen Auslesen(int fd, qint64 groesse, qint64 hoechstens) {
    Gelesen g;
    g.groesse = groesse;
    g.stand = Lesestand::Gut;
    auto lesen = [&](char* ziel, qint64 n) {
        ssize_t r;
        do r = ::read(fd, ziel, static_cast<std::size_t>(n));
        while (r < 0 && errno == EINTR);
        if (r < 0) g.fehlernummer = errno;
        return static_cast<qint64>(r);
    };
    // The buffer is one byte longer than can be legal. With groesse 1000 and hoechstens 4096 it
    // holds 1001 bytes, so filling all of them shows the file grew.
    g.inhalt.resize(std::min(groesse, hoechstens) + 1);
    qint64 da = 0;
    for (;;) {
        if (da == g.inhalt.size()) {
            // With a full buffer, more than hoechstens bytes prove the file is too big. For
            // example, hoechstens 4096 and a buffer of 4097 that fills completely breaks out here,
            // and the result is ZuGross.
            if (da > hoechstens) break;
            // Grown since it was opened: on in pieces, never past the limit.
            g.inhalt.resize(std::min(da + (qint64{64} << 10), hoechstens + 1));
        }
        const qint64 r = lesen(g.inhalt.data() + da, g.inhalt.size() - da);
        // A read error throws away everything read so far; callers never get a partial file marked
        // Unlesbar.
        if (r < 0) {
            g.stand = Lesestand::Unlesbar;
            g.inhalt = QByteArray();
            return g;
        }
        // A read of 0 bytes marks the end. A file that shrank since opening ends here early, and
        // the truncate below trims the unused room.
        if (r == 0) break;
        da += r;
    }
    if (da > hoechstens) {
        g.stand = Lesestand::ZuGross;
        g.inhalt = QByteArray();
        return g;
    }
    g.inhalt.truncate(da);
    return g;
}
}  // namespace

Gelesen DateiLesen(const QString& pfad, qint64 hoechstens) {
    // A negative or oversized limit becomes kHoechstensLesen, so -1 means the largest allowed.
    if (hoechstens < 0 || hoechstens > kHoechstensLesen) hoechstens = kHoechstensLesen;
    Gelesen g;
    const int fd = LesedateiOeffnen(pfad, g.stand, g.groesse, g.fehlernummer);
    if (fd < 0) return g;
    // The size from fstat rejects a file that is already too long before any byte is read.
    if (g.groesse > hoechstens) {
        ::close(fd);
        g.stand = Lesestand::ZuGross;
        return g;
    }
    Gelesen r = Auslesen(fd, g.groesse, hoechstens);
    ::close(fd);
    return r;
}

Gelesen DateiEndeLesen(const QString& pfad, qint64 bytes) {
    bytes = std::clamp<qint64>(bytes, 0, kHoechstensLesen);
    Gelesen g;
    const int fd = LesedateiOeffnen(pfad, g.stand, g.groesse, g.fehlernummer);
    if (fd < 0) return g;
    // The tail starts at ab. With groesse 10000 and bytes 4096, ab is 5904; a file shorter than
    // bytes is read from 0.
    const qint64 ab = std::max<qint64>(0, g.groesse - bytes);
    if (::lseek(fd, static_cast<off_t>(ab), SEEK_SET) < 0) {
        g.fehlernummer = errno;
        g.stand = Lesestand::Unlesbar;
        ::close(fd);
        return g;
    }
    // Auslesen is given the tail length as the size and bytes as its limit, so anything appended
    // after opening shows up as too much.
    Gelesen r = Auslesen(fd, g.groesse - ab, bytes);
    ::close(fd);
    // Grown meanwhile beyond the tail asked for: what was read still ends
    // where the file ended when opened.
    if (r.stand == Lesestand::ZuGross) r = Gelesen{Lesestand::Unlesbar, {}, g.groesse, EAGAIN};
    // groesse reports the whole file's length, not the tail's length.
    r.groesse = g.groesse;
    return r;
}

QString GrenzeText(qint64 bytes) {
    // A unit is chosen only for exact multiples. For example, 16777216 gives "16 MB", 1572864
    // gives "1536 KB" and 1000 gives "1000 Bytes".
    if (bytes >= (qint64{1} << 20) && bytes % (qint64{1} << 20) == 0)
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    if (bytes >= 1024 && bytes % 1024 == 0) return QStringLiteral("%1 KB").arg(bytes >> 10);
    return QStringLiteral("%1 Bytes").arg(bytes);
}

QString Lesefehler(const Gelesen& g, qint64 hoechstens) {
    // The clamping matches DateiLesen, so the limit in the message is the one that was actually
    // applied.
    if (hoechstens < 0 || hoechstens > kHoechstensLesen) hoechstens = kHoechstensLesen;
    switch (g.stand) {
        case Lesestand::Gut: return {};
        case Lesestand::Fehlt: return QStringLiteral("ist nicht vorhanden");
        case Lesestand::KeineDatei:
            return QStringLiteral("ist keine gewöhnliche Datei (sondern ein Ordner, eine FIFO oder ein Gerät) "
                                  "und wird nicht gelesen");
        case Lesestand::ZuGross:
            return QStringLiteral("ist zu groß (mehr als %1) und wird nicht gelesen").arg(GrenzeText(hoechstens));
        case Lesestand::Unlesbar: break;
    }
    QString grund;
    // Permission errors get a fixed wording; any other nonzero errno uses Fehlergrund. A trailing
    // period is cut because the reason sits inside parentheses.
    if (g.fehlernummer == EACCES || g.fehlernummer == EPERM) grund = QStringLiteral("keine Leseberechtigung");
    else if (g.fehlernummer != 0) grund = QString::fromStdString(Fehlergrund(g.fehlernummer));
    if (grund.endsWith(QLatin1Char('.'))) grund.chop(1);
    return grund.isEmpty() ? QStringLiteral("kann nicht gelesen werden")
                           : QStringLiteral("kann nicht gelesen werden (%1)").arg(grund);
}

bool IstUtf8(const QByteArray& roh) {
    // A Stateless decoder keeps nothing between calls, so a multibyte sequence cut off at the end
    // counts as an error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString t = utf8.decode(roh);
    (void)t;
    return !utf8.hasError();
}

std::optional<QByteArray> DateiInhalt(const QString& pfad, qint64 hoechstens) {
    Gelesen g = DateiLesen(pfad, hoechstens);
    if (!g.Gut()) return std::nullopt;
    return std::move(g.inhalt);
}

bool DateiZuGross(const QString& pfad, qint64 hoechstens) {
    const QFileInfo info(pfad);
    // This checks the path's metadata without opening the file; a missing file gives false.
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
    // CR LF is replaced before a lone CR, so "a\r\nb" gives two lines, not three.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList zeilen = t.split(QLatin1Char('\n'));
    // Only one trailing empty entry is dropped. "a\nb\n" gives two lines, and an empty file gives
    // an empty list.
    if (!zeilen.isEmpty() && zeilen.last().isEmpty()) zeilen.removeLast();
    return zeilen;
}

QString LetzterSchreibfehler() { return QString::fromStdString(LetzterFehlergrund()); }

bool DateiSchreiben(const QString& pfad, const QByteArray& inhalt) {
    Zieldatei datei(QFile::encodeName(pfad).toStdString());
    // Evaluation stops early, so nothing is written to a target that failed to open. Abschliessen
    // runs only after a complete write.
    return datei.Offen() && datei.Schreiben(inhalt.constData(), static_cast<std::size_t>(inhalt.size())) &&
           datei.Abschliessen();
}

bool TextdateiSchreiben(const QString& pfad, const QStringList& zeilen) {
    QString text;
    for (const QString& z : zeilen) {
        text += z;
        // Every line, the last one included, gets CR LF; an empty list writes an empty file.
        text += QStringLiteral("\r\n");
    }
    return DateiSchreiben(pfad, text.toUtf8());
}

bool ZeilenAnhaengen(const QString& pfad, const QStringList& zeilen) {
    QByteArray neu;
    for (const QString& z : zeilen) neu += z.toUtf8() + "\r\n";
    // Links are followed as the writer follows them: never a link another
    // user put into a folder not theirs (a root program would append to
    // whatever it points at).
    std::string grund;
    int nummer = 0;
    const std::string ziel = VerknuepfungenFolgen(QFile::encodeName(pfad).toStdString(), grund, nummer);
    // An empty target means the path was refused. The reason comes from grund, or else from the
    // error number.
    if (ziel.empty()) {
        FehlergrundSetzen(grund.empty() ? Fehlergrund(nummer) : grund);
        return false;
    }
    // Only a regular file is appended to; a FIFO would block, a device
    // would take the lines (and a tape would wind). O_NOFOLLOW: a link
    // swapped in since is refused.
    struct stat vorher {};
    // If lstat fails, for example because the file does not exist yet, the code goes on and
    // O_CREAT makes the file.
    if (::lstat(ziel.c_str(), &vorher) == 0 && !S_ISREG(vorher.st_mode)) {
        FehlergrundSetzen("Das Ziel ist keine gewöhnliche Datei; es wird nicht beschrieben.");
        return false;
    }
    int fd;
    // O_NONBLOCK keeps a FIFO swapped in meanwhile from hanging; it fails with ENXIO when no
    // reader is present. The mode 0666 is narrowed by the umask.
    do fd = ::open(ziel.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        FehlergrundSetzen(errno == ELOOP ? std::string("Das Ziel wurde unterdessen durch eine Verknüpfung ersetzt; es wird nicht beschrieben.")
                                         : errno == ENXIO ? std::string("Das Ziel ist keine gewöhnliche Datei; es wird nicht beschrieben.")
                                                          : Fehlergrund(errno));
        return false;
    }
    struct stat st {};
    // The type is checked again on the descriptor, since the path could have changed between lstat
    // and open.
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
    bool gut = w == neu.size();
    // A short write without an errno is reported as ENOSPC.
    int fehler = w < 0 ? errno : ENOSPC;
    if (gut && ::fsync(fd) != 0) {
        gut = false;
        fehler = errno;
    }
    // This also covers an fsync failure after a complete write: the whole append is cut off. For
    // example, 30 of 50 bytes written leaves the file truncated to ende minus 30.
    if (!gut && w > 0) {
        // A torn line is worse than none: cut it off unless someone has
        // appended behind it meanwhile.
        const off_t ende = ::lseek(fd, 0, SEEK_CUR);
        // The equal size shows that nobody appended after this write, so cutting removes only this
        // program's bytes.
        if (ende >= w && ::fstat(fd, &st) == 0 && st.st_size == ende) {
            const bool abgeschnitten = ::ftruncate(fd, ende - w) == 0;
            static_cast<void>(abgeschnitten);
        }
    }
    // A close error counts only when nothing failed before, so the first errno is the one
    // reported.
    if (::close(fd) != 0 && gut) {
        gut = false;
        fehler = errno;
    }
    // On success the reason is cleared, so LetzterSchreibfehler never shows an earlier failure.
    FehlergrundSetzen(gut ? std::string() : Fehlergrund(fehler));
    return gut;
}

void TemporaereDateienAufraeumen(const QString& ordner) {
    AlteTemporaereDateienEntfernenWennFrei(QFile::encodeName(ordner).toStdString());
    const QDir d(ordner);
    // Only direct subfolders are visited, and links to folders are skipped.
    for (const QString& unter : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        AlteTemporaereDateienEntfernenWennFrei(QFile::encodeName(d.filePath(unter)).toStdString());
}

qint64 DateiLaenge(const QString& pfad) {
    Lesestand stand;
    qint64 groesse;
    int fehler;
    const int fd = LesedateiOeffnen(pfad, stand, groesse, fehler);
    if (fd < 0) return -1;
    ::close(fd);
    return groesse;
}

Gelesen DateiAnfangLesen(const QString& pfad, qint64 bytes) {
    bytes = std::clamp<qint64>(bytes, 0, kHoechstensLesen);
    Gelesen g;
    const int fd = LesedateiOeffnen(pfad, g.stand, g.groesse, g.fehlernummer);
    if (fd < 0) return g;
    // The buffer is sized to min(bytes, groesse), so growth after opening is not read. A file that
    // shrank ends early and is trimmed below.
    g.inhalt.resize(std::min(bytes, g.groesse));
    qint64 da = 0;
    while (da < g.inhalt.size()) {
        const ssize_t n = ::read(fd, g.inhalt.data() + da, static_cast<std::size_t>(g.inhalt.size() - da));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // On a read error the content is dropped; the size stays, and the result is Unlesbar
            // with errno.
            g = Gelesen{Lesestand::Unlesbar, {}, g.groesse, errno};
            break;
        }
        if (n == 0) break;
        da += n;
    }
    ::close(fd);
    if (g.Gut()) g.inhalt.resize(da);
    return g;
}

PositionsLeser::PositionsLeser(const QString& pfad) {
    // On any failure fehler_ is set to 1, so Zahl and Text fail at once. offen_ stays false, so
    // WeiterAb cannot clear the failure.
    const Gelesen g = DateiLesen(pfad, kHoechstensEinstellungsdatei);
    stand_ = g.stand;
    if (g.Gut()) {
        QString t = TextDekodieren(g.inhalt);
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        zeilen_ = t.split(QLatin1Char('\n'));
        if (!zeilen_.isEmpty() && zeilen_.last().isEmpty()) zeilen_.removeLast();
        offen_ = true;
    } else {
        fehler_ = 1;
        grund_ = Lesefehler(g, kHoechstensEinstellungsdatei);
    }
}

void PositionsLeser::WeiterAb(int zeile) {
    if (!offen_) return;
    // The position is clamped to 0 through the line count. At the count itself, the next read
    // fails with fehler_ equal to count plus 1.
    naechste_ = std::clamp(zeile, 0, static_cast<int>(zeilen_.size()));
    fehler_ = 0;
}

bool PositionsLeser::Text(QString& wert) {
    if (fehler_ != 0) return false;
    if (naechste_ >= zeilen_.size()) {
        // fehler_ is 1-based. For example, with 3 lines and naechste_ at 3, it becomes 4.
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
    // Trimming lets " 7" written by PositionsSchreiber read back. On failure naechste_ does not
    // advance, so WeiterAb can resume at this line.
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
    // A non-negative value gets a leading blank: 7 becomes " 7", while -7 stays "-7".
    zeilen_ << (wert >= 0 ? QStringLiteral(" %1").arg(wert) : QString::number(wert));
}

void PositionsSchreiber::Text(const QString& wert) {
    QString w = wert;
    // One value per line: a line break inside a text would shift every
    // later line.
    w.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    zeilen_ << w;
}

// Saving goes through TextdateiSchreiben, so it is atomic and every line ends in CR LF.
bool PositionsSchreiber::Speichern(const QString& pfad) const { return TextdateiSchreiben(pfad, zeilen_); }

}  // namespace tastolin
