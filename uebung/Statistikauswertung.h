// Reading the statistics log back: one entry per readable data line, for
// the next-lesson hint and the charts. Damaged lines are skipped.
#pragma once

#include <QDate>
#include <QTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "uebung/Statistikzeile.h"

namespace tastolin {

struct Statistikeintrag {
    QDate datum;
    QTime zeit;
    double minuten = 0;
    int zeichen = 0;
    std::optional<double> tempo;          // eff. speed, empty when not shown
    std::optional<double> fehlerProzent;  // empty for "n.a."
    QString lektion;                      // field 10 as written ("L05", "ben.")
    std::optional<Solltempo> soll;        // the speed that was set, newer runs only
    std::optional<double> snrDb;          // runs with band noise only
    std::optional<double> Erfuellt() const;
};

// A data line of the log; nothing for a header or damaged line.
std::optional<Statistikeintrag> StatistikzeileLesen(const QString& zeile);
// Every readable data line of a whole file, in order.
std::vector<Statistikeintrag> StatistikLesen(const QStringList& zeilen);

// The readable entries of the log's tail (its last 64 KiB, some six
// hundred runs): enough for the hint, as fast for a log of years as for a
// new one. Nothing when the file is missing or cannot be read.
std::vector<Statistikeintrag> StatistikEndeLesen(const QString& pfad);

// A run long enough to show that a lesson is learnt: the 90 % of the Koch
// method mean minutes of copying, not a few seconds. Two minutes are the
// course's own run, so the run it offers counts.
inline constexpr double kHinweisMinuten = 2;
inline constexpr int kHinweisZeichen = 100;
bool ZaehltFuerHinweis(const Statistikeintrag& e);

// "Bereit für L13" when the last three runs of lesson `lektion` ("L12: …")
// that count for the hint and have a counted result reached 90 % or more;
// else empty. No hint after the last lesson or for "benutzerdefiniert".
QString NaechsteLektionHinweis(const std::vector<Statistikeintrag>& eintraege, const QString& lektion);

}  // namespace tastolin
