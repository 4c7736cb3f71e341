// Practice words shaped like amateur radio callsigns.
#pragma once

#include <QString>
#include <random>

namespace tastolin {

// One word: [foreign prefix "/"] letter [letter or digit] digit, one to
// three letters, [portable suffix]. Digits are 1..9, never 0.
QString RufzeichenWort(std::mt19937_64& zufall);

// `anzahl` words from the program's generator, each followed by a blank.
QString RufzeichenText(int anzahl);

}  // namespace tastolin
