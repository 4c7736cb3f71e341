// The seven item lists of the pair game. The category texts also name the
// high-score list files, so they are spelled exactly as shown to the user.
#pragma once

#include <QString>
#include <QStringList>

namespace tastolin {

const QStringList& BuchstabenListe();       // "a".."z"
const QStringList& ZiffernListe();          // "0".."9"
const QStringList& GemischtListe();         // "a".."z", then "0".."9"
const QStringList& BetriebszeichenListe();  // 22 signs
const QStringList& AbkuerzungsListe();      // 218 abbreviations (four on purpose twice)
const QStringList& QGruppenListe();         // 36 Q-groups, lower case
const QStringList& RufzeichenListe();       // 110 callsigns

// The category texts in menu order: "Buchstaben", "Ziffern",
// "Betriebszeichen", "alles gemischt", "CW-Abkürzungen", "Q-Gruppen", "Calls".
const QStringList& Kategorien();

// The list of a category text; nullptr for a text that names no category.
const QStringList* Vokabelliste(const QString& kategorie);

}  // namespace tastolin
