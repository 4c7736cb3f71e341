// The three Koch trainers as data: the Koch trainer and trainers A and B
// differ only in what this table holds. No widgets: the command-line tool
// draws and frames its lessons from the same table.
#pragma once

#include <QChar>
#include <QString>

#include "kern/Programmzustand.h"
#include "engine/Morsecode.h"
#include "uebung/Statistikzeile.h"

namespace tastolin {

struct Trainerart {
    // Names and files.
    const char* fenstername;    // "frmKoch", "frmKochA", "frmKochB"
    const char* titel;          // window caption
    const char* ordner;         // lesson folder below the program folder ("" for the 40 Koch lessons)
    const char* einstellungen;  // "Koch.ini", in the program folder
    const char* mitschrift;     // settings name of the typed copy
    const Trainerstatistik& (*statistik)();
    Variante variante;
    bool Programmzustand::*laeuft;  // the trainer's running flag

    // The frame around a practice text, and what reading aloud cuts off
    // its end again (the frame's end and what the trainer takes with it).
    const char* rahmenVorn;    // "VVVV* " / "VVV * "
    const char* rahmenHinten;  // " +   " / "+"
    int vorleseSchnitt;        // 5 / 6 / 2
    QChar null;                // the digit zero of the boxes

    // Captions that differ, with their Alt+letter marks.
    const char* lektionBeschriftung;  // "&Lektionen (nach Koch):" / "&Lektion auswählen"
    const char* gruppenBeschriftung;  // "Anzahl &Gruppen:" / "Anzahl Gr&uppen:"
    const char* clsBeschriftung;      // "C&LS" / "CL&S"

    // Behaviour that differs.
    bool lektionsdateien;       // lessons are the text files of `ordner` (else the 40 Koch lessons)
    bool leertTextfenster;      // a run starts by emptying the text window (CLS)
    bool leertBeiJedemDruck;    // every press of the run button, a stop too, empties the practice strings
    bool lektionWieAngezeigt;   // a lesson is practised as the text window shows it: no frame, no regrouping
    bool ordnerWaehlbar;        // "Übungsordner wählen": another lesson folder
    bool nurTextKnopf;          // "Nur Text ausgeben" in "benutzerdefiniert" mode
    bool naechsteLektionHinweis;// "Bereit für L13" beside the lesson list
    bool ladenSperrt;           // lesson changes and box clicks do nothing while the settings are read
    bool gruppenzahlHeisstBenutzerdefiniert;  // a group count chosen in a lesson switches to "benutzerdefiniert"
    bool sichtbarSofort;        // "Zeichen … sichtbar" hides or shows the text at once, not at the next run
    bool vorlesenLektionstext;  // a lesson is read aloud as its own text, not as the run's text
    bool zeichenAusText;        // a run counts the characters of the text shown (else groups × 5) and
                                // refuses a text without any
    bool speichernBeendetLauf;  // saving closes a run that ended early (else it waits for no running flag)
    bool speichernImProgrammordner;  // the save dialog opens in the program folder
};

const Trainerart& TrainerKoch();
const Trainerart& TrainerA();
const Trainerart& TrainerB();

// The one frame: rahmenVorn + text + rahmenHinten.
QString Rahmen(const Trainerart& art, const QString& text);
// The groups of a framed text as reading aloud takes them back: a text
// starting with "VVVV*" or with the trainer's own frame loses six
// characters in front and `vorleseSchnitt` at the end; any other text is
// returned whole.
QString OhneRahmen(const Trainerart& art, const QString& text);
// Non-blank characters of a played text, less the signs of its frame
// ("VVVV* … +" six, trainer B's own five).
int ZeichenZaehlen(const Trainerart& art, const QString& text);

// What the single-character drill sounds before it starts: "VVVV *     ".
QString Vorspann();

}  // namespace tastolin
