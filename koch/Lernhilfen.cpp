/*
 * Keeps boolean learning-aid flags as "key=1" or "key=0" lines in a text file in the program
 * folder. Reading falls back to a default, and writing rewrites or appends the key's line.
 */
#include "koch/Lernhilfen.h"

#include "common/Dateien.h"
#include "common/Dialoge.h"
#include "common/Plattform.h"

namespace tastolin {

// A missing or unreadable file gives `vorgabe`. Only the first line beginning with "key=" counts;
// a value other than 1 or 0 on that line also gives `vorgabe`, and later lines are not looked at.
// The '=' in the prefix stops key "A" from matching a line "AB=1".
bool LernhilfeLesen(const QString& schluessel, bool vorgabe) {
    const auto zeilen = TextdateiLesen(ImProgrammordner(kLernhilfenDatei));
    if (!zeilen) return vorgabe;
    const QString anfang = schluessel + QLatin1Char('=');
    for (const QString& z : *zeilen) {
        if (!z.startsWith(anfang)) continue;
        const QString wert = z.mid(anfang.size()).trimmed();
        if (wert == QLatin1String("1")) return true;
        if (wert == QLatin1String("0")) return false;
        return vorgabe;
    }
    return vorgabe;
}

bool LernhilfeSchreiben(const QString& schluessel, bool wert) {
    // A missing file starts an empty list. Every line with the key is overwritten, duplicates
    // included, and the key is appended only when none matched.
    QStringList zeilen = TextdateiLesen(ImProgrammordner(kLernhilfenDatei)).value_or(QStringList{});
    const QString anfang = schluessel + QLatin1Char('=');
    const QString neu = anfang + (wert ? QLatin1Char('1') : QLatin1Char('0'));
    bool gesetzt = false;
    for (QString& z : zeilen) {
        if (z.startsWith(anfang)) {
            z = neu;
            gesetzt = true;
        }
    }
    if (!gesetzt) zeilen << neu;
    return EinstellungsdateiSchreiben(ImProgrammordner(kLernhilfenDatei), zeilen);
}

}  // namespace tastolin
