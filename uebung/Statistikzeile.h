// The statistics log of the Koch trainers as text: which file each trainer
// writes, its header and one data line. No widgets: the command-line tool
// and the tests use it as the windows do.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace tastolin {

struct Trainerstatistik {
    QString datei;         // "Statistik_Koch.txt", in the program folder
    QString fensterTitel;  // caption of the viewer
    QString fehlerTitel;   // title of the error-count question
    int lektionsLaenge;    // characters of the lesson name in field 10
};
const Trainerstatistik& KochStatistik();
const Trainerstatistik& StatistikA();
const Trainerstatistik& StatistikB();

// The three header lines.
QStringList StatistikKopf();

// Field 10: the first characters of the lesson, "ben." for
// "benutzerdefiniert".
QString LektionsFeld(const Trainerstatistik& art, const QString& lektion);

// The speed that was set, whatever the run's length: character speed and
// letter spacing (1,0 the normal gap).
struct Solltempo {
    int zpm = 0;
    double abstand = 1.0;
    bool operator==(const Solltempo&) const = default;
};

struct Statistikwerte {
    QDateTime zeit;
    QString dauerGesamt;    // lblDauerG after this run
    QString zeichenGesamt;  // lblGZei after this run
    double minuten = 0;
    int zeichen = 0;
    QString tempo;   // lblBpM
    QString fehler;  // as typed, or "n.a."
    QString lektion; // field 10 as written
    std::optional<Solltempo> soll;  // a field "100 Zpm x1,0" after the lesson
    std::optional<double> snrDb;    // band noise heard: a field "6 dB" after that
};
// The field after the lesson, "100 Zpm x1,0"; nothing for anything else.
QString SolltempoFeld(const Solltempo& s);
std::optional<Solltempo> SolltempoLesen(const QString& feld);
// The field of the band noise, "6 dB"; nothing for anything else.
QString RauschabstandFeld(double snrDb);
std::optional<double> RauschabstandLesen(const QString& feld);

// One data line (without line end). Throws Laufzeitfehler 13 for an error
// count that is not a number, 11 for no characters.
QString StatistikZeile(const Statistikwerte& w);

// lblProz: 100 − the error percentage rounded to one decimal, without a
// trailing ",0" ("94", "96,7").
QString ErfuelltText(double fehler, int zeichen);

// An error count as typed; Laufzeitfehler 13 when it is no number.
double FehlerLesen(const QString& fehler);

}  // namespace tastolin
