/*
 * Turns parsed statistics entries and per-character counts into Qt Charts on two tab pages,
 * "Verlauf" and "Zeichen". The free functions at the top are pure aggregations: daily and
 * per-period minutes, history points with automatic averaging, lesson lists, and character hit
 * rates and confusions. Diagramme::Fuellen parses the log lines, refreshes the lesson choice and
 * draws the character page. cbLektion_Click redraws the history page for the chosen lesson. Each
 * chart is built fresh and handed to Setzen, which applies theme and colours and replaces the
 * view's previous chart.
 */
#include "koch/Statistikdiagramme.h"

#include <QBuffer>
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>
#include <functional>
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

// The map sums minutes per date and returns them in ascending date order, one pair per distinct
// day.
std::vector<std::pair<QDate, double>> MinutenProTag(const std::vector<Statistikeintrag>& e) {
    std::map<QDate, double> tage;
    for (const auto& x : e) tage[x.datum] += x.minuten;
    return {tage.begin(), tage.end()};
}

// Chooses the finest grouping (days, then weeks, then months) whose number of periods from the
// first to the last date stays within `hoechstens`. Years are the fallback and are never counted.
// For example, with `hoechstens` 10, a span of 54 days fails as days but fits as at most nine
// Monday-started weeks.
std::vector<Zeitraum> MinutenNachZeitraum(const std::vector<Statistikeintrag>& e, int hoechstens) {
    if (e.empty()) return {};
    // Entries may come in any order, so the span is found by scanning all of them.
    QDate von = e.front().datum, bis = von;
    for (const auto& x : e) {
        von = std::min(von, x.datum);
        bis = std::max(bis, x.datum);
    }
    // The start of the period a day falls in, and the period's name.
    struct Einteilung {
        std::function<QDate(QDate)> anfang;
        std::function<QDate(QDate)> naechster;
        std::function<QString(QDate)> name;
    };
    const Einteilung tage{[](QDate d) { return d; }, [](QDate d) { return d.addDays(1); },
                          [](QDate d) { return d.toString(QStringLiteral("dd.MM.")); }};
    // Qt numbers Monday as day 1, so weeks start on Monday. Each week is named by the ISO week
    // number of that Monday.
    const Einteilung wochen{[](QDate d) { return d.addDays(1 - d.dayOfWeek()); },
                            [](QDate d) { return d.addDays(7); },
                            [](QDate d) { return QStringLiteral("KW %1").arg(d.weekNumber()); }};
    const Einteilung monate{[](QDate d) { return QDate(d.year(), d.month(), 1); },
                            [](QDate d) { return d.addMonths(1); },
                            [](QDate d) { return QLocale().toString(d, QStringLiteral("MMM yy")); }};
    const Einteilung jahre{[](QDate d) { return QDate(d.year(), 1, 1); }, [](QDate d) { return d.addYears(1); },
                           [](QDate d) { return QString::number(d.year()); }};
    const auto anzahl = [&](const Einteilung& t) {
        int n = 0;
        // Counting stops at hoechstens+1 periods, so a long span costs no more than the limit.
        for (QDate d = t.anfang(von); d <= bis && n <= hoechstens; d = t.naechster(d)) ++n;
        return n;
    };
    const Einteilung* t = &jahre;
    for (const Einteilung* k : {&tage, &wochen, &monate})
        if (anzahl(*k) <= hoechstens) {
            t = k;
            break;
        }
    std::map<QDate, double> summe;
    // Each entry's minutes go to the start of its period.
    for (const auto& x : e) summe[t->anfang(x.datum)] += x.minuten;
    std::vector<Zeitraum> r;
    // Every period in the span is listed. Periods with no runs get 0 through map default
    // insertion, so the bars show gaps as empty slots.
    for (QDate d = t->anfang(von); d <= bis; d = t->naechster(d)) r.push_back({t->name(d), summe[d]});
    return r;
}

