// Statistics log of the Koch trainers: file format, the step after a run,
// the viewer and the reset. Each trainer passes its own Trainerstatistik.
#pragma once

#include <QDateTime>
#include <QGridLayout>
#include <QPushButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <optional>

#include "common/Plattform.h"

class QTabWidget;

namespace tastolin {

class Diagramme;

struct Trainerstatistik {
    QString datei;         // "Statistik_Koch.txt", in the program folder
    QString fensterTitel;  // caption of the viewer
    QString fehlerTitel;   // title of the error-count question
    int lektionsLaenge;    // characters of the lesson name in field 10
};
const Trainerstatistik& KochStatistik();

// The three header lines.
QStringList StatistikKopf();

// Field 10: the first characters of the lesson, "ben." for
// "benutzerdefiniert".
QString LektionsFeld(const Trainerstatistik& art, const QString& lektion);

struct Statistikwerte {
    QDateTime zeit;
    QString dauerGesamt;    // lblDauerG after this run
    QString zeichenGesamt;  // lblGZei after this run
    double minuten = 0;
    int zeichen = 0;
    QString tempo;   // lblBpM
    QString fehler;  // as typed, or "n.a."
    QString lektion; // field 10 as written
};
// One data line (without line end). Throws Laufzeitfehler 13 for an error
// count that is not a number, 11 for no characters.
QString StatistikZeile(const Statistikwerte& w);

// lblProz: 100 − the error percentage rounded to one decimal, without a
// trailing ",0" ("94", "96,7").
QString ErfuelltText(double fehler, int zeichen);

struct Statistikanzeige {
    QLabel* lblDauerG;
    QLabel* lblGZei;
    QLabel* lblFehler;
    QLabel* lblProz;
};

// After a run with statistics on: adds to the totals, creates the file with
// its header if needed, asks for the error count and appends the line.
// Throws Laufzeitfehler; the totals stay increased then and no line is
// written. A file that cannot be written is reported and the totals go back.
// written. With `gezaehlteFehler` (a checked typed copy) nothing is asked.
void StatistikEintragen(QWidget* fenster, const Trainerstatistik& art, const Statistikanzeige& a, double minuten,
                        int zeichen, const QString& tempo, const QString& lektion,
                        std::optional<int> gezaehlteFehler = std::nullopt);

// The totals, results and statistics buttons under a trainer's text box.
QGridLayout* StatistikRaster(QWidget* fenster, const Statistikanzeige& a, QLabel* lblBpM, QPushButton* btStatistik,
                             QPushButton* btStatistikClear);

// The reset button: asks, zeroes the totals and archives the file under a
// time-stamped name. False when the user said no.
bool StatistikZuruecksetzen(QWidget* fenster, const Trainerstatistik& art, QLabel* lblDauerG, QLabel* lblGZei,
                            const QDateTime& jetzt = QDateTime::currentDateTime());

// The viewer (frmSKoch, frmSKochA, frmSKochB derive from it).
class StatistikFenster : public QWidget {
    Q_OBJECT
public:
    explicit StatistikFenster(const Trainerstatistik& art, QWidget* eltern = nullptr);

    QPlainTextEdit* txtStatistik = nullptr;
    QToolButton* btSpeichern = nullptr;
    QTabWidget* reiter = nullptr;      // "Tabelle", "Verlauf", "Zeichen"
    Diagramme* diagramme = nullptr;

    void Form_Load();
    // When raised again: reloads unless the box holds unsaved edits.
    void Neu_Laden();
    // Saves over the file only when it still holds what was loaded.
    void btSpeichern_Click();
    bool Geladen() const { return geladen_; }
    // The charts from the box's lines and the per-character file.
    void DiagrammeFuellen();

private:
    const Trainerstatistik& art_;
    bool geladen_ = false;
    QByteArray gelesen_;  // the file as loaded or last saved
};

// btStatistik_Click: raises an open viewer, else opens one; a missing file
// is reported and no viewer opens.
template <class Fenster>
Fenster* StatistikZeigen(QWidget* eltern, const Trainerstatistik& art);
bool StatistikdateiFehlt(QWidget* eltern, const Trainerstatistik& art);

template <class Fenster>
Fenster* StatistikZeigen(QWidget* eltern, const Trainerstatistik& art) {
    if (Fenster* f = Fensterverzeichnis::Offen<Fenster>()) {
        f->Neu_Laden();
        f->show();
        f->raise();
        f->activateWindow();
        return f;
    }
    if (StatistikdateiFehlt(eltern, art)) return nullptr;
    return Fensterverzeichnis::Zeigen<Fenster>();
}

class frmSKoch : public StatistikFenster {
    Q_OBJECT
public:
    frmSKoch() : StatistikFenster(KochStatistik()) { setObjectName(QStringLiteral("frmSKoch")); }
};

}  // namespace tastolin
