/*
 * Turns a decoded key log and its judgement into a scatter chart and a read-only table. Both go
 * through Zeilen, which pairs each measurement of the judge with the element or gap it refers to,
 * drops measurements whose index is out of range, and sorts the rows by start time. The chart puts
 * each row into one of five point series by kind and adds three flat target lines at 1, 3 and 7
 * dits. The table lists the same rows with target, measured length and deviation, and marks
 * deviations outside the measurement's frame in red.
 */
#include "geben/Gebendiagramm.h"

#include <QChart>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>

#include <QLocale>

namespace tastolin {

namespace {

// Series of the chart, in its legend's order.
enum Reihe { kPunkt, kStrich, kElementluecke, kZeichenluecke, kWortluecke };

// One row of chart and table; m points into the Tasturteil passed in, so rows must not outlive
// that judgement.
struct Zeile {
    double beginn;  // ms
    Reihe reihe;
    QString art;
    QString zeichen;
    const Messung* m;
};

// An out-of-range index gives an empty text; an unreadable character shows its pattern, e.g.
// pattern ".-.." becomes "* (.-..)".
QString ZeichenText(const Dekodiert& d, int index) {
    if (index < 0 || index >= static_cast<int>(d.zeichen.size())) return {};
    const GetastetesZeichen& z = d.zeichen[static_cast<std::size_t>(index)];
    if (!z.Lesbar()) return QStringLiteral("* (") + QString::fromStdString(z.muster) + QLatin1Char(')');
    return QString::fromUcs4(&z.zeichen, 1);
}

Reihe LueckenReihe(Lueckenklasse k) {
    switch (k) {
    case Lueckenklasse::Element: return kElementluecke;
    case Lueckenklasse::Zeichen: return kZeichenluecke;
    case Lueckenklasse::Wort: return kWortluecke;
    }
    // Reached only for a value outside the three enumerators.
    return kElementluecke;
}

QString ReihenName(Reihe r) {
    switch (r) {
    case kPunkt: return QStringLiteral("Punkt");
    case kStrich: return QStringLiteral("Strich");
    case kElementluecke: return QStringLiteral("Elementlücke");
    case kZeichenluecke: return QStringLiteral("Zeichenlücke");
    case kWortluecke: return QStringLiteral("Wortlücke");
    }
    return {};
}

std::vector<Zeile> Zeilen(const Dekodiert& d, const Tasturteil& u) {
    std::vector<Zeile> r;
    for (const Messung& m : u.elemente) {
        if (m.index < 0 || m.index >= static_cast<int>(d.elemente.size())) continue;
        const auto& e = d.elemente[static_cast<std::size_t>(m.index)];
        const Reihe reihe = e.strich ? kStrich : kPunkt;
        r.push_back({e.beginn, reihe, ReihenName(reihe), ZeichenText(d, e.zeichen), &m});
    }
    for (const Messung& m : u.luecken) {
        if (m.index < 0 || m.index >= static_cast<int>(d.luecken.size())) continue;
        const auto& l = d.luecken[static_cast<std::size_t>(m.index)];
        QString z;
        // A gap is labelled with the character of the element before it; without a valid element
        // the label stays empty.
        if (l.vorElement >= 0 && l.vorElement < static_cast<int>(d.elemente.size()))
            z = ZeichenText(d, d.elemente[static_cast<std::size_t>(l.vorElement)].zeichen);
        const Reihe reihe = LueckenReihe(l.art);
        r.push_back({l.beginn, reihe, ReihenName(reihe), z, &m});
    }
    // Elements are pushed before gaps, so the stable sort keeps an element ahead of a gap with the
    // same start time.
    std::stable_sort(r.begin(), r.end(), [](const Zeile& a, const Zeile& b) { return a.beginn < b.beginn; });
    return r;
}

}  // namespace

QChart* UrteilDiagramm(const Dekodiert& d, const Tasturteil& u) {
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Längen in Punkten des eigenen Tempos"));
    auto punkte = [](const QString& name, qreal groesse) {
        auto* s = new QScatterSeries;
        s->setName(name);
        s->setMarkerSize(groesse);
        return s;
    };
    QScatterSeries* serien[] = {punkte(QStringLiteral("Punkte"), 8), punkte(QStringLiteral("Striche"), 8),
                                punkte(QStringLiteral("Elementlücken"), 6), punkte(QStringLiteral("Zeichenlücken"), 6),
                                punkte(QStringLiteral("Wortlücken"), 6)};
    // The x axis spans at least 1 s and the y axis at least 8 dits; y is capped at 16 below, so
    // longer points fall outside the visible range.
    double ende = 1, hoechste = 8;
    for (const Zeile& z : Zeilen(d, u)) {
        // Indexing by Reihe works because the array lists the series in the enum's order.
        serien[z.reihe]->append(z.beginn / 1000.0, z.m->ist);
        ende = std::max(ende, z.beginn / 1000.0);
        hoechste = std::max(hoechste, z.m->ist + 0.5);
    }
    auto* x = new QValueAxis;
    x->setTitleText(QStringLiteral("Zeit (s)"));
    x->setRange(0, ende);
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("Länge (Punkte)"));
    y->setRange(0, std::min(hoechste, 16.0));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (double soll : {1.0, 3.0, 7.0}) {
        auto* l = new QLineSeries;
        l->setName(QStringLiteral("Soll %1").arg(soll));
        l->append(0, soll);
        l->append(ende, soll);
        chart->addSeries(l);
        l->attachAxis(x);
        l->attachAxis(y);
    }
    for (auto* s : serien) {
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    }
    return chart;
}

void UrteilTabelle(QTableWidget* t, const Dekodiert& d, const Tasturteil& u) {
    const std::vector<Zeile> zeilen = Zeilen(d, u);
    // clear() also drops the header labels, so they are set again after it.
    t->clear();
    t->setColumnCount(6);
    t->setHorizontalHeaderLabels({QStringLiteral("Zeit (s)"), QStringLiteral("Art"), QStringLiteral("Zeichen"),
                                  QStringLiteral("Soll"), QStringLiteral("Ist"), QStringLiteral("Abweichung")});
    t->setRowCount(static_cast<int>(zeilen.size()));
    int r = 0;
    for (const Zeile& z : zeilen) {
        const QLocale o;
        const QString texte[] = {o.toString(z.beginn / 1000.0, 'f', 3), z.art, z.zeichen,
                                 o.toString(z.m->soll, 'f', 0), o.toString(z.m->ist, 'f', 2),
                                 (z.m->abweichung > 0 ? QStringLiteral("+") : QString()) +
                                     o.toString(z.m->abweichung, 'f', 0) + QStringLiteral(" %")};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(texte[c]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // Only the deviation column is coloured, and only when the measurement is outside its
            // frame.
            if (c == 5 && !z.m->ImRahmen()) {
                item->setBackground(QColor(255, 128, 128));
                item->setForeground(Qt::black);
            }
            t->setItem(r, c, item);
        }
        ++r;
    }
    t->resizeColumnsToContents();
}

}  // namespace tastolin
