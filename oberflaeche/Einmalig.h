// A file read again and again is said to be unreadable once.
#pragma once

#include <QString>

namespace tastolin {

// True the first time in this run a file is asked about (by name and by
// what lies there: another file at the same name counts anew).
bool ErstmalsGemeldet(const QString& pfad);

}  // namespace tastolin
