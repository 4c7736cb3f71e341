/*
 * Builds random callsign-shaped practice words. The pieces are taken from one generator in a fixed
 * order of draws, and RufzeichenText joins such words.
 */
#include "uebung/Rufzeichen.h"

#include "uebung/Lektionen.h"

namespace tastolin {

namespace {
// Both bounds are included, so Wurf(z, 1, 2) gives 1 or 2.
int Wurf(std::mt19937_64& z, int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(z); }
QChar Buchstabe(std::mt19937_64& z) { return QChar(u'A' + Wurf(z, 0, 25)); }
// Adds 0..8 to '1', so digits run from 1 to 9.
QChar Ziffer(std::mt19937_64& z) { return QChar(u'1' + Wurf(z, 0, 8)); }
}  // namespace

QString RufzeichenWort(std::mt19937_64& z) {
    // praefix 2 inserts a second character, a letter or a digit with equal chance. With praefix 1
    // and suffix 2 a word looks like K3AB.
    const int praefix = Wurf(z, 1, 2);
    const int suffix = Wurf(z, 1, 3);
    QString wort;
    wort += Buchstabe(z);
    if (praefix == 2) wort += Wurf(z, 0, 1) == 1 ? Buchstabe(z) : Ziffer(z);
    wort += Ziffer(z);
    for (int i = 0; i < suffix; ++i) wort += Buchstabe(z);

    // Six values of 61 carry a portable suffix: about one word in ten.
    switch (Wurf(z, 0, 60)) {
        case 18:
        case 36: wort += QStringLiteral("/M"); break;
        case 6:
        case 30: wort += QStringLiteral("/P"); break;
        case 24: wort += QStringLiteral("/MM"); break;
        case 12: wort += QStringLiteral("/AM"); break;
        default: break;
    }

    // One word in 21 is worked from abroad.
    if (Wurf(z, 0, 20) == 10) {
        QString ausland;
        if (Wurf(z, 0, 1) == 0) {
            ausland += Ziffer(z);
            ausland += Buchstabe(z);
        } else {
            ausland += Buchstabe(z);
            ausland += Wurf(z, 0, 1) == 0 ? Ziffer(z) : Buchstabe(z);
        }
        if (Wurf(z, 0, 1) == 1) ausland += Ziffer(z);
        ausland += QLatin1Char('/');
        wort.prepend(ausland);
    }
    return wort;
}

QString RufzeichenText(int anzahl) {
    QString text;
    // A count of zero or less gives an empty text; otherwise every word, the last one too, is
    // followed by a blank.
    for (int i = 0; i < anzahl; ++i) text += RufzeichenWort(Zufall()) + QLatin1Char(' ');
    return text;
}

}  // namespace tastolin
