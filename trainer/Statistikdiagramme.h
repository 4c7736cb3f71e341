// Charts of the statistics viewers: "Verlauf" (effective and set speed and
// "Erfüllt %" per run; practice minutes per day or "Erfüllt %" by SNR) and
// "Zeichen" (share copied right and answer time per character, worst
// first, and the most frequent confusions). Each page can be saved as a PNG
// picture and read as tables.
#pragma once

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <optional>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTabWidget>
#include <QWidget>
#include <QtCharts/QChartView>
#include <tuple>
#include <utility>
#include <vector>

#include "uebung/Statistikauswertung.h"
#include "uebung/Zeichenstatistik.h"

namespace tastolin {

// The numbers behind the charts.
std::vector<std::pair<QDate, double>> MinutenProTag(const std::vector<Statistikeintrag>& e);
// Practice minutes over the whole span of the log, by day, else by week,
// month or year, so that no more than `hoechstens` bars stand side by side
// (years excepted); a period without practice is a bar of zero.
struct Zeitraum {
    QString name;  // "05.12.", "KW 49", "Dez. 26", "2026"
    double minuten = 0;
};
std::vector<Zeitraum> MinutenNachZeitraum(const std::vector<Statistikeintrag>& e, int hoechstens = 14);
// Points of the "Verlauf" chart: every run, or with many runs their means
// per day (per week beyond that); the result weighted by characters.
struct Verlaufspunkt {
    QDateTime zeit;
    std::optional<double> tempo;
    std::optional<double> erfuellt;
    std::optional<double> zeichentempo;  // the set character speed
    std::optional<double> abstand;       // the set letter spacing
};
enum class Mittel { Lauf, Tag, Woche };
std::vector<Verlaufspunkt> Verlaufspunkte(const std::vector<Statistikeintrag>& e, Mittel& mittel,
                                          std::size_t hoechstens = 200);
// "Erfüllt %" by the band noise of the runs: one step per whole dB, lowest
// first, then the runs without noise; empty when no run had noise.
struct Rauschstufe {
    std::optional<int> snrDb;  // nothing: without band noise
    int laeufe = 0;
    qint64 zeichen = 0;
    std::optional<double> erfuellt;  // weighted by characters
};
std::vector<Rauschstufe> ErfuelltNachRauschabstand(const std::vector<Statistikeintrag>& e);
// The lesson fields of the log in the order they first appear.
QStringList LektionenIm(const std::vector<Statistikeintrag>& e);
// Characters with their share copied right, worst first (ties: more sent
// first).
std::vector<std::pair<char32_t, double>> TrefferNachZeichen(const Zeichenstatistik& z);
// (sent, taken for, how often), most frequent first.
std::vector<std::tuple<char32_t, char32_t, qint64>> HaeufigsteVerwechslungen(const Zeichenstatistik& z,
                                                                             std::size_t hoechstens);

// A chart's numbers as text, for a screen reader or a monochrome display.
struct Zahlentabelle {
    QString titel;
    QStringList spalten;
    std::vector<QStringList> zeilen;
};

class Diagrammseite : public QWidget {
    Q_OBJECT
public:
    Diagrammseite(const QString& bildname, QWidget* eltern);
    QChartView* oben = nullptr;
    QChartView* unten = nullptr;
    // The same numbers as tables, shown instead of the charts by btTabelle.
    QTableWidget* tabOben = nullptr;
    QTableWidget* tabUnten = nullptr;
    QStackedWidget* stapel = nullptr;
    QPushButton* btTabelle = nullptr;
    QPushButton* btBild = nullptr;
    QHBoxLayout* knopfzeile = nullptr;  // under the charts, with btBild
    // The page as a PNG file, asked for through the save dialog.
    void btBild_Click();
    void btTabelle_Click();
    // A chart and its table; `platz` is oben or unten.
    void Setzen(QChartView* platz, QChart* diagramm, const Zahlentabelle& tabelle);

private:
    QString bildname_;
    QLabel* lblOben_ = nullptr;
    QLabel* lblUnten_ = nullptr;
};

class Diagramme : public QObject {
    Q_OBJECT
public:
    // Adds the pages "Verlauf" and "Zeichen" to `reiter`.
    Diagramme(QTabWidget* reiter, QWidget* fenster);
    Diagrammseite* verlauf = nullptr;
    Diagrammseite* zeichen = nullptr;
    QComboBox* cbLektion = nullptr;  // "Verlauf": all lessons or one
    QComboBox* cbUnten = nullptr;    // "Verlauf" below: minutes or "Erfüllt %" by SNR
    QString leerText;                // the "Zeichen" page before anything was counted

    // Data lines of the log (damaged ones are skipped) and the trainer's
    // per-character statistics.
    void Fuellen(const QStringList& zeilen, const Zeichenstatistik& z);
    void cbLektion_Click();
    void cbUnten_Click();

private:
    std::vector<Statistikeintrag> eintraege_;
    std::vector<Statistikeintrag> Auswahl() const;
};

}  // namespace tastolin
