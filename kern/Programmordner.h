// The program folder: where settings, statistics, lists and delivered data
// live, how it is chosen and seeded, and its lock against a second instance.
#pragma once

#include <QString>

namespace tastolin {

// The folder where settings, statistics, lists and delivered data live.
QString Programmordner();
// Path of a file or folder below the program folder.
QString ImProgrammordner(const QString& name);
void ProgrammordnerSetzen(const QString& ordner);
// Picks the folder as the program does at start: explicit choice, then
// TASTOLIN_ORDNER, then the executable's folder if writable, else the
// per-user data folder. Seeds a new folder with the delivered data.
QString ProgrammordnerErmitteln(const QString& ausdruecklich = {});
// Copies delivered data (System/, sounds/, lesson folders) from `quelle`
// into `ziel` without overwriting anything that exists.
void DatenAussaeen(const QString& quelle, const QString& ziel);
// Outcome of taking the lock of a program folder.
struct Ordnersperre {
    enum Art {
        Gesperrt,          // ours until the process ends
        Belegt,            // a living Tastolin on this machine holds it
        FremderRechner,    // a Tastolin on another machine holds it
        OrdnerImWeg,       // a folder with files stands where the lock belongs
        NichtBeschreibbar, // read-only or no write permission: practice only
        Voll,              // no room on the disk: practice only
        Unbekannt,         // the lock file cannot be made for another reason
    } art = Gesperrt;
    // What the learner is told; empty when the lock is simply ours.
    QString meldung;
    // The program runs (perhaps without saving) rather than ending.
    bool Starten() const { return art == Gesperrt || art == NichtBeschreibbar || art == Voll || art == Unbekannt; }
};
// Takes the lock of a program folder for this process, so that a second
// Tastolin on the same folder is refused rather than overwriting the first
// one's settings and logs. A lock of a living process is respected; one left
// by a dead process, an empty or damaged one, or an empty folder in its place
// is taken over. Held until the process ends.
Ordnersperre ProgrammordnerSperren(const QString& ordner);
// What a refused second instance is told.
QString MeldungOrdnerBelegt(const QString& ordner);

}  // namespace tastolin