// Picks the averaging level and returns one point per run, day or week. Tempo is a plain mean over
// the runs that have one. The fulfilled percentage is weighted by characters: 90 % of 100
// characters and 60 % of 50 give (9000+3000)/150 = 80 %.
std::vector<Verlaufspunkt> Verlaufspunkte(const std::vector<Statistikeintrag>& e, Mittel& mittel,
                                          std::size_t hoechstens) {
    const auto tag = [](const Statistikeintrag& x) { return x.datum; };
    const auto woche = [](const Statistikeintrag& x) { return x.datum.addDays(1 - x.datum.dayOfWeek()); };
    std::map<QDate, int> tage, wochen;
    for (const auto& x : e) {
        tage[tag(x)] = 1;
        wochen[woche(x)] = 1;
    }
    // Per run when the runs fit within `hoechstens`, else per day when the days fit, else per
    // week.
    mittel = e.size() <= hoechstens ? Mittel::Lauf : tage.size() <= hoechstens ? Mittel::Tag : Mittel::Woche;
    std::vector<Verlaufspunkt> r;
    if (mittel == Mittel::Lauf) {
        for (const auto& x : e) r.push_back({QDateTime(x.datum, x.zeit), x.tempo, x.Erfuellt()});
        return r;
    }
    struct Summe {
        double tempo = 0, tempoN = 0, erfuellt = 0, zeichen = 0;
    };
    std::map<QDate, Summe> s;
    for (const auto& x : e) {
        Summe& a = s[mittel == Mittel::Tag ? tag(x) : woche(x)];
        if (x.tempo) {
            a.tempo += *x.tempo;
            a.tempoN += 1;
        }
        if (const auto p = x.Erfuellt()) {
            a.erfuellt += *p * x.zeichen;
            a.zeichen += x.zeichen;
        }
    }
    for (const auto& [d, a] : s) {
        // An averaged point sits at noon of its day, or of the week's Monday. A value stays empty
        // when no run in the group supplied it.
        Verlaufspunkt v{QDateTime(d, QTime(12, 0)), std::nullopt, std::nullopt};
        if (a.tempoN > 0) v.tempo = a.tempo / a.tempoN;
        if (a.zeichen > 0) v.erfuellt = a.erfuellt / a.zeichen;
        r.push_back(v);
    }
    return r;
}

// Lessons in order of first appearance, each once.
QStringList LektionenIm(const std::vector<Statistikeintrag>& e) {
    QStringList r;
    for (const auto& x : e)
        if (!r.contains(x.lektion)) r << x.lektion;
    return r;
}

// Characters without a hit rate are left out. The tuple sorts by rate ascending (weakest first);
// on a tie the more often sent character comes first, through the negated count, and then the
// lower code point.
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
    // The stable sort keeps the map's character order among equal counts before the list is cut to
    // `hoechstens`.
    std::stable_sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return std::get<2>(a) > std::get<2>(b); });
    if (r.size() > hoechstens) r.resize(hoechstens);
    return r;
}

