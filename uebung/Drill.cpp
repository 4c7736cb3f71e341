#include "uebung/Drill.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace tastolin {

double PausenlaengeMs(int vielfaches, int zpm) { return vielfaches * 17.6470575 / zpm * 1000.0; }

int IntervallMs(double pauseMs) { return std::max(1, static_cast<int>(std::lrint(pauseMs))); }

int GruppenintervallMs(double pauseMs) { return IntervallMs(pauseMs * 7 / 3); }

int TempoBegrenzen(int zpm) { return std::clamp(zpm, kDrillMinZpm, kDrillMaxZpm); }

int TaktIntervallMs(double pauseMs, double bisEndeMs) { return IntervallMs(pauseMs + std::max(0.0, bisEndeMs)); }

QString TempoAnsage(int vorher, int nachher) {
    if (vorher == nachher || nachher % 5 != 0) return {};
    return QStringLiteral("Tempo auf %1 Zpm %2")
        .arg(nachher)
        .arg(nachher < vorher ? QStringLiteral("gesenkt") : QStringLiteral("erhöht"));
}

Antwortziel AntwortZuordnen(QChar getippt, QChar voriges, QChar aktuelles, std::int64_t bisEndeMs) {
    if (voriges.isNull() || bisEndeMs <= 0) return Antwortziel::Aktuelles;
    const QChar g = getippt.toUpper();
    return g == voriges && g != aktuelles ? Antwortziel::VorigesSpaet : Antwortziel::Aktuelles;
}

QString AntwortZeichen(const QString& eingabe) {
    if (eingabe.isEmpty()) return {};
    // Per character: QString::toUpper would turn "ß" into "SS".
    return QString(eingabe.at(0).toUpper());
}

QString ResultatText(int richtige, int beurteilt) {
    if (beurteilt <= 0) return QStringLiteral("0");
    // Tenths of a percent, halves up: 1 of 3 is 33,3 and 1 of 8 is 12,5.
    const auto r = static_cast<long long>(std::floor(static_cast<double>(richtige) / beurteilt * 1000 + 0.5));
    return QLocale().toString(r / 10.0, 'f', r % 10 ? 1 : 0);
}

}  // namespace tastolin
