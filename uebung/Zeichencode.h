// Scrambling of the high-score list lines: a code table of 167 characters
// turns text into decimal digits, a key from the password is added digit by
// digit, and random fill digits pad the body to whole key blocks.
//
// The code table is a prefix code decided by the first digit:
//   "0", "1"          one-digit codes (2)
//   "20".."84"        two-digit codes (65; "85".."89" unassigned)
//   "900".."999"      three-digit codes (100)
#pragma once

#include <QString>
#include <optional>

namespace tastolin {

// Number of digits of the code that starts with this digit (1, 2 or 3).
int Codelaenge(QChar ersteZiffer);
// All characters of the table, in the order of their codes.
const QString& Codezeichen();
// The code of one character, empty when it is not in the table.
QString CodeVon(QChar c);

// Codes of the characters in order; a character outside the table gives a blank.
QString Zeichencode(const QString& text);
// Reads codes from the left. Nothing for a non-digit, an unassigned code or a
// code cut off at the end.
std::optional<QString> Zeichendecode(const QString& ziffern);

bool NurTabellenzeichen(const QString& text);
// The text without the characters outside the table.
QString Tabellenzeichen(const QString& text);

QString LeerzeichenEntfernen(const QString& s);
// n digits, each uniform in 0..9, from the program's generator.
QString Zufallsziffern(int n);

// Adds (subtracts) the key digit by digit modulo 10, block by block. Nothing
// when the key is empty, a position holds no digit, or the length is not a
// whole number of key blocks.
std::optional<QString> ZiffernAddieren(const QString& p, const QString& k);
std::optional<QString> ZiffernSubtrahieren(const QString& p, const QString& k);

// 8 to 25 characters, all in the table.
bool KennwortGueltig(const QString& kennwort);

// The stored form of a plain line: a reversed three-digit fill count, then
// the scrambled digits, in groups of five each followed by a blank.
// Characters outside the table are left out (callers warn about them).
// Empty for an invalid password.
QString ZeileVerschluesseln(const QString& kennwort, const QString& klartext);
// The plain line, or nothing for an invalid password or a damaged line.
std::optional<QString> ZeileEntschluesseln(const QString& kennwort, const QString& zeile);

}  // namespace tastolin
