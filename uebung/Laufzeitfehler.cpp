/*
 * Raises a practice run's numbered error as a thrown Laufzeitfehler, its text taken from a fixed
 * table of numbers, and reads typed numbers that must fit in 16 signed bits.
 */
#include "uebung/Laufzeitfehler.h"

namespace tastolin {

namespace {
QString Beschreibung(int nummer) {
    switch (nummer) {
        case 5: return QStringLiteral("Unzulässiger Prozeduraufruf oder ungültiges Argument");
        case 6: return QStringLiteral("Überlauf");
        case 11: return QStringLiteral("Division durch Null");
        case 13: return QStringLiteral("Typen unverträglich");
        case 75: return QStringLiteral("Fehler beim Zugriff auf Pfad/Datei");
        default: return QStringLiteral("Anwendungs- oder objektdefinierter Fehler");
    }
}
}  // namespace

void FehlerAusloesen(int nummer) { throw Laufzeitfehler{nummer, Beschreibung(nummer)}; }

int GanzzahlLesen(const QString& text) {
    bool ok = false;
    const qlonglong w = text.trimmed().toLongLong(&ok);
    if (!ok) FehlerAusloesen(13);
    if (w < -32768 || w > 32767) FehlerAusloesen(6);
    return static_cast<int>(w);
}

int GruppenLesen(const QString& text) {
    const int gruppen = GanzzahlLesen(text);
    // Checked before the lower bound, so at most 6553 groups pass; "7000" is an overflow (35000),
    // and "0" or "-3" is an invalid argument.
    if (gruppen * 5 > 32767) FehlerAusloesen(6);
    if (gruppen < 1) FehlerAusloesen(5);
    return gruppen;
}

}  // namespace tastolin
