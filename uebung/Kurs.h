// The Koch course as a learner goes through it: which lesson, which
// characters are new, how long a run lasts, and whether a run counts
// toward the next lesson and why. No widgets.
#pragma once

#include <QString>
#include <vector>

#include "uebung/Statistikauswertung.h"

namespace tastolin {

inline constexpr int kKursLektionen = 40;
// A course run lasts minutes, not a count of groups: long enough to show a
// lesson learnt, and the default counts.
inline constexpr int kLaufMinutenMindestens = 1;
inline constexpr int kLaufMinutenHoechstens = 5;
inline constexpr int kLaufMinutenVorgabe = 2;
// Three runs in a row with 90 % or more lead to the next lesson.
inline constexpr int kReifeLaeufe = 3;
inline constexpr double kReifeProzent = 90;

// "L07: KMURE SNA" gives 7; 0 for anything else.
int LektionsNummer(const QString& lektion);
// The characters a lesson adds: "KM" for L01, "U" for L02; empty beyond.
QString NeueZeichen(int nummer);
// "Lektion 2 von 40: K M U – neu: U"; empty for no lesson.
QString KursZeile(const QString& lektion);
// What a lesson's new characters sound like before its first run: each
// played ten times, in groups of five.
QString VorstellText(const QString& neu);

// Groups of five for a run of `minuten`, when `gruppen` groups took
// `dauerMs` to play: enough that the run is not shorter.
int GruppenFuerMinuten(int minuten, int gruppen, double dauerMs);

// Where the last run leaves the lesson.
struct Laufurteil {
    bool gezaehlt = false;  // the run counts toward the next lesson
    int reihe = 0;          // counted runs with 90 % or more in a row, latest included (at most 3)
    QString text;           // "Zählt für L03: 2 von 3 Läufen mit mindestens 90 %"
};
// The last entry of `eintraege` judged for lesson `lektion` ("L02: KMU").
// Empty text when the last entry is not of this lesson.
Laufurteil LaufBeurteilen(const std::vector<Statistikeintrag>& eintraege, const QString& lektion);
// The lesson of the newest course run in the log ("L07"); empty when the
// log holds none.
QString LaufendeLektion(const std::vector<Statistikeintrag>& eintraege);
// Before a run: how runs count in this lesson.
QString KursRegel(const QString& lektion);

}  // namespace tastolin
