#include "uebung/Drill.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <utility>

namespace tastolin {

// Example: 1 × 17.6470575 / 60 × 1000 is 294.1 ms, and the ninefold pause at 100 Zpm is about 1588
// ms.
double PausenlaengeMs(int vielfaches, int zpm) { return vielfaches * 17.6470575 / zpm * 1000.0; }

// Rounds to the nearest millisecond (294.1 gives 294). The floor of 1 keeps a zero or negative
// pause from giving a zero interval.
int IntervallMs(double pauseMs) { return std::max(1, static_cast<int>(std::lrint(pauseMs))); }

// Example: 294.1 × 7 / 3 is 686.2, which gives 686 ms.
int GruppenintervallMs(double pauseMs) { return IntervallMs(pauseMs * 7 / 3); }

int TempoBegrenzen(int zpm) { return std::clamp(zpm, kDrillMinZpm, kDrillMaxZpm); }

// Time left that is already negative counts as zero, so only the pause remains.
int TaktIntervallMs(double pauseMs, double bisEndeMs) { return IntervallMs(pauseMs + std::max(0.0, bisEndeMs)); }

QString TempoAnsage(int vorher, int nachher) {
    // Announces only when the new speed is a multiple of 5. 96 → 95 gives "gesenkt" and 94 → 95
    // gives "erhöht", but 95 → 96 gives nothing.
    if (vorher == nachher || nachher % 5 != 0) return {};
    return QStringLiteral("Tempo auf %1 Zpm %2")
        .arg(nachher)
        .arg(nachher < vorher ? QStringLiteral("gesenkt") : QStringLiteral("erhöht"));
}

Antwortziel AntwortZuordnen(QChar getippt, QChar voriges, QChar aktuelles, std::int64_t bisEndeMs) {
    // With no previous character, or once the new one has finished sounding, every key counts for
    // the current character.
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
    // `r % 10` chooses the decimals. 1 of 3 gives 333, shown as 33,3, while 2 of 2 gives 1000,
    // shown as "100". The decimal sign follows the default locale.
    return QLocale().toString(r / 10.0, 'f', r % 10 ? 1 : 0);
}

void Drilllauf::Beginnen(const Vorgaben& v) {
    *this = Drilllauf{};
    vorgaben_ = v;
    zpm_ = TempoBegrenzen(v.zpm);
}

void Drilllauf::Geben(const QString& zeichen) {
    zeichen_ = zeichen;
    offen_ = true;
    // An empty draw still opens a character for answering, but nothing is added to the given text.
    if (zeichen.isEmpty()) return;
    gegebeneZeichen_ += zeichen;
    // A blank is added after every fifth given character, independent of the groups of judged
    // answers.
    if (++gegebenZaehler_ == 5) {
        gegebeneZeichen_ += QLatin1Char(' ');
        gegebenZaehler_ = 0;
    }
}

Drilllauf::Urteil Drilllauf::Beurteilen(const QString& eingabe, std::optional<double> rauschabstandDb,
                                        std::optional<std::int64_t> antwortMs) {
    Urteil u;
    u.gegeben = zeichen_;
    u.antwort = AntwortZeichen(eingabe);
    offen_ = false;
    // The pause is taken before the speed changes, so the next interval follows the speed at which
    // this character was given.
    const double pause = PauseMs();
    ++beurteilt_;
    // value(0) gives 0 for an empty string, so an empty answer is recorded as character 0.
    const char32_t gegeben = zeichen_.toUcs4().value(0);
    lauf_.Antwort(gegeben, u.antwort.toUcs4().value(0), rauschabstandDb);
    if (antwortMs) lauf_.Antwortzeit(gegeben, *antwortMs);
    u.richtig = !u.antwort.isEmpty() && u.antwort == zeichen_;
    if (u.richtig) ++richtige_;
    // One Zpm up for a right answer and one down for a wrong one, kept within 25..150.
    if (!vorgaben_.tempoKonstant) zpm_ = TempoBegrenzen(zpm_ + (u.richtig ? 1 : -1));
    ++gruppenPosition_;
    u.naechstesIntervallMs =
        vorgaben_.fuenfergruppen && gruppenPosition_ == 5 ? GruppenintervallMs(pause) : IntervallMs(pause);
    if (gruppenPosition_ == 5) {
        gruppenPosition_ = 0;
        ++fertigeGruppen_;
    }
    return u;
}

Zeichenstatistik Drilllauf::ZeichenstatistikNehmen() { return std::exchange(lauf_, Zeichenstatistik{}); }

}  // namespace tastolin
