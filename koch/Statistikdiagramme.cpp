#include "koch/Statistikdiagramme.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QBarSeries>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <map>

#include "common/Dateien.h"
#include "common/Dialoge.h"

namespace tastolin {

std::vector<std::pair<QDate, double>> MinutenProTag(const std::vector<Statistikeintrag>& e) {
    std::map<QDate, double> tage;
    for (const auto& x : e) tage[x.datum] += x.minuten;
    return {tage.begin(), tage.end()};
}

std::vector<std::pair<char32_t, double>> TrefferNachZeichen(const Zeichenstatistik& z) {
    std::vector<std::tuple<double, qint64, char32_t>> liste;
    for (const auto& [c, w] : z.zeichen)
        if (auto q = w.Trefferquote()) liste.emplace_back(*q, -w.gesendet, c);
    std::sort(liste.begin(), liste.end());
    std::vector<std::pair<char32_t, double>> r;
    for (const auto& [q, n, c] : liste) r.emplace_back(c, q);
    return r;
}

std::vector<std::tuple<char32_t, char32_t, qint64>> HaeufigsteVerwechslungen(const Zeichenstatistik& z,
                                                                             std::size_t hoechstens) {
    std::vector<std::tuple<char32_t, char32_t, qint64>> r;
    for (const auto& [c, w] : z.zeichen)
        for (const auto& [als, n] : w.verwechselt) r.emplace_back(c, als, n);
    std::stable_sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return std::get<2>(a) > std::get<2>(b); });
    if (r.size() > hoechstens) r.resize(hoechstens);
    return r;
}

namespace {

// The internal "°" reads as CH.
QString Text(char32_t c) { return c == U'°' ? QStringLiteral("CH") : QString::fromUcs4(&c, 1); }

QChart* NeuesDiagramm(const QString& titel) {
    auto* d = new QChart;
    d->setTitle(titel);
    d->legend()->setAlignment(Qt::AlignBottom);
    d->setMargins(QMargins(4, 4, 4, 4));
    return d;
}

QChartView* Ansicht(QWidget* eltern, const char* name) {
    auto* v = new QChartView(eltern);
    v->setObjectName(QLatin1String(name));
    v->setRenderHint(QPainter::Antialiasing);
    v->setMinimumHeight(180);
    return v;
}

void Setzen(QChartView* v, QChart* d) {
    // The chart follows a dark window theme instead of staying a white box.
    if (v->palette().color(QPalette::Window).lightness() < 128) d->setTheme(QChart::ChartThemeDark);
    QChart* alt = v->chart();
    v->setChart(d);
    delete alt;
}

QChart* VerlaufDiagramm(const std::vector<Statistikeintrag>& e) {
    QChart* d = NeuesDiagramm(QStringLiteral("Effektives Tempo und Erfüllt %"));
    auto* tempo = new QLineSeries;
    tempo->setName(QStringLiteral("eff. Tempo (Z/min)"));
    auto* erfuellt = new QLineSeries;
    erfuellt->setName(QStringLiteral("Erfüllt %"));
    double hoechstesTempo = 10;
    for (const auto& x : e) {
        const double t = static_cast<double>(QDateTime(x.datum, x.zeit).toMSecsSinceEpoch());
        if (x.tempo) {
            tempo->append(t, *x.tempo);
            hoechstesTempo = std::max(hoechstesTempo, *x.tempo);
        }
        if (const auto p = x.Erfuellt()) erfuellt->append(t, *p);
    }
    tempo->setPointsVisible(true);
    erfuellt->setPointsVisible(true);
    d->addSeries(tempo);
    d->addSeries(erfuellt);

    auto* zeit = new QDateTimeAxis;
    zeit->setFormat(QStringLiteral("dd.MM.yy"));
    zeit->setTitleText(QStringLiteral("Datum"));
    if (!e.empty()) {
        QDateTime von(e.front().datum, e.front().zeit), bis(e.back().datum, e.back().zeit);
        for (const auto& x : e) {
            von = std::min(von, QDateTime(x.datum, x.zeit));
            bis = std::max(bis, QDateTime(x.datum, x.zeit));
        }
        if (von == bis) bis = von.addSecs(3600);
        zeit->setRange(von, bis);
    }
    auto* zpm = new QValueAxis;
    zpm->setTitleText(QStringLiteral("Z/min"));
    zpm->setRange(0, hoechstesTempo * 1.1);
    zpm->applyNiceNumbers();
    zpm->setLabelFormat(QStringLiteral("%g"));
    auto* prozent = new QValueAxis;
    prozent->setTitleText(QStringLiteral("%"));
    prozent->setRange(0, 100);
    prozent->setLabelFormat(QStringLiteral("%g"));
    d->addAxis(zeit, Qt::AlignBottom);
    d->addAxis(zpm, Qt::AlignLeft);
    d->addAxis(prozent, Qt::AlignRight);
    tempo->attachAxis(zeit);
    tempo->attachAxis(zpm);
    erfuellt->attachAxis(zeit);
    erfuellt->attachAxis(prozent);
    return d;
}

// Bars with one category per entry.
QChart* Balken(const QString& titel, const QString& name, const QStringList& kategorien, const QList<qreal>& werte,
               double hoechstens, const QString& einheit) {
    QChart* d = NeuesDiagramm(titel);
    auto* satz = new QBarSet(name);
    satz->append(werte);
    auto* reihe = new QBarSeries;
    reihe->append(satz);
    d->addSeries(reihe);
    auto* x = new QBarCategoryAxis;
    x->append(kategorien);
    // Many dates stand on end instead of being cut short.
    if (kategorien.size() > 8) x->setLabelsAngle(-90);
    auto* y = new QValueAxis;
    y->setTitleText(einheit);
    double groesster = hoechstens;
    for (qreal w : werte) groesster = std::max(groesster, static_cast<double>(w));
    y->setRange(0, groesster > 0 ? groesster * (hoechstens > 0 ? 1.0 : 1.1) : 1);
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%g"));
    d->addAxis(x, Qt::AlignBottom);
    d->addAxis(y, Qt::AlignLeft);
    reihe->attachAxis(x);
    reihe->attachAxis(y);
    d->legend()->hide();
    return d;
}

}  // namespace