namespace {

const QString kAlleLektionen = QStringLiteral("alle");

// The internal "°" reads as CH.
QString Text(char32_t c) { return c == U'°' ? QStringLiteral("CH") : QString::fromUcs4(&c, 1); }

// Colours that keep their meaning in light and dark themes.
const QColor kTempoFarbe(0x2f, 0x7f, 0xd8);
const QColor kErfuelltFarbe(0xe0, 0x70, 0x20);
const QColor kLinienFarbe(0x80, 0x80, 0x80);

QFont Klein(const QFont& f, int weniger) {
    QFont k = f;
    // Never below 6 points. This also covers a font whose pointSizeF() is -1 because it is sized
    // in pixels.
    k.setPointSizeF(std::max(6.0, k.pointSizeF() - weniger));
    return k;
}

QChart* NeuesDiagramm(const QString& titel) {
    auto* d = new QChart;
    d->setTitle(titel);
    d->setTitleFont(Klein(d->titleFont(), 1));
    d->legend()->setAlignment(Qt::AlignBottom);
    d->legend()->setFont(Klein(d->legend()->font(), 1));
    d->setMargins(QMargins(2, 2, 2, 2));
    return d;
}

// Labels small enough for the viewer's own size; few value ticks, so that
// none is cut to "…" in a low chart.
void Achse(QAbstractAxis* a) {
    a->setLabelsFont(Klein(a->labelsFont(), 1));
    a->setTitleFont(Klein(a->titleFont(), 1));
    if (auto* v = qobject_cast<QValueAxis*>(a)) v->setTickCount(3);
}

// The colour is stored as a property, not set directly, because Setzen may apply a chart theme
// that would overwrite series colours.
void Faerben(QAbstractSeries* r, const QColor& farbe) { r->setProperty("farbe", farbe); }

// The accessible name depends only on whether the name is "oben".
QChartView* Ansicht(QWidget* eltern, const char* name) {
    auto* v = new QChartView(eltern);
    v->setObjectName(QLatin1String(name));
    v->setAccessibleName(qstrcmp(name, "oben") == 0 ? QStringLiteral("Oberes Diagramm")
                                                     : QStringLiteral("Unteres Diagramm"));
    v->setRenderHint(QPainter::Antialiasing);
    v->setMinimumHeight(180);
    return v;
}

void Setzen(QChartView* v, QChart* d) {
    // The chart follows a dark window theme instead of staying a white box;
    // the series keep their colours (a theme hands out its own).
    if (v->palette().color(QPalette::Window).lightness() < 128) d->setTheme(QChart::ChartThemeDark);
    // Runs after the theme so the stored colours win. Lines get a 2-wide pen, dashed when marked,
    // and bars colour every set.
    for (QAbstractSeries* r : d->series()) {
        const QColor farbe = r->property("farbe").value<QColor>();
        if (!farbe.isValid()) continue;
        if (auto* l = qobject_cast<QLineSeries*>(r)) {
            QPen stift = l->pen();
            stift.setColor(farbe);
            stift.setWidthF(2);
            if (r->property("gestrichelt").toBool()) stift.setStyle(Qt::DashLine);
            l->setPen(stift);
            l->setBrush(farbe);
        } else if (auto* b = qobject_cast<QBarSeries*>(r)) {
            for (QBarSet* satz : b->barSets()) satz->setColor(farbe);
        }
    }
    // The old chart is deleted only after the new one is installed, so the view never holds a
    // deleted chart.
    QChart* alt = v->chart();
    v->setChart(d);
    delete alt;
}

// The line series share one time axis. Tempo uses the left Z/min axis, and the fulfilled
// percentage and the 90 % mark use the right 0–100 axis.
QChart* VerlaufDiagramm(const std::vector<Statistikeintrag>& e, const QString& lektion) {
    Mittel mittel = Mittel::Lauf;
    const auto punkte = Verlaufspunkte(e, mittel);
    QString titel = QStringLiteral("Effektives Tempo und Erfüllt %");
    if (!lektion.isEmpty()) titel += QStringLiteral(" – ") + lektion;
    if (mittel == Mittel::Tag) titel += QStringLiteral(" (Mittel je Tag)");
    if (mittel == Mittel::Woche) titel += QStringLiteral(" (Mittel je Woche)");
    // With no entries, this title replaces the lesson and averaging notes.
    if (e.empty()) titel = QStringLiteral("Noch keine Läufe eingetragen");
    QChart* d = NeuesDiagramm(titel);
    auto* tempo = new QLineSeries;
    tempo->setName(QStringLiteral("eff. Tempo (Z/min)"));
    Faerben(tempo, kTempoFarbe);
    auto* erfuellt = new QLineSeries;
    erfuellt->setName(QStringLiteral("Erfüllt %"));
    Faerben(erfuellt, kErfuelltFarbe);
    // The Koch method's mark: a lesson is learnt at 90 %.
    auto* marke = new QLineSeries;
    marke->setName(QStringLiteral("90 %"));
    Faerben(marke, kLinienFarbe);
    marke->setProperty("gestrichelt", true);
    // The tempo axis reaches at least 10 Z/min, plus 10 % headroom above the fastest point, before
    // nice rounding.
    double hoechstesTempo = 10;
    for (const auto& x : punkte) {
        const double t = static_cast<double>(x.zeit.toMSecsSinceEpoch());
        if (x.tempo) {
            tempo->append(t, *x.tempo);
            hoechstesTempo = std::max(hoechstesTempo, *x.tempo);
        }
        if (x.erfuellt) erfuellt->append(t, *x.erfuellt);
    }
    // Points only where they can be told apart.
    tempo->setPointsVisible(punkte.size() <= 60);
    erfuellt->setPointsVisible(punkte.size() <= 60);
    d->addSeries(tempo);
    d->addSeries(erfuellt);
    d->addSeries(marke);

    auto* zeit = new QDateTimeAxis;
    zeit->setFormat(QStringLiteral("dd.MM.yy"));
    zeit->setTickCount(5);
    if (!punkte.empty()) {
        QDateTime von = punkte.front().zeit, bis = von;
        for (const auto& x : punkte) {
            von = std::min(von, x.zeit);
            bis = std::max(bis, x.zeit);
        }
        // A single point would give a zero-width axis, so the range is widened by one hour.
        if (von == bis) bis = von.addSecs(3600);
        // Within a day or two the ticks tell the time, not one date over and over.
        if (von.secsTo(bis) < 2 * 24 * 3600) {
            zeit->setFormat(QStringLiteral("hh:mm"));
            zeit->setTitleText(von.date() == bis.date() ? von.date().toString(QStringLiteral("dd.MM.yyyy"))
                                                        : von.date().toString(QStringLiteral("dd.MM.")) +
                                                              QStringLiteral("–") +
                                                              bis.date().toString(QStringLiteral("dd.MM.yyyy")));
        }
        zeit->setRange(von, bis);
        // The mark spans exactly the shown time range. With no points it stays empty.
        marke->append(static_cast<double>(von.toMSecsSinceEpoch()), 90);
        marke->append(static_cast<double>(bis.toMSecsSinceEpoch()), 90);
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
    for (QAbstractAxis* a : std::initializer_list<QAbstractAxis*>{zeit, zpm, prozent}) Achse(a);
    zpm->setTickCount(3);
    prozent->setTickCount(3);
    d->addAxis(zeit, Qt::AlignBottom);
    d->addAxis(zpm, Qt::AlignLeft);
    d->addAxis(prozent, Qt::AlignRight);
    tempo->attachAxis(zeit);
    tempo->attachAxis(zpm);
    erfuellt->attachAxis(zeit);
    erfuellt->attachAxis(prozent);
    marke->attachAxis(zeit);
    marke->attachAxis(prozent);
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
    Faerben(reihe, kTempoFarbe);
    auto* x = new QBarCategoryAxis;
    x->append(kategorien);
    auto* y = new QValueAxis;
    y->setTitleText(einheit);
    double groesster = hoechstens;
    for (qreal w : werte) groesster = std::max(groesster, static_cast<double>(w));
    // With a fixed top such as 100 for percentages, the axis ends at the larger of that top and
    // the largest value, without headroom. Without one, it gets 10 % headroom: counts 4 and 2 give
    // 4.4 before rounding. When all values are zero, the top is 1 so the axis is not empty.
    y->setRange(0, groesster > 0 ? groesster * (hoechstens > 0 ? 1.0 : 1.1) : 1);
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%g"));
    Achse(x);
    Achse(y);
    y->setTickCount(3);
    // Rounded again because the tick count changed after the first rounding.
    y->applyNiceNumbers();
    d->addAxis(x, Qt::AlignBottom);
    d->addAxis(y, Qt::AlignLeft);
    reihe->attachAxis(x);
    reihe->attachAxis(y);
    // A single bar set needs no legend.
    d->legend()->hide();
    return d;
}

}  // namespace

// Two chart views of equal stretch, stacked above a button row.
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
    spalte->setContentsMargins(2, 2, 2, 2);
    spalte->setSpacing(2);
    // The row is kept as a member so that Diagramme can insert the lesson choice before the
    // button.
    knopfzeile = new QHBoxLayout;
    knopfzeile->addStretch(1);
    knopfzeile->addWidget(btBild);
    spalte->addLayout(knopfzeile);
}

