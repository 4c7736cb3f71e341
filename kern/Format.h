// Number and time formats of labels and files.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace tastolin {

// Locale-aware patterns: "#0.00" and "0.00" (two decimals), "0.0" (one),
// "#" and "#0" (whole number).
QString ZahlFormat(double wert, const char* muster);
// Parses a number typed by the user (locale decimal separator or point).
std::optional<double> ZahlLesen(const QString& text);

// Blanks that right-align a value of length laenge in a field of width
// breite: breite − laenge blanks when that is 1 to 23, else none.
QString Leerstellen(int breite, int laenge);

// Adds minutes to a total "h:mm:ss" (hours may pass 24). An unreadable
// total restarts at "00:00:00".
QString ZeitAddieren(const QString& gesamt, double minuten);

// Fixed forms for files and file names, whatever the user's locale.
QString DatumText(const QDateTime& t);        // dd.MM.yyyy
QString ZeitText(const QDateTime& t);         // hh:mm:ss
QString DatumKurzText(const QDateTime& t);    // dd.MM.yy
QString Zeitstempel(const QDateTime& t);      // 05.12.2026_11-22-12

QString GroesseText(quint64 bytes);  // GroesseFormatieren with the locale's separator

}  // namespace tastolin
