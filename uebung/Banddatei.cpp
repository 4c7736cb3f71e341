/*
 * Converts a window's band conditions to and from the "name=wert" lines of the band file.
 * BanddateiZeilen writes every field in one fixed order, with booleans as 1 or 0. BanddateiLesen
 * accepts the lines in any order and skips blank ones. It ignores names it does not know, and when
 * a name repeats, its last value wins. Once every line is read, the whole set is checked together:
 * one value the panel cannot show resets everything except the seed. `ganz` tells the caller
 * whether anything was damaged or reset.
 */
#include "uebung/Banddatei.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace tastolin {

namespace {

// Twelve significant digits in 'g' form, so a value such as 0.1 is written as "0.1" and reads back
// as the same value.
QString Zahl(double d) { return QString::number(d, 'g', 12); }

// A whole number from a hand-edited file; beyond int's range (where a cast
// is undefined) it is -1, which no control shows.
int Ganzzahl(double d) {
    // A NaN also fails both comparisons and gives -1. For the filter, -1 is not in kBandfilterHz,
    // so BanddateiLesen falls back to the defaults.
    return d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max() ? static_cast<int>(d) : -1;
}

}  // namespace

// Only a trailing ".ini" is dropped. "Koch.ini" and "Koch" both give "Koch_Band.ini", but
// "Koch.cfg" gives "Koch.cfg_Band.ini".
QString BanddateiZu(const QString& einstellungsdatei) {
    QString name = einstellungsdatei;
    if (name.endsWith(QLatin1String(".ini"))) name.chop(4);
    return name + QStringLiteral("_Band.ini");
}

// The seed is written as an integer and every other number through Zahl. BanddateiLesen accepts
// these lines in any order.
QStringList BanddateiZeilen(const Banddatei& d) {
    const Bandbedingungen& b = d.bedingungen;
    auto ja = [](bool w) { return w ? QStringLiteral("1") : QStringLiteral("0"); };
    return {QStringLiteral("an=") + ja(d.an),
            QStringLiteral("vorgabe=") + d.vorgabe,
            QStringLiteral("rauschen=") + ja(b.rauschen),
            QStringLiteral("snr=") + Zahl(b.snrDb),
            QStringLiteral("filter=") + QString::number(b.filterHz),
            QStringLiteral("qsb=") + ja(b.qsb),
            QStringLiteral("qsb_hz=") + Zahl(b.qsbDopplerHz),
            QStringLiteral("qsb_tiefe=") + Zahl(b.qsbTiefeProzent),
            QStringLiteral("qrn=") + ja(b.qrn),
            QStringLiteral("qrn_pro_minute=") + Zahl(b.qrnProMinute),
            QStringLiteral("qrm=") + QString::number(b.qrmStationen),
            QStringLiteral("chirp=") + ja(b.chirp),
            QStringLiteral("chirp_hz=") + Zahl(b.chirpHz),
            QStringLiteral("chirp_ms=") + Zahl(b.chirpMs),
            QStringLiteral("klicks=") + ja(b.klicks),
            QStringLiteral("hand=") + ja(b.hand),
            QStringLiteral("hand_prozent=") + Zahl(b.handJitterProzent),
            QStringLiteral("strich=") + Zahl(b.strichVerhaeltnis),
            QStringLiteral("kuerzung=") + Zahl(b.abstandKuerzungProzent),
            QStringLiteral("seed=") + QString::number(b.seed)};
}

// `ganz` starts true and is cleared by a line without a name before "=", by a value that is not a
// finite number, or by the final reset.
Banddatei BanddateiLesen(const QStringList& zeilen, bool& ganz) {
    Bandbedingungen b;
    bool an = false;
    ganz = true;
    QString vorgabe;
    for (const QString& zeile : zeilen) {
        if (zeile.trimmed().isEmpty()) continue;
        const qsizetype gleich = zeile.indexOf(QLatin1Char('='));
        // -1 (no "=") and 0 (an empty name, as in "=5") both count as damage.
        if (gleich <= 0) {
            ganz = false;
            continue;
        }
        const QString name = zeile.left(gleich).trimmed(), wert = zeile.mid(gleich + 1).trimmed();
        bool ok = false;
        // The number is parsed before the name is checked, but "vorgabe" keeps the raw text even
        // when it looks like a number.
        const double d = wert.toDouble(&ok);
        if (name == QLatin1String("vorgabe")) {
            vorgabe = wert;
            continue;
        }
        if (!ok || !std::isfinite(d)) {  // a damaged value keeps its default
            ganz = false;
            continue;
        }
        // Any nonzero number switches a flag on, so "an=2" and "an=-1" are both true.
        const bool ja = d != 0;
        // Unknown names fall through every branch without clearing `ganz`. A seed outside
        // 1..INT_MAX keeps the previous value and is not reported as damage.
        if (name == QLatin1String("an")) an = ja;
        else if (name == QLatin1String("rauschen")) b.rauschen = ja;
        else if (name == QLatin1String("snr")) b.snrDb = d;
        else if (name == QLatin1String("filter")) b.filterHz = Ganzzahl(d);
        else if (name == QLatin1String("qsb")) b.qsb = ja;
        else if (name == QLatin1String("qsb_hz")) b.qsbDopplerHz = d;
        else if (name == QLatin1String("qsb_tiefe")) b.qsbTiefeProzent = d;
        else if (name == QLatin1String("qrn")) b.qrn = ja;
        else if (name == QLatin1String("qrn_pro_minute")) b.qrnProMinute = d;
        else if (name == QLatin1String("qrm")) b.qrmStationen = Ganzzahl(d);
        else if (name == QLatin1String("chirp")) b.chirp = ja;
        else if (name == QLatin1String("chirp_hz")) b.chirpHz = d;
        else if (name == QLatin1String("chirp_ms")) b.chirpMs = d;
        else if (name == QLatin1String("klicks")) b.klicks = ja;
        else if (name == QLatin1String("hand")) b.hand = ja;
        else if (name == QLatin1String("hand_prozent")) b.handJitterProzent = d;
        else if (name == QLatin1String("strich")) b.strichVerhaeltnis = d;
        else if (name == QLatin1String("kuerzung")) b.abstandKuerzungProzent = d;
        else if (name == QLatin1String("seed") && d >= 1 && d <= std::numeric_limits<int>::max())
            b.seed = static_cast<std::uint64_t>(d);
    }
    // Values no control can show (a hand-edited file) give the defaults.
    if (!BandbedingungenPruefen(b).empty() || b.qsbDopplerHz < kQsbLangsamHz || b.qsbDopplerHz > kQsbSchnellHz ||
        b.qrnProMinute < 1 || b.chirpHz < 1 || b.handJitterProzent < 1 ||
        std::find(std::begin(kBandfilterHz), std::end(kBandfilterHz), b.filterHz) == std::end(kBandfilterHz)) {
        // Example: "filter=300" is not an offered width. Every condition goes back to its default
        // except the seed, the band is switched off and the preset name is dropped.
        const std::uint64_t seed = b.seed;
        b = {};
        b.seed = seed;
        an = false;
        vorgabe.clear();
        ganz = false;
    }
    return {b, an, vorgabe};
}

}  // namespace tastolin