void Diagrammseite::btBild_Click() {
    DateiDialogOptionen o;
    o.titel = QStringLiteral("Diagramm speichern");
    o.filter = QStringLiteral("PNG-Bilder (*.png)|*.png");
    o.standardErweiterung = QStringLiteral(".png");
    o.dateiname = bildname_;
    o.pfadMussExistieren = true;
    const auto pfad = Dialoge().DateiSpeichern(this, o);
    // Nothing happens when the dialog was cancelled or returned an empty path.
    if (!pfad || pfad->isEmpty()) return;
    // Only the charts, not the button.
    const QPixmap a = oben->grab(), b = unten->grab();
    // The two grabs are stacked into one image. The window colour fills the strip beside a
    // narrower chart.
    QPixmap bild(std::max(a.width(), b.width()), a.height() + b.height());
    bild.fill(palette().color(QPalette::Window));
    {
        // The painter lives in its own block so it has finished before the image is encoded.
        QPainter p(&bild);
        p.drawPixmap(0, 0, a);
        p.drawPixmap(0, a.height(), b);
    }
    QByteArray png;
    QBuffer puffer(&png);
    puffer.open(QIODevice::WriteOnly);
    // The PNG is encoded in memory and written with DateiSchreiben. A failure in either step gives
    // the same warning.
    if (!bild.save(&puffer, "PNG") || !DateiSchreiben(*pfad, png))
        Dialoge().Meldung(this, QStringLiteral("Das Bild „%1“ konnte nicht gespeichert werden.").arg(*pfad),
                          Programmtitel(), Knoepfe::Ok, Symbol::Warnung);
}

