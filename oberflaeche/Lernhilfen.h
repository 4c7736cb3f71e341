// Settings of the learning aids, in a file of their own ("Lernhilfen.ini",
// lines "Schlüssel=Wert") so the positional settings files keep their
// format.
#pragma once

#include <QString>

namespace tastolin {

inline const QString kLernhilfenDatei = QStringLiteral("Lernhilfen.ini");

// The stored value, or `vorgabe` when the file, the key or a readable value
// is missing.
bool LernhilfeLesen(const QString& schluessel, bool vorgabe);
// Sets one key and keeps the other lines. False when it could not be
// written; the user is told as for every settings file.
bool LernhilfeSchreiben(const QString& schluessel, bool wert);

// A whole number from `von` to `bis`; `vorgabe` when it is missing or
// outside. Written as LernhilfeSchreiben writes.
int LernhilfeZahlLesen(const QString& schluessel, int vorgabe, int von, int bis);
bool LernhilfeZahlSchreiben(const QString& schluessel, int wert);

// The Koch course has been begun: its offer was taken, or the Koch trainer
// has logged runs already (a folder brought over from an older version).
// Until then the main window and the Koch trainer offer it.
bool KochKursBegonnen();
// The offer was taken; false when that could not be stored.
bool KochKursBegonnenMerken();

}  // namespace tastolin
