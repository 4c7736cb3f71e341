// Charts of the statistics viewers: "Verlauf" (effective speed and
// "Erfüllt %" per run, practice minutes per day) and "Zeichen" (share
// copied right per character, worst first, and the most frequent
// confusions). Each page can be saved as a PNG picture.
#pragma once

#include <QDate>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <QtCharts/QChartView>
#include <tuple>
#include <utility>
#include <vector>

#include "koch/Statistikauswertung.h"
#include "koch/Zeichenstatistik.h"

namespace tastolin {

// The numbers behind the charts.
std::vector<std::pair<QDate, double>> MinutenProTag(const std::vector<Statistikeintrag>& e);
// Characters with their share copied right, worst first (ties: more sent
// first).
std::vector<std::pair<char32_t, double>> TrefferNachZeichen(const Zeichenstatistik& z);
// (sent, taken for, how often), most frequent first.
std::vector<std::tuple<char32_t, char32_t, qint64>> HaeufigsteVerwechslungen(const Zeichenstatistik& z,
                                                                             std::size_t hoechstens);

class Diagrammseite : public QWidget {
    Q_OBJECT
public:
    Diagrammseite(const QString& bildname, QWidget* eltern);
    QChartView* oben = nullptr;
    QChartView* unten = nullptr;
    QPushButton* btBild = nullptr;
    // The page as a PNG file, asked for through the save dialog.
    void btBild_Click();

private:
    QString bildname_;
};

class Diagramme : public QObject {
    Q_OBJECT
public:
    // Adds the pages "Verlauf" and "Zeichen" to `reiter`.
    Diagramme(QTabWidget* reiter, QWidget* fenster);
    Diagrammseite* verlauf = nullptr;
    Diagrammseite* zeichen = nullptr;

    // Data lines of the log (damaged ones are skipped) and the trainer's
    // per-character statistics.
    void Fuellen(const QStringList& zeilen, const Zeichenstatistik& z);
};

}  // namespace tastolin