// Parented to the window as a QObject. Both pages are added to the given tab widget after its
// existing tabs.
Diagramme::Diagramme(QTabWidget* reiter, QWidget* fenster) : QObject(fenster) {
    verlauf = new Diagrammseite(QStringLiteral("Verlauf.png"), reiter);
    verlauf->setObjectName(QStringLiteral("Verlauf"));
    zeichen = new Diagrammseite(QStringLiteral("Zeichen.png"), reiter);
    zeichen->setObjectName(QStringLiteral("Zeichen"));
    cbLektion = new QComboBox(verlauf);
    cbLektion->setObjectName(QStringLiteral("cbLektion"));
    cbLektion->setToolTip(QStringLiteral("Den Verlauf einer Lektion oder aller Lektionen zeigen"));
    // Index 0, "alle", means no lesson filter.
    cbLektion->addItem(kAlleLektionen);
    auto* lektionText = new QLabel(QStringLiteral("&Lektion:"), verlauf);
    lektionText->setBuddy(cbLektion);
    verlauf->knopfzeile->insertWidget(0, lektionText);
    verlauf->knopfzeile->insertWidget(1, cbLektion);
    connect(cbLektion, &QComboBox::currentIndexChanged, this, [this] { cbLektion_Click(); });
    reiter->addTab(verlauf, QStringLiteral("&Verlauf"));
    reiter->addTab(zeichen, QStringLiteral("Zei&chen"));
}

void Diagramme::Fuellen(const QStringList& zeilen, const Zeichenstatistik& z) {
    eintraege_ = StatistikLesen(zeilen);
    {
        // The lessons of this log; the choice stays while it is there.
        const QString vorher = cbLektion->currentIndex() > 0 ? cbLektion->currentText() : QString();
        // Clearing and refilling would otherwise redraw the history on each index change. Instead,
        // it is drawn once below.
        const QSignalBlocker still(cbLektion);
        cbLektion->clear();
        cbLektion->addItem(kAlleLektionen);
        cbLektion->addItems(LektionenIm(eintraege_));
        const int i = cbLektion->findText(vorher);
        // The previous lesson is chosen again when it is still in the log; otherwise, and for
        // "alle", the choice falls back to index 0.
        cbLektion->setCurrentIndex(i > 0 ? i : 0);
    }
    cbLektion_Click();

    QStringList zeichenListe;
    QList<qreal> quoten;
    for (const auto& [c, q] : TrefferNachZeichen(z)) {
        zeichenListe << Text(c);
        quoten << q;
    }
    // An empty page says where its numbers come from.
    const QString leer = QStringLiteral("Noch keine Zeichen gezählt – dazu „Mitschrift tippen“ ankreuzen");
    // Hit rates against a fixed top of 100 %, weakest characters on the left.
    Setzen(zeichen->oben, Balken(zeichenListe.isEmpty() ? leer
                                                        : QStringLiteral("Richtig aufgenommen je Zeichen (schwächste zuerst)"),
                                 QStringLiteral("Richtig %"), zeichenListe, quoten, 100, QStringLiteral("%")));

    QStringList paare;
    QList<qreal> anzahl;
    // At most ten pairs, shown as "sent→received".
    for (const auto& [c, als, n] : HaeufigsteVerwechslungen(z, 10)) {
        paare << Text(c) + QStringLiteral("→") + Text(als);
        anzahl << static_cast<qreal>(n);
    }
    Setzen(zeichen->unten, Balken(paare.isEmpty() ? QStringLiteral("Keine Verwechslungen gezählt")
                                                  : QStringLiteral("Häufigste Verwechslungen (gesendet → aufgenommen)"),
                                  QStringLiteral("Anzahl"), paare, anzahl, 0, QStringLiteral("Anzahl")));
}

void Diagramme::cbLektion_Click() {
    // Index 0 gives an empty lesson, which keeps every entry.
    const QString lektion = cbLektion->currentIndex() > 0 ? cbLektion->currentText() : QString();
    std::vector<Statistikeintrag> auswahl;
    for (const auto& x : eintraege_)
        if (lektion.isEmpty() || x.lektion == lektion) auswahl.push_back(x);
    Setzen(verlauf->oben, VerlaufDiagramm(auswahl, lektion));

    QStringList namen;
    QList<qreal> minuten;
    // Minutes per period for the same selection, with the period size chosen by
    // MinutenNachZeitraum.
    for (const auto& t : MinutenNachZeitraum(auswahl)) {
        namen << t.name;
        minuten << t.minuten;
    }
    Setzen(verlauf->unten, Balken(QStringLiteral("Übungsminuten"), QStringLiteral("Minuten"), namen, minuten, 0,
                                  QStringLiteral("min")));
}

}  // namespace tastolin
