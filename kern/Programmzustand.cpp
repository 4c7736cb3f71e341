/*
 * Holds the one process-wide Programmzustand and a table from window names to openers; registering
 * a name again replaces its opener.
 */
#include "kern/Programmzustand.h"

#include <QHash>

namespace tastolin {

Programmzustand& Zustand() {
    static Programmzustand z;
    return z;
}

namespace {
QHash<QString, std::function<void()>>& oeffner() {
    static QHash<QString, std::function<void()>> o;
    return o;
}
}  // namespace

void FensterOeffnerSetzen(const QString& name, std::function<void()> f) { oeffner()[name] = std::move(f); }

bool FensterOeffnen(const QString& name) {
    auto it = oeffner().find(name);
    // A registered but empty function counts as no window.
    if (it == oeffner().end() || !*it) return false;
    (*it)();
    return true;
}

}  // namespace tastolin
