// The band file beside a window's settings ("Koch_Band.ini"): one
// "name=wert" line per setting. Read and written here; the band panel only
// shows what it holds.
#pragma once

#include <QString>
#include <QStringList>

#include "engine/Bandbedingungen.h"

namespace tastolin {

// The filter widths a panel offers (0: off).
inline constexpr int kBandfilterHz[] = {0, 250, 500, 1000, 2400};

struct Banddatei {
    Bandbedingungen bedingungen;
    bool an = false;
    QString vorgabe;  // the preset's name; empty for none
};

QStringList BanddateiZeilen(const Banddatei& d);
// Reads the lines of a band file. A damaged line keeps its default; values
// no control can show (a hand-edited file) give the defaults altogether.
// `ganz` is false in either case.
Banddatei BanddateiLesen(const QStringList& zeilen, bool& ganz);

// "Koch.ini" → "Koch_Band.ini".
QString BanddateiZu(const QString& einstellungsdatei);

}  // namespace tastolin
