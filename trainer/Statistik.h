// Statistics log of the Koch trainers: file format, the step after a run,
// the viewer and the reset. Each trainer passes its own Trainerstatistik.
#pragma once

#include <QGridLayout>
#include <QPushButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <optional>

#include "oberflaeche/Plattform.h"
#include "uebung/Statistikzeile.h"

class QTabWidget;

namespace tastolin {

class Diagramme;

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
// `soll` (the speed that was set) and `snrDb` go into fields of their own.
void StatistikEintragen(QWidget* fenster, const Trainerstatistik& art, const Statistikanzeige& a, double minuten,
                        int zeichen, const QString& tempo, const QString& lektion,
                        std::optional<int> gezaehlteFehler = std::nullopt,
                        std::optional<double> snrDb = std::nullopt, std::optional<Solltempo> soll = std::nullopt);

// The totals, results and statistics buttons under a trainer's text box.
QGridLayout* StatistikRaster(QWidget* fenster, const Statistikanzeige& a, QLabel* lblBpM, QPushButton* btStatistik,
                             QPushButton* btStatistikClear);

// The reset button: asks, zeroes the totals and archives the log and the
// per-character file under a time-stamped name. False when the user said no.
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
    QLabel* lblOhneProtokoll = nullptr;  // why the table is empty

    void Form_Load();
    // When raised again: reloads unless the box holds unsaved edits.
    void Neu_Laden();
    // Saves over the file only when it still holds what was loaded.
    void btSpeichern_Click();
    bool Geladen() const { return geladen_; }
    // The charts from the box's lines and the per-character file.
    void DiagrammeFuellen();

private:
    // No log file (statistics off): the per-character file is shown on
    // "Zeichen", and the table says why it is empty. False when the log exists.
    bool OhneProtokoll(const QString& pfad);

    const Trainerstatistik& art_;
    bool geladen_ = false;
    QByteArray gelesen_;  // the file as loaded or last saved
    bool kopfFehlt_ = false;  // loaded without its header: kept aside before saving
};

// btStatistik_Click: raises an open viewer, else opens one; a missing log
// is reported and no viewer opens, unless the per-character file exists.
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

// The single-character drill logs no runs: its viewer has the "Zeichen"
// page only, from Zeichen_Einzelzeichen.csv, with the answer times.
class frmSEinzelzeichen : public QWidget {
    Q_OBJECT
public:
    frmSEinzelzeichen();
    QTabWidget* reiter = nullptr;
    Diagramme* diagramme = nullptr;
    // Reads the per-character file again (also when raised).
    void Form_Load();
};
// btStatistik_Click of the single-character trainer.
frmSEinzelzeichen* ZeichenstatistikZeigen();

class frmSKoch : public StatistikFenster {
    Q_OBJECT
public:
    frmSKoch() : StatistikFenster(KochStatistik()) { setObjectName(QStringLiteral("frmSKoch")); }
};

}  // namespace tastolin
