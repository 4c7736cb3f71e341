// High-score lists: one file per category holding the 15 places of the
// three levels side by side, one scrambled line per place.
#pragma once

#include "kern/Dateien.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tastolin {

constexpr int Listenplaetze = 15;
constexpr int Stufenzahl = 3;  // leicht, mittel, schwer

// One place; time 0 marks an empty place.
struct Platz {
    QString name;
    QString datum;
    int zeit = 0;
    bool Leer() const { return zeit == 0; }
    friend bool operator==(const Platz&, const Platz&) = default;
};

using Stufenliste = std::array<Platz, Listenplaetze>;
using Bestenliste = std::array<Stufenliste, Stufenzahl>;

// 0, 1, 2 for "leicht", "mittel", "schwer"; -1 otherwise.
int StufeAusText(const QString& stufe);
const QStringList& Stufentexte();

// The password of the list files: the first line of the optional settings
// file "Bestenliste.ini" in the program folder, else the built-in one.
// Empty, with the reason in `fehler`, when that file is there but cannot be
// read (no regular file, no permission, too big).
QString Kennwort(QString* fehler = nullptr);
QString StandardKennwort();
QString Kennwortdatei();

// Where a category's list is read and written: the program folder.
QString Listendatei(const QString& kategorie);

// Plain line of a place: name;datum;zeit for leicht, mittel, schwer.
QString Listenzeile(const Bestenliste& liste, int zeile);
// The three places of a plain line; nothing when it does not hold nine
// fields with whole-number times.
std::optional<std::array<Platz, Stufenzahl>> PlaetzeAusZeile(const QString& klartext);

// A field as it can be stored: ";" would shift the fields of its line and
// line ends would break it, so they become "," and a blank.
QString Listenfeld(const QString& text);
// The place as the file will hold it: fields cleaned, characters outside
// the code table left out.
Platz PlatzFuerDatei(const Platz& p);
bool PlatzSpeicherbar(const Platz& p);

// How a list file was read: its state and the 1-based lines that held
// something but could not be read.
struct Listenlesung {
    Lesestand stand = Lesestand::Fehlt;
    QString grund;  // Lesefehler
    QList<int> kaputt;
};
// Reads a list file. A missing file, missing lines and damaged lines give
// empty places. `klarzeilen` receives the 15 plain lines ("" where damaged).
Bestenliste ListeLesen(const QString& pfad, const QString& kennwort, QStringList* klarzeilen = nullptr,
                       Listenlesung* lesung = nullptr);
// The 15 stored lines of a list (places cleaned as by PlatzFuerDatei).
QStringList ListeVerschluesseln(const Bestenliste& liste, const QString& kennwort);
// Writes the stored lines, CR LF each, through a temporary file.
bool ListeSchreiben(const QString& pfad, const QStringList& gespeicherteZeilen);

// Places row 15 among rows 0..14 in one pass from the bottom: it climbs
// above empty rows and slower results and stays below equal times.
void BestenlisteEinsortieren(std::array<Platz, Listenplaetze + 1>& zeilen);
// Sorts a result into a level's list; the place it took (0..14), or -1 when
// it is not faster than the 15th of a full list.
int ErgebnisEinsortieren(Stufenliste& liste, const Platz& neu);

// Seconds of the exercise clock "mm:ss"; nothing for "zu lange..." or
// anything else that is not a clock.
std::optional<int> SekundenAusUhr(const QString& uhr);
// Question and title of the name input at the end of an exercise.
QString NamensFrage(int sekunden);
QString NamensFrageTitel();
// Date of a result: "DD.MM.YY".
QString Ergebnisdatum(const QDate& tag);

}  // namespace tastolin
