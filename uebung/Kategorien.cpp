/*
 * A single list, built on the first call and returned to every later call, in menu order.
 */
#include "uebung/Kategorien.h"

namespace tastolin {

const QStringList& Kategorien() {
    static const QStringList l = {"Buchstaben", "Ziffern", "Betriebszeichen", "alles gemischt",
                                  "CW-Abkürzungen", "Q-Gruppen", "Calls"};
    return l;
}

}  // namespace tastolin
