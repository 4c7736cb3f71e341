// Text files and the positional settings files.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "kern/Schreiber.h"

namespace tastolin {

// Settings and list files are small; anything above this is damaged.
constexpr qint64 kHoechstensEinstellungsdatei = 1 << 20;

// No reader holds more of a file than this, whatever it asks for.
constexpr qint64 kHoechstensLesen = qint64{256} << 20;

// How reading a file went.
enum class Lesestand { Gut, Fehlt, KeineDatei, Unlesbar, ZuGross };
struct Gelesen {
    Lesestand stand = Lesestand::Fehlt;
    QByteArray inhalt;
    qint64 groesse = -1;  // the file's length when it could be opened
    int fehlernummer = 0;
    bool Gut() const { return stand == Lesestand::Gut; }
};

// The one way a file is opened for reading: only a regular file (a FIFO is
// opened without waiting for a writer and refused, a link to a device is
// refused once open), so no reader hangs or reads without end. -1 when it
// cannot be used; `stand` says why.
int LesedateiOeffnen(const QString& pfad, Lesestand& stand, qint64& groesse, int& fehlernummer);
// A whole regular file of at most `hoechstens` bytes (-1: kHoechstensLesen),
// read in pieces, so memory follows what the file really holds.
Gelesen DateiLesen(const QString& pfad, qint64 hoechstens = -1);
// The last `bytes` bytes of a regular file of any length; `groesse` is its
// whole length.
Gelesen DateiEndeLesen(const QString& pfad, qint64 bytes);
// The first `bytes` bytes of a regular file of any length (a header).
Gelesen DateiAnfangLesen(const QString& pfad, qint64 bytes);
// Why a file could not be read, in German, after its name: "ist keine
// gewöhnliche Datei …". Empty when it was read.
QString Lesefehler(const Gelesen& g, qint64 hoechstens = -1);
// A size limit in words: "1 MB", "16 MB", "900 Bytes".
QString GrenzeText(qint64 bytes);
// True for bytes that are valid UTF-8.
bool IstUtf8(const QByteArray& roh);

// The bytes of a regular file; nothing when missing, unreadable, not a
// regular file (a FIFO would hang) or longer than `hoechstens` (-1: any up
// to kHoechstensLesen).
std::optional<QByteArray> DateiInhalt(const QString& pfad, qint64 hoechstens = -1);
// True when the file exists but is longer than `hoechstens`.
bool DateiZuGross(const QString& pfad, qint64 hoechstens);

// Decodes a text file's bytes as the engine's decoder does: UTF-8 when
// strictly valid, else Windows-1252; a leading byte-order mark is dropped.
QString TextDekodieren(const QByteArray& roh);

// Reads a text file as UTF-8 when valid, else as Windows-1252. Lines split at
// CR LF, LF or CR; a trailing line end gives no extra empty line.
std::optional<QStringList> TextdateiLesen(const QString& pfad, qint64 hoechstens = -1);
std::optional<QString> TextLesen(const QString& pfad, qint64 hoechstens = -1);

// Writes through the one writer (kern/Schreiber): a temporary file in the
// same folder, synced and renamed into place, so a failure (a full disk)
// never leaves a truncated file and the old file stays whole. A symbolic
// link is written through to its target; a new file follows the umask, an
// existing one keeps its permissions; devices, FIFOs and folders are never
// written. False on any failure, with the reason in LetzterSchreibfehler().
bool DateiSchreiben(const QString& pfad, const QByteArray& inhalt);
// Lines joined by CR LF, with a CR LF after the last line.
bool TextdateiSchreiben(const QString& pfad, const QStringList& zeilen);
// Appends lines (CR LF each) with one write to a file opened for appending,
// so lines of two programs appending at once never mix. A partly written
// append is cut off again.
bool ZeilenAnhaengen(const QString& pfad, const QStringList& zeilen);

// Why the last write of this thread failed, in German ("Der Datenträger ist
// voll").
QString LetzterSchreibfehler();


// Removes the writer's temporary files a killed run left in the program
// folder and its direct subfolders. Call only while holding the folder
// (ProgrammordnerSperren): another instance could be writing them.
void TemporaereDateienAufraeumen(const QString& ordner);

// Length of a regular file in bytes, or -1 when it cannot be read or is
// none (a FIFO, a device).
qint64 DateiLaenge(const QString& pfad);

// Positional settings file: one value per line, no keys.
class PositionsLeser {
public:
    // A file over kHoechstensEinstellungsdatei is not read (ZuGross()).
    explicit PositionsLeser(const QString& pfad);
    bool Offen() const { return offen_; }
    bool ZuGross() const { return stand_ == Lesestand::ZuGross; }
    Lesestand Stand() const { return stand_; }
    // Why it was not read, in German (Lesefehler).
    const QString& Grund() const { return grund_; }
    int Zeilenzahl() const { return static_cast<int>(zeilen_.size()); }
    // Goes on at line `zeile` (0-based) after a failed line.
    void WeiterAb(int zeile);
    // Next line as a whole number (blanks around it allowed). False at the
    // first missing or unreadable line; reading stops there for good.
    bool Zahl(int& wert);
    bool Text(QString& wert);
    // 1-based number of the line that failed, 0 while all went well.
    int FehlerZeile() const { return fehler_; }
    int GeleseneZeilen() const { return naechste_; }

private:
    QStringList zeilen_;
    bool offen_ = false;
    Lesestand stand_ = Lesestand::Fehlt;
    QString grund_;
    int naechste_ = 0;
    int fehler_ = 0;
};

class PositionsSchreiber {
public:
    // Numbers get a blank in front of non-negative values.
    void Zahl(int wert);
    void Text(const QString& wert);
    bool Speichern(const QString& pfad) const;  // CR LF line ends
    const QStringList& Zeilen() const { return zeilen_; }

private:
    QStringList zeilen_;
};

}  // namespace tastolin
