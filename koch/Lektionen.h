// Koch lessons, the character pool, drawing and grouping. Shared by the
// Koch trainer, trainers A and B and the single-character trainer.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <random>

#include "common/Zufall.h"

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
// "VVVV* " + groups + " +   ".
QString Rahmen(const QString& gruppentext);
// The groups of a framed text (without "VVVV* " and " +   "); an unframed
// text is returned whole.
QString OhneRahmen(const QString& ausgabetext);

}  // namespace tastolin
