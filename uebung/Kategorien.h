// The categories of the pair game. Their texts name the high-score list
// files too, so they are spelled exactly as shown to the user.
#pragma once

#include <QStringList>

namespace tastolin {

// In menu order: "Buchstaben", "Ziffern", "Betriebszeichen",
// "alles gemischt", "CW-Abkürzungen", "Q-Gruppen", "Calls".
const QStringList& Kategorien();

}  // namespace tastolin
