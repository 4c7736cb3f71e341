// The seven item lists of the pair game, one per category.
#pragma once

#include <QString>
#include <QStringList>

#include "uebung/Kategorien.h"

namespace tastolin {

const QStringList& BuchstabenListe();       // "a".."z"
const QStringList& ZiffernListe();          // "0".."9"
const QStringList& GemischtListe();         // "a".."z", then "0".."9"
const QStringList& BetriebszeichenListe();  // 22 signs
const QStringList& AbkuerzungsListe();      // 218 abbreviations (four on purpose twice)
const QStringList& QGruppenListe();         // 36 Q-groups, lower case
const QStringList& RufzeichenListe();       // 110 callsigns

// The list of a category text; nullptr for a text that names no category.
const QStringList* Vokabelliste(const QString& kategorie);

}  // namespace tastolin