Diagrammseite::Diagrammseite(const QString& bildname, QWidget* eltern) : QWidget(eltern), bildname_(bildname) {
    oben = Ansicht(this, "oben");
    unten = Ansicht(this, "unten");
    btBild = new QPushButton(QStringLiteral("Als &PNG speichern"), this);
    btBild->setObjectName(QStringLiteral("btBild"));
    btBild->setToolTip(QStringLiteral("Speichert die Diagramme dieser Seite als Bild"));
    connect(btBild, &QPushButton::clicked, this, [this] { btBild_Click(); });
    auto* spalte = new QVBoxLayout(this);
    spalte->addWidget(oben, 1);
    spalte->addWidget(unten, 1);
    auto* zeile = new QHBoxLayout;
    zeile->addStretch(1);
    zeile->addWidget(btBild);
    spalte->addLayout(zeile);
}

void Diagrammseite::btBild_Click() {
    DateiDialogOptionen o;
    o.titel = QStringLiteral("Diagramm speichern");
    o.filter = QStringLiteral("PNG-Bilder (*.png)|*.png");
    o.standardErweiterung = QStringLiteral(".png");
    o.dateiname = bildname_;
    o.pfadMussExistieren = true;
    const auto pfad = Dialoge().DateiSpeichern(this, o);
    if (!pfad || pfad->isEmpty()) return;
    // Only the charts, not the button.
    const QPixmap a = oben->grab(), b = unten->grab();
    QPixmap bild(std::max(a.width(), b.width()), a.height() + b.height());
    bild.fill(palette().color(QPalette::Window));
    {
        QPainter p(&bild);
        p.drawPixmap(0, 0, a);
        p.drawPixmap(0, a.height(), b);
    }
    QByteArray png;
    QBuffer puffer(&png);
    puffer.open(QIODevice::WriteOnly);
    if (!bild.save(&puffer, "PNG") || !DateiSchreiben(*pfad, png))
        Dialoge().Meldung(this, QStringLiteral("Das Bild „%1“ konnte nicht gespeichert werden.").arg(*pfad),
                          Programmtitel(), Knoepfe::Ok, Symbol::Warnung);
}

Diagramme::Diagramme(QTabWidget* reiter, QWidget* fenster) : QObject(fenster) {
    verlauf = new Diagrammseite(QStringLiteral("Verlauf.png"), reiter);
    verlauf->setObjectName(QStringLiteral("Verlauf"));
    zeichen = new Diagrammseite(QStringLiteral("Zeichen.png"), reiter);
    zeichen->setObjectName(QStringLiteral("Zeichen"));
    reiter->addTab(verlauf, QStringLiteral("&Verlauf"));
    reiter->addTab(zeichen, QStringLiteral("Zei&chen"));
}

void Diagramme::Fuellen(const QStringList& zeilen, const Zeichenstatistik& z) {
    const auto eintraege = StatistikLesen(zeilen);
    Setzen(verlauf->oben, VerlaufDiagramm(eintraege));

    QStringList tage;
    QList<qreal> minuten;
    for (const auto& [tag, m] : MinutenProTag(eintraege)) {
        tage << tag.toString(QStringLiteral("dd.MM.yy"));
        minuten << m;
    }
    Setzen(verlauf->unten, Balken(QStringLiteral("Übungsminuten pro Tag"), QStringLiteral("Minuten"), tage, minuten, 0,
                                  QStringLiteral("min")));

    QStringList zeichenListe;
    QList<qreal> quoten;
    for (const auto& [c, q] : TrefferNachZeichen(z)) {
        zeichenListe << Text(c);
        quoten << q;
    }
    Setzen(zeichen->oben, Balken(QStringLiteral("Richtig aufgenommen je Zeichen (schwächste zuerst)"),
                                 QStringLiteral("Richtig %"), zeichenListe, quoten, 100, QStringLiteral("%")));

    QStringList paare;
    QList<qreal> anzahl;
    for (const auto& [c, als, n] : HaeufigsteVerwechslungen(z, 10)) {
        paare << Text(c) + QStringLiteral("→") + Text(als);
        anzahl << static_cast<qreal>(n);
    }
    Setzen(zeichen->unten, Balken(QStringLiteral("Häufigste Verwechslungen (gesendet → aufgenommen)"),
                                  QStringLiteral("Anzahl"), paare, anzahl, 0, QStringLiteral("Anzahl")));
}

}  // namespace tastolin
