// A failure inside a practice run, numbered as the run's error box shows it,
// and the reading of the group count that can raise one.
#pragma once

#include <QString>

namespace tastolin {

// Shown as "Fehler # n wurde ausgelöst von ...".
struct Laufzeitfehler {
    int nummer;
    QString beschreibung;
};
[[noreturn]] void FehlerAusloesen(int nummer);

// A whole number typed into a box, else a type-mismatch error (13); out of
// 16 bits an overflow (6).
int GanzzahlLesen(const QString& text);
// The group count of a run: as GanzzahlLesen; groups × 5 beyond 16 bits is
// an overflow (6), fewer than one group an invalid argument (5).
int GruppenLesen(const QString& text);

}  // namespace tastolin
