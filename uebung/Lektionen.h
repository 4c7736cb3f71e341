// Koch lessons, the character pool, drawing and grouping. Shared by the
// Koch trainer, trainers A and B and the single-character trainer.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <random>

#include "kern/Zufall.h"
#include "uebung/Trainerart.h"

namespace tastolin {

inline const QString kBenutzerdefiniert = QStringLiteral("benutzerdefiniert");

// The 41 characters in the order the lessons add them.
QString Lernfolge();
// "L01: KM" .. "L40: KMURE SNAPT LWI.J Z=FOY ,VG5/ Q92H3 8B?47 C1D60 X".
QStringList KochLektionen();
// The pool of a lesson entry: the text after its first blank (all of it when
// there is none), without blanks. "L05: KMURE S" gives "KMURES".
QString LektionsVorrat(const QString& eintrag);

// `anzahl` characters, each drawn uniformly from `vorrat` with replacement.
QString ZeichenZiehen(const QString& vorrat, int anzahl);
// A blank after every fifth character.
QString Gruppieren(const QString& uebungstext);
// The Koch trainer's frame: "VVVV* " + groups + " +   ".
QString Rahmen(const QString& gruppentext);
// The groups of a framed text (without "VVVV* " and " +   "); an unframed
// text is returned whole.
QString OhneRahmen(const QString& ausgabetext);

// The practice strings of one run and what the text window shows for it.
struct Lauftext {
    QString zeichenvorrat;  // the pool drawn from
    QString uebungstext;    // what is practised, without grouping
    QString gruppentext;    // cut into groups of five
    QString text;           // the text window: the groups in the trainer's frame
    bool gueltig = true;    // false: nothing to practise
};
// How a run draws its characters: `anzahl` of `vorrat`.
using Zeichenziehung = std::function<QString(const QString& vorrat, int anzahl)>;
// `gruppen` groups of five drawn from `vorrat` (evenly unless `ziehen` says
// otherwise), framed as the trainer frames them. Not valid when the pool is
// empty or no group is asked for.
Lauftext GruppenUebung(const Trainerart& art, const QString& vorrat, int gruppen, const Zeichenziehung& ziehen = {});

}  // namespace tastolin
