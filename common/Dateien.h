// Text files and the positional settings files.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tastolin {

// Reads a text file as UTF-8 when valid, else as Windows-1252. Lines split at
// CR LF, LF or CR; a trailing line end gives no extra empty line.
std::optional<QStringList> TextdateiLesen(const QString& pfad);
std::optional<QString> TextLesen(const QString& pfad);

// Writes to a temporary name in the same folder and renames it into place,
// so a failure never leaves a truncated file. UTF-8.
bool DateiSchreiben(const QString& pfad, const QByteArray& inhalt);
// Lines joined by CR LF, with a CR LF after the last line.
bool TextdateiSchreiben(const QString& pfad, const QStringList& zeilen);
// Appends lines (CR LF each); the file is rewritten through a temporary name.
bool ZeilenAnhaengen(const QString& pfad, const QStringList& zeilen);

// Length of a file in bytes, or -1 when it cannot be read.
qint64 DateiLaenge(const QString& pfad);

// Positional settings file: one value per line, no keys.
class PositionsLeser {
public:
    explicit PositionsLeser(const QString& pfad);
    bool Offen() const { return offen_; }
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
