/*
 * Turns parsed log entries and per-character counts into Qt Charts, each paired with a
 * Zahlentabelle holding the same numbers for a screen reader. The free functions at the top do the
 * arithmetic: sums per period, averages per run, day or week, character-weighted percentages per
 * noise level, and ranked hit rates and confusions. The functions in the anonymous namespace build
 * a chart and its table from those results; series colours are only stored by Faerben and applied
 * by Einsetzen. Diagrammseite shows two charts, or their two tables, in a stack, and Diagramme
 * owns a Verlauf page and a Zeichen page. Fuellen must run first: it parses the lines into
 * eintraege_, which the lesson and lower-chart combo boxes then filter and redraw from.
 */
#include "trainer/Statistikdiagramme.h"

#include <QBuffer>
#include <QHeaderView>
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
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>
#include <map>

#include "kern/Dateien.h"
#include "oberflaeche/Dialoge.h"

namespace tastolin {

// Sums the minutes per calendar date; std::map yields each date once, in ascending order.
std::vector<std::pair<QDate, double>> MinutenProTag(const std::vector<Statistikeintrag>& e) {
    std::map<QDate, double> tage;
    for (const auto& x : e) tage[x.datum] += x.minuten;
    return {tage.begin(), tage.end()};
}

// Chooses the finest of days, weeks and months whose number of periods from the first to the last
// date stays within hoechstens, falling back to years. It returns every period in that span,
// including empty ones with 0 minutes.
std::vector<Zeitraum> MinutenNachZeitraum(const std::vector<Statistikeintrag>& e, int hoechstens) {
    if (e.empty()) return {};
    QDate von = e.front().datum, bis = von;
    for (const auto& x : e) {
        von = std::min(von, x.datum);
        bis = std::max(bis, x.datum);
    }
    // The start of the period a day falls in, and the period's name.
    struct Einteilung {
        // anfang maps a date to the first day of its period, naechster steps one period on, and
        // name labels the period.
        std::function<QDate(QDate)> anfang;
        std::function<QDate(QDate)> naechster;
        std::function<QString(QDate)> name;
    };
    const Einteilung tage{[](QDate d) { return d; }, [](QDate d) { return d.addDays(1); },
                          [](QDate d) { return d.toString(QStringLiteral("dd.MM.")); }};
    // dayOfWeek is 1 for Monday, so weeks start on Monday; the name uses the ISO week number.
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
        // Counting stops once n passes hoechstens, so a long span is never walked day by day to
        // its end.
        for (QDate d = t.anfang(von); d <= bis && n <= hoechstens; d = t.naechster(d)) ++n;
        return n;
    };
    const Einteilung* t = &jahre;
    // For example, with hoechstens 12 and entries spanning 74 days from a Monday, days give 74
    // periods and weeks 11, so weeks are chosen.
    for (const Einteilung* k : {&tage, &wochen, &monate})
        if (anzahl(*k) <= hoechstens) {
            t = k;
            break;
        }
    std::map<QDate, double> summe;
    // Each run's minutes go to the first day of its period; operator[] on summe below yields 0 for
    // periods without runs.
    for (const auto& x : e) summe[t->anfang(x.datum)] += x.minuten;
    std::vector<Zeitraum> r;
    for (QDate d = t->anfang(von); d <= bis; d = t->naechster(d)) r.push_back({t->name(d), summe[d]});
    return r;
}

// Picks the coarsest averaging needed to stay within hoechstens points. Single runs are used if
// there are at most that many, else one point per day if the distinct days fit, else one point per
// week with no further limit.
std::vector<Verlaufspunkt> Verlaufspunkte(const std::vector<Statistikeintrag>& e, Mittel& mittel,
                                          std::size_t hoechstens) {
    const auto tag = [](const Statistikeintrag& x) { return x.datum; };
    const auto woche = [](const Statistikeintrag& x) { return x.datum.addDays(1 - x.datum.dayOfWeek()); };
    // Only the keys are used: the maps serve as sets of distinct days and weeks.
    std::map<QDate, int> tage, wochen;
    for (const auto& x : e) {
        tage[tag(x)] = 1;
        wochen[woche(x)] = 1;
    }
    mittel = e.size() <= hoechstens ? Mittel::Lauf : tage.size() <= hoechstens ? Mittel::Tag : Mittel::Woche;
    std::vector<Verlaufspunkt> r;
    if (mittel == Mittel::Lauf) {
        for (const auto& x : e) {
            // Per run, the tempo and percentage are taken as they are, and the set speed and
            // spacing only when the run recorded them.
            Verlaufspunkt v{QDateTime(x.datum, x.zeit), x.tempo, x.Erfuellt(), std::nullopt, std::nullopt};
            if (x.soll) {
                v.zeichentempo = x.soll->zpm;
                v.abstand = x.soll->abstand;
            }
            r.push_back(v);
        }
        return r;
    }
    struct Summe {
        double tempo = 0, tempoN = 0, erfuellt = 0, zeichen = 0, soll = 0, abstand = 0, sollN = 0;
    };
    std::map<QDate, Summe> s;
    for (const auto& x : e) {
        // Runs are averaged per day, or per week starting on Monday.
        Summe& a = s[mittel == Mittel::Tag ? tag(x) : woche(x)];
        // Tempo is a plain mean over the runs that have one.
        if (x.tempo) {
            a.tempo += *x.tempo;
            a.tempoN += 1;
        }
        if (const auto p = x.Erfuellt()) {
            // The percentage is weighted by characters: 90 % on 100 characters and 60 % on 50
            // characters give (9000 + 3000) / 150 = 80 %.
            a.erfuellt += *p * x.zeichen;
            a.zeichen += x.zeichen;
        }
        if (x.soll) {
            a.soll += x.soll->zpm;
            a.abstand += x.soll->abstand;
            a.sollN += 1;
        }
    }
    for (const auto& [d, a] : s) {
        // Each averaged point is placed at noon of its day, or of its week's Monday.
        Verlaufspunkt v{QDateTime(d, QTime(12, 0)), std::nullopt, std::nullopt, std::nullopt, std::nullopt};
        // A field with no contributing run stays empty instead of becoming 0.
        if (a.tempoN > 0) v.tempo = a.tempo / a.tempoN;
        if (a.zeichen > 0) v.erfuellt = a.erfuellt / a.zeichen;
        if (a.sollN > 0) {
            v.zeichentempo = a.soll / a.sollN;
            v.abstand = a.abstand / a.sollN;
        }
        r.push_back(v);
    }
    return r;
}

// Groups runs by noise level in whole decibels and reports each level's run count, characters and
// character-weighted percentage.
std::vector<Rauschstufe> ErfuelltNachRauschabstand(const std::vector<Statistikeintrag>& e) {
    struct Summe {
        int laeufe = 0;
        qint64 zeichen = 0;
        double erfuellt = 0;
    };
    std::map<int, Summe> mit;
    Summe ohne;
    for (const auto& x : e) {
        // A hand-edited absurd value stays a number of its own.
        Summe& a = x.snrDb ? mit[static_cast<int>(std::lround(std::clamp(*x.snrDb, -999.0, 999.0)))] : ohne;
        ++a.laeufe;
        if (const auto p = x.Erfuellt()) {
            a.erfuellt += *p * x.zeichen;
            a.zeichen += x.zeichen;
        }
    }
    std::vector<Rauschstufe> r;
    // With no noise level at all, the list stays empty even when there are runs without noise, so
    // the chart shows its hint instead of a single bar.
    if (mit.empty()) return r;
    const auto stufe = [](std::optional<int> db, const Summe& a) {
        Rauschstufe s{db, a.laeufe, a.zeichen, std::nullopt};
        if (a.zeichen > 0) s.erfuellt = a.erfuellt / static_cast<double>(a.zeichen);
        return s;
    };
    for (const auto& [db, a] : mit) r.push_back(stufe(db, a));
    // Runs without noise come after the levels, which the map keeps in ascending dB order.
    if (ohne.laeufe > 0) r.push_back(stufe(std::nullopt, ohne));
    return r;
}

// Each lesson appears once, in the order of its first appearance in the log.
QStringList LektionenIm(const std::vector<Statistikeintrag>& e) {
    QStringList r;
    for (const auto& x : e)
        if (!r.contains(x.lektion)) r << x.lektion;
    return r;
}

// Sorts ascending by hit rate, so the weakest characters come first. Among equal rates, the
// character sent more often comes first because its count is negated; after that, the character
// code decides. Characters without a rate are left out.
std::vector<std::pair<char32_t, double>> TrefferNachZeichen(const Zeichenstatistik& z) {
    std::vector<std::tuple<double, qint64, char32_t>> liste;
    for (const auto& [c, w] : z.zeichen)
        if (auto q = w.Trefferquote()) liste.emplace_back(*q, -w.gesendet, c);
    std::sort(liste.begin(), liste.end());
    std::vector<std::pair<char32_t, double>> r;
    for (const auto& [q, n, c] : liste) r.emplace_back(c, q);
    return r;
}

// Flattens every (sent, received as, count) triple and orders them by count, highest first,
// keeping ties in iteration order. At most hoechstens triples are kept.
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

const QString kAlleLektionen = QStringLiteral("alle");
const QString kStrich = QStringLiteral("–");

// The internal "°" reads as CH.
QString Text(char32_t c) { return c == U'°' ? QStringLiteral("CH") : QString::fromUcs4(&c, 1); }

// A number for the tables: whole where it is whole, else one decimal.
QString Zahl(double v) {
    // Within 0.05 of a whole number a value is shown whole: 89.97 gives "90", while 89.9 gives
    // "89.9" with the locale's decimal sign.
    const bool ganz = std::abs(v - std::round(v)) < 0.05;
    return QLocale().toString(v, 'f', ganz ? 0 : 1);
}
// An absent value shows as a dash.
QString Zahl(const std::optional<double>& v) { return v ? Zahl(*v) : kStrich; }

// Colours that keep their meaning in light and dark themes; the lines also
// differ in their strokes, for whoever cannot tell the colours apart.
const QColor kTempoFarbe(0x2f, 0x7f, 0xd8);
const QColor kErfuelltFarbe(0xe0, 0x70, 0x20);
const QColor kLinienFarbe(0x80, 0x80, 0x80);
const QColor kSollFarbe(0x2a, 0x9d, 0x5c);

// Shrinks the font by weniger points, but not below 6.
QFont Klein(const QFont& f, int weniger) {
    QFont k = f;
    k.setPointSizeF(std::max(6.0, k.pointSizeF() - weniger));
    return k;
}

// Every chart gets slightly smaller title and legend fonts, thin margins and the legend at the
// bottom.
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

// Nothing is drawn differently yet: colour and pen style are stored on the series as properties
// and read back in Einsetzen.
void Faerben(QAbstractSeries* r, const QColor& farbe, Qt::PenStyle strich = Qt::SolidLine) {
    r->setProperty("farbe", farbe);
    r->setProperty("strich", static_cast<int>(strich));
}

QChartView* Ansicht(QWidget* eltern, const char* name) {
    auto* v = new QChartView(eltern);
    v->setObjectName(QLatin1String(name));
    // The accessible name depends only on whether the name is "oben".
    v->setAccessibleName(qstrcmp(name, "oben") == 0 ? QStringLiteral("Oberes Diagramm")
                                                     : QStringLiteral("Unteres Diagramm"));
    v->setRenderHint(QPainter::Antialiasing);
    v->setMinimumHeight(180);
    return v;
}

// Builds a read-only table with whole-row selection and columns sized to their contents.
QTableWidget* Tabelle(QWidget* eltern, const char* name) {
    auto* t = new QTableWidget(eltern);
    t->setObjectName(QLatin1String(name));
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table; the arrows walk its cells.
    t->setTabKeyNavigation(false);
    t->setAlternatingRowColors(true);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Expects the series to have been coloured with Faerben; a series without a stored colour keeps
// the theme's colour.
void Einsetzen(QChartView* v, QChart* d) {
    // The chart follows a dark window theme instead of staying a white box;
    // the series keep their colours (a theme hands out its own).
    if (v->palette().color(QPalette::Window).lightness() < 128) d->setTheme(QChart::ChartThemeDark);
    for (QAbstractSeries* r : d->series()) {
        const QColor farbe = r->property("farbe").value<QColor>();
        if (!farbe.isValid()) continue;
        if (auto* l = qobject_cast<QLineSeries*>(r)) {
            QPen stift = l->pen();
            stift.setColor(farbe);
            stift.setWidthF(2);
            stift.setStyle(static_cast<Qt::PenStyle>(r->property("strich").toInt()));
            l->setPen(stift);
            l->setBrush(farbe);
        } else if (auto* p = qobject_cast<QScatterSeries*>(r)) {
            p->setColor(farbe);
            p->setBorderColor(farbe);
        } else if (auto* b = qobject_cast<QBarSeries*>(r)) {
            for (QBarSet* satz : b->barSets()) satz->setColor(farbe);
        }
    }
    // setChart does not delete the chart it replaces, so the old one is deleted here after the
    // swap.
    QChart* alt = v->chart();
    v->setChart(d);
    delete alt;
}

// A chart together with a table of the same numbers.
struct Diagrammbild {
    QChart* diagramm;
    Zahlentabelle tabelle;
};

// Draws effective tempo and set speed against the left Z/min axis, and the percentage with its 90
// % line against the right axis, all over time.
Diagrammbild Verlauf(const std::vector<Statistikeintrag>& e, const QString& lektion) {
    Mittel mittel = Mittel::Lauf;
    const auto punkte = Verlaufspunkte(e, mittel);
    QString titel = QStringLiteral("Tempo und Erfüllt %");
    if (!lektion.isEmpty()) titel += QStringLiteral(" – ") + lektion;
    if (mittel == Mittel::Tag) titel += QStringLiteral(" (Mittel je Tag)");
    if (mittel == Mittel::Woche) titel += QStringLiteral(" (Mittel je Woche)");
    // With no runs, the title says so and replaces the lesson and averaging notes.
    if (e.empty()) titel = QStringLiteral("Noch keine Läufe eingetragen");
    QChart* d = NeuesDiagramm(titel);
    // The first column's name follows the averaging chosen by Verlaufspunkte.
    Zahlentabelle tabelle{titel,
                          {mittel == Mittel::Lauf ? QStringLiteral("Zeit")
                                                  : mittel == Mittel::Tag ? QStringLiteral("Tag")
                                                                          : QStringLiteral("Woche ab"),
                           QStringLiteral("eff. Tempo (Z/min)"), QStringLiteral("Zeichentempo (Z/min)"),
                           QStringLiteral("Zeichenabstand"), QStringLiteral("Erfüllt %")},
                          {}};
    auto* tempo = new QLineSeries;
    tempo->setName(QStringLiteral("eff. Tempo (Z/min)"));
    Faerben(tempo, kTempoFarbe);
    auto* erfuellt = new QLineSeries;
    erfuellt->setName(QStringLiteral("Erfüllt %"));
    Faerben(erfuellt, kErfuelltFarbe);
    // The Koch method's mark: a lesson is learnt at 90 %.
    auto* marke = new QLineSeries;
    marke->setName(QStringLiteral("90 %"));
    Faerben(marke, kLinienFarbe, Qt::DashLine);
    // The speed that was set does not change with the run's length, the
    // effective one does.
    auto* soll = new QLineSeries;
    soll->setName(QStringLiteral("Zeichentempo (Z/min)"));
    Faerben(soll, kSollFarbe, Qt::DotLine);
    // Starting at 10 keeps the speed axis at no less than 0 to 11 when there are no runs or only
    // slow ones.
    double hoechstesTempo = 10;
    for (const auto& x : punkte) {
        // The date axis takes milliseconds since the epoch as its x values.
        const double t = static_cast<double>(x.zeit.toMSecsSinceEpoch());
        if (x.tempo) {
            tempo->append(t, *x.tempo);
            hoechstesTempo = std::max(hoechstesTempo, *x.tempo);
        }
        if (x.zeichentempo) {
            soll->append(t, *x.zeichentempo);
            hoechstesTempo = std::max(hoechstesTempo, *x.zeichentempo);
        }
        if (x.erfuellt) erfuellt->append(t, *x.erfuellt);
        const QString wann = mittel == Mittel::Lauf ? x.zeit.toString(QStringLiteral("dd.MM.yyyy hh:mm"))
                                                    : x.zeit.date().toString(QStringLiteral("dd.MM.yyyy"));
        tabelle.zeilen.push_back({wann, Zahl(x.tempo), Zahl(x.zeichentempo),
                                  x.abstand ? QLocale().toString(*x.abstand, 'f', 1) : kStrich, Zahl(x.erfuellt)});
    }
    // Points only where they can be told apart.
    for (QLineSeries* r : {tempo, erfuellt, soll}) r->setPointsVisible(punkte.size() <= 60);
    d->addSeries(tempo);
    d->addSeries(erfuellt);
    d->addSeries(marke);
    d->addSeries(soll);
    // Logs from before the set speed was noted: no empty entry in the legend.
    if (soll->count() == 0) d->legend()->markers(soll).value(0)->setVisible(false);

    auto* zeit = new QDateTimeAxis;
    zeit->setFormat(QStringLiteral("dd.MM.yy"));
    zeit->setTickCount(5);
    // An empty log leaves the time axis and the 90 % line without a range.
    if (!punkte.empty()) {
        QDateTime von = punkte.front().zeit, bis = von;
        for (const auto& x : punkte) {
            von = std::min(von, x.zeit);
            bis = std::max(bis, x.zeit);
        }
        // A single point, or runs at the same moment, get one hour of span so that the axis has a
        // width.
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
        // The 90 % mark is a two-point line across the whole range.
        marke->append(static_cast<double>(von.toMSecsSinceEpoch()), 90);
        marke->append(static_cast<double>(bis.toMSecsSinceEpoch()), 90);
    }
    auto* zpm = new QValueAxis;
    zpm->setTitleText(QStringLiteral("Z/min"));
    // Adds 10 % of headroom above the highest speed, which applyNiceNumbers then rounds.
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
    // Speeds share the left axis and percentages the right; each series needs both its axes
    // attached to be placed.
    for (QLineSeries* r : {tempo, soll}) {
        r->attachAxis(zeit);
        r->attachAxis(zpm);
    }
    for (QLineSeries* r : {erfuellt, marke}) {
        r->attachAxis(zeit);
        r->attachAxis(prozent);
    }
    return {d, tabelle};
}

// Bars with one category per entry.
QChart* Balken(const QString& titel, const QString& name, const QStringList& kategorien, const QList<qreal>& werte,
               double hoechstens, const QString& einheit) {
    // Builds a chart with a single bar set; a hoechstens greater than 0 fixes the top of the
    // scale.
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
    // With a fixed top such as 100, the scale ends at the larger of that and the values. Without
    // one, 10 % is added, so values up to 42 give 46.2 before rounding. All zeros give a range of
    // 0 to 1.
    y->setRange(0, groesster > 0 ? groesster * (hoechstens > 0 ? 1.0 : 1.1) : 1);
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%g"));
    Achse(x);
    Achse(y);
    // applyNiceNumbers is called again because the tick count changed after the first call.
    y->setTickCount(3);
    y->applyNiceNumbers();
    d->addAxis(x, Qt::AlignBottom);
    d->addAxis(y, Qt::AlignLeft);
    reihe->attachAxis(x);
    reihe->attachAxis(y);
    // A single bar set needs no legend.
    d->legend()->hide();
    return d;
}

// Share right per character; the answer times of the single-character
// drill as points on a second axis where there are any.
Diagrammbild Treffer(const Zeichenstatistik& z, const QString& leer) {
    QStringList zeichenListe;
    QList<qreal> quoten;
    std::vector<std::pair<int, double>> zeiten;  // category, seconds
    const auto liste = TrefferNachZeichen(z);
    bool mitZeiten = false;
    // The answer-time columns and points appear only if some character has a recorded answer.
    for (const auto& [c, w] : z.zeichen) mitZeiten = mitZeiten || w.antworten > 0;
    Zahlentabelle tabelle{{},
                          {QStringLiteral("Zeichen"), QStringLiteral("Gesendet"), QStringLiteral("Richtig %"),
                           QStringLiteral("Ausgelassen"), QStringLiteral("Verwechselt")},
                          {}};
    if (mitZeiten) tabelle.spalten << QStringLiteral("Antwortzeit (s)") << QStringLiteral("Antworten");
    for (const auto& [c, q] : liste) {
        // at() finds every character here because liste is built from the same map.
        const Zeichenwerte& w = z.zeichen.at(c);
        zeichenListe << Text(c);
        quoten << q;
        QStringList zeile{Text(c), QString::number(w.gesendet), Zahl(q), QString::number(w.ausgelassen),
                          QString::number(w.Verwechslungen())};
        if (mitZeiten) {
            const bool hat = w.antworten > 0;
            // Mean answer time in seconds: 4500 ms over 3 answers gives 1.5 s, shown with two
            // decimals.
            const double s = hat ? static_cast<double>(w.antwortMs) / static_cast<double>(w.antworten) / 1000.0 : 0;
            // The index is the character's category position, so its point sits over its bar.
            if (hat) zeiten.emplace_back(static_cast<int>(zeichenListe.size()) - 1, s);
            zeile << (hat ? QLocale().toString(s, 'f', 2) : kStrich) << QString::number(w.antworten);
        }
        tabelle.zeilen.push_back(zeile);
    }
    tabelle.titel = zeichenListe.isEmpty()
                        ? leer
                        : zeiten.empty() ? QStringLiteral("Richtig aufgenommen je Zeichen (schwächste zuerst)")
                                         : QStringLiteral("Richtig aufgenommen und Antwortzeit je Zeichen");
    QChart* d = Balken(tabelle.titel, QStringLiteral("Richtig %"), zeichenListe, quoten, 100, QStringLiteral("%"));
    if (!zeiten.empty()) {
        auto* punkte = new QScatterSeries;
        punkte->setName(QStringLiteral("Antwortzeit (s)"));
        punkte->setMarkerSize(8);
        Faerben(punkte, kErfuelltFarbe);
        // The seconds axis reaches at least 0.55 s (0.5 plus 10 %) before rounding.
        double laengste = 0.5;
        for (const auto& [i, s] : zeiten) {
            punkte->append(i, s);
            laengste = std::max(laengste, s);
        }
        d->addSeries(punkte);
        auto* sekunden = new QValueAxis;
        sekunden->setTitleText(QStringLiteral("s"));
        sekunden->setRange(0, laengste * 1.1);
        sekunden->applyNiceNumbers();
        sekunden->setLabelFormat(QStringLiteral("%g"));
        Achse(sekunden);
        d->addAxis(sekunden, Qt::AlignRight);
        // The points use the bars' category axis for x and their own seconds axis on the right.
        punkte->attachAxis(d->axes(Qt::Horizontal).value(0));
        punkte->attachAxis(sekunden);
        // Balken hid the legend; with two series it is shown again, bar marker included.
        d->legend()->show();
        d->legend()->markers(d->series().value(0)).value(0)->setVisible(true);
    }
    return {d, tabelle};
}

// Shows the ten most frequent confusions, labelled sent→received, on a scale without a fixed top.
Diagrammbild Verwechslungen(const Zeichenstatistik& z) {
    QStringList paare;
    QList<qreal> anzahl;
    Zahlentabelle tabelle{{},
                          {QStringLiteral("Gesendet"), QStringLiteral("Aufgenommen als"), QStringLiteral("Anzahl")},
                          {}};
    for (const auto& [c, als, n] : HaeufigsteVerwechslungen(z, 10)) {
        paare << Text(c) + QStringLiteral("→") + Text(als);
        anzahl << static_cast<qreal>(n);
        tabelle.zeilen.push_back({Text(c), Text(als), QString::number(n)});
    }
    tabelle.titel = paare.isEmpty() ? QStringLiteral("Keine Verwechslungen gezählt")
                                    : QStringLiteral("Häufigste Verwechslungen (gesendet → aufgenommen)");
    return {Balken(tabelle.titel, QStringLiteral("Anzahl"), paare, anzahl, 0, QStringLiteral("Anzahl")), tabelle};
}

// Shows the minutes per period, with the period length chosen by MinutenNachZeitraum.
Diagrammbild Minuten(const std::vector<Statistikeintrag>& e) {
    QStringList namen;
    QList<qreal> minuten;
    Zahlentabelle tabelle{QStringLiteral("Übungsminuten"), {QStringLiteral("Zeitraum"), QStringLiteral("Minuten")}, {}};
    for (const auto& t : MinutenNachZeitraum(e)) {
        namen << t.name;
        minuten << t.minuten;
        tabelle.zeilen.push_back({t.name, Zahl(t.minuten)});
    }
    return {Balken(tabelle.titel, QStringLiteral("Minuten"), namen, minuten, 0, QStringLiteral("min")), tabelle};
}

QString Stufenname(const Rauschstufe& s) {
    return s.snrDb ? QString::number(*s.snrDb) + QStringLiteral(" dB") : QStringLiteral("ohne Rauschen");
}

// Shows the percentage per noise level; a level without counted characters gets a 0 bar and a dash
// in the table.
Diagrammbild NachRauschabstand(const std::vector<Statistikeintrag>& e) {
    const auto stufen = ErfuelltNachRauschabstand(e);
    QStringList namen;
    QList<qreal> werte;
    Zahlentabelle tabelle{{},
                          {QStringLiteral("Rauschabstand"), QStringLiteral("Läufe"), QStringLiteral("Zeichen"),
                           QStringLiteral("Erfüllt %")},
                          {}};
    for (const auto& s : stufen) {
        namen << Stufenname(s);
        werte << s.erfuellt.value_or(0);
        tabelle.zeilen.push_back(
            {Stufenname(s), QString::number(s.laeufe), QString::number(s.zeichen), Zahl(s.erfuellt)});
    }
    // Empty until a run is logged with band noise: say how that comes.
    tabelle.titel = stufen.empty()
                        ? QStringLiteral("Noch kein Lauf mit Rauschen – dazu unter „Bandbedingungen“ „Rauschen“ "
                                         "einschalten")
                        : QStringLiteral("Erfüllt % nach Rauschabstand");
    return {Balken(tabelle.titel, QStringLiteral("Erfüllt %"), namen, werte, 100, QStringLiteral("%")), tabelle};
}

}  // namespace

// Page 0 of the stack holds the two chart views, and page 1 the two tables with their captions;
// btTabelle switches between them.
Diagrammseite::Diagrammseite(const QString& bildname, QWidget* eltern) : QWidget(eltern), bildname_(bildname) {
    stapel = new QStackedWidget(this);
    stapel->setObjectName(QStringLiteral("stapel"));
    auto* bilder = new QWidget(stapel);
    oben = Ansicht(bilder, "oben");
    unten = Ansicht(bilder, "unten");
    auto* bildspalte = new QVBoxLayout(bilder);
    bildspalte->setContentsMargins(0, 0, 0, 0);
    bildspalte->setSpacing(2);
    bildspalte->addWidget(oben, 1);
    bildspalte->addWidget(unten, 1);
    auto* tabellen = new QWidget(stapel);
    tabOben = Tabelle(tabellen, "tabOben");
    tabUnten = Tabelle(tabellen, "tabUnten");
    lblOben_ = new QLabel(tabellen);
    lblUnten_ = new QLabel(tabellen);
    // Each caption is its table's buddy, which names the table for a screen reader.
    lblOben_->setBuddy(tabOben);
    lblUnten_->setBuddy(tabUnten);
    auto* tabellenspalte = new QVBoxLayout(tabellen);
    tabellenspalte->setContentsMargins(0, 0, 0, 0);
    tabellenspalte->setSpacing(2);
    tabellenspalte->addWidget(lblOben_);
    tabellenspalte->addWidget(tabOben, 1);
    tabellenspalte->addWidget(lblUnten_);
    tabellenspalte->addWidget(tabUnten, 1);
    stapel->addWidget(bilder);
    stapel->addWidget(tabellen);

    btTabelle = new QPushButton(QStringLiteral("Als Ta&belle"), this);
    btTabelle->setObjectName(QStringLiteral("btTabelle"));
    btTabelle->setCheckable(true);
    btTabelle->setToolTip(QStringLiteral("Zeigt die Zahlen der Diagramme als Tabellen, zum Lesen mit dem Bildschirmleser"));
    connect(btTabelle, &QPushButton::clicked, this, [this] { btTabelle_Click(); });
    btBild = new QPushButton(QStringLiteral("Als &PNG speichern"), this);
    btBild->setObjectName(QStringLiteral("btBild"));
    btBild->setToolTip(QStringLiteral("Speichert die Diagramme dieser Seite als Bild"));
    connect(btBild, &QPushButton::clicked, this, [this] { btBild_Click(); });
    auto* spalte = new QVBoxLayout(this);
    spalte->addWidget(stapel, 1);
    spalte->setContentsMargins(2, 2, 2, 2);
    spalte->setSpacing(2);
    // knopfzeile is public so that Diagramme can add its combo boxes before the stretch.
    knopfzeile = new QHBoxLayout;
    knopfzeile->addStretch(1);
    knopfzeile->addWidget(btTabelle);
    knopfzeile->addWidget(btBild);
    spalte->addLayout(knopfzeile);
}

void Diagrammseite::btTabelle_Click() {
    const bool text = btTabelle->isChecked();
    btTabelle->setText(text ? QStringLiteral("Als Dia&gramm") : QStringLiteral("Als Ta&belle"));
    stapel->setCurrentIndex(text ? 1 : 0);
    // The reader starts at the first table.
    if (text) tabOben->setFocus(Qt::OtherFocusReason);
}

// Puts the chart into oben or unten and refills the matching table; any view other than oben is
// treated as unten.
void Diagrammseite::Setzen(QChartView* platz, QChart* diagramm, const Zahlentabelle& tabelle) {
    Einsetzen(platz, diagramm);
    QTableWidget* t = platz == oben ? tabOben : tabUnten;
    QLabel* titel = platz == oben ? lblOben_ : lblUnten_;
    titel->setText(tabelle.titel);
    t->setAccessibleName(tabelle.titel);
    // clear() drops the items and the headers, so the column names are set anew.
    t->clear();
    t->setColumnCount(static_cast<int>(tabelle.spalten.size()));
    t->setHorizontalHeaderLabels(tabelle.spalten);
    t->setRowCount(static_cast<int>(tabelle.zeilen.size()));
    for (int i = 0; i < t->rowCount(); ++i)
        for (int j = 0; j < t->columnCount(); ++j) {
            // A row shorter than the column list leaves empty cells, because value(j) gives an
            // empty string.
            auto* zelle = new QTableWidgetItem(tabelle.zeilen[static_cast<std::size_t>(i)].value(j));
            // Numbers right-aligned, names left.
            if (j > 0) zelle->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            t->setItem(i, j, zelle);
        }
}

// Asks for a file name and writes both charts of the page, one under the other, as a single PNG.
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
    // The image is as wide as the wider chart; the strip beside the narrower one is filled with
    // the window colour.
    QPixmap bild(std::max(a.width(), b.width()), a.height() + b.height());
    bild.fill(palette().color(QPalette::Window));
    {
        QPainter p(&bild);
        p.drawPixmap(0, 0, a);
        p.drawPixmap(0, a.height(), b);
    }
    // The image is encoded into memory first and then written through DateiSchreiben; a failure in
    // either step is reported.
    QByteArray png;
    QBuffer puffer(&png);
    puffer.open(QIODevice::WriteOnly);
    if (!bild.save(&puffer, "PNG") || !DateiSchreiben(*pfad, png))
        Dialoge().Meldung(this, QStringLiteral("Das Bild „%1“ konnte nicht gespeichert werden.").arg(*pfad),
                          Programmtitel(), Knoepfe::Ok, Symbol::Warnung);
}

// Diagramme is a QObject child of the window; its two pages become tabs of reiter, after any tabs
// already there.
Diagramme::Diagramme(QTabWidget* reiter, QWidget* fenster) : QObject(fenster) {
    // An empty page says where its numbers come from.
    leerText = QStringLiteral("Noch keine Zeichen gezählt – dazu „Mitschrift tippen“ ankreuzen");
    verlauf = new Diagrammseite(QStringLiteral("Verlauf.png"), reiter);
    verlauf->setObjectName(QStringLiteral("Verlauf"));
    zeichen = new Diagrammseite(QStringLiteral("Zeichen.png"), reiter);
    zeichen->setObjectName(QStringLiteral("Zeichen"));
    cbLektion = new QComboBox(verlauf);
    cbLektion->setObjectName(QStringLiteral("cbLektion"));
    cbLektion->setToolTip(QStringLiteral("Den Verlauf einer Lektion oder aller Lektionen zeigen"));
    cbLektion->addItem(kAlleLektionen);
    auto* lektionText = new QLabel(QStringLiteral("&Lektion:"), verlauf);
    lektionText->setBuddy(cbLektion);
    cbUnten = new QComboBox(verlauf);
    cbUnten->setObjectName(QStringLiteral("cbUnten"));
    cbUnten->setToolTip(QStringLiteral("Unten die Übungsminuten zeigen oder Erfüllt % nach dem Rauschabstand"));
    cbUnten->addItems({QStringLiteral("Übungsminuten"), QStringLiteral("Nach Rauschabstand")});
    auto* untenText = new QLabel(QStringLiteral("&Unten:"), verlauf);
    untenText->setBuddy(cbUnten);
    // The combo boxes are inserted at the front of knopfzeile, left of its stretch and its two
    // buttons.
    verlauf->knopfzeile->insertWidget(0, lektionText);
    verlauf->knopfzeile->insertWidget(1, cbLektion);
    verlauf->knopfzeile->insertWidget(2, untenText);
    verlauf->knopfzeile->insertWidget(3, cbUnten);
    connect(cbLektion, &QComboBox::currentIndexChanged, this, [this] { cbLektion_Click(); });
    connect(cbUnten, &QComboBox::currentIndexChanged, this, [this] { cbUnten_Click(); });
    reiter->addTab(verlauf, QStringLiteral("&Verlauf"));
    reiter->addTab(zeichen, QStringLiteral("Zei&chen"));
}

// Parses the log lines, then redraws both pages; the Verlauf charts need the lesson list to be
// rebuilt first.
void Diagramme::Fuellen(const QStringList& zeilen, const Zeichenstatistik& z) {
    eintraege_ = StatistikLesen(zeilen);
    {
        // The lessons of this log; the choice stays while it is there.
        const QString vorher = cbLektion->currentIndex() > 0 ? cbLektion->currentText() : QString();
        // Signals are held while the list is rebuilt, so the charts are not redrawn for each
        // change.
        const QSignalBlocker still(cbLektion);
        cbLektion->clear();
        cbLektion->addItem(kAlleLektionen);
        cbLektion->addItems(LektionenIm(eintraege_));
        const int i = cbLektion->findText(vorher);
        // A lesson that is no longer in the log falls back to "alle".
        cbLektion->setCurrentIndex(i > 0 ? i : 0);
    }
    // One explicit redraw stands in for the blocked signals.
    cbLektion_Click();

    const Diagrammbild treffer = Treffer(z, leerText);
    zeichen->Setzen(zeichen->oben, treffer.diagramm, treffer.tabelle);
    const Diagrammbild verwechslungen = Verwechslungen(z);
    zeichen->Setzen(zeichen->unten, verwechslungen.diagramm, verwechslungen.tabelle);
}

// Returns the runs of the chosen lesson, or all runs when "alle" is chosen.
std::vector<Statistikeintrag> Diagramme::Auswahl() const {
    const QString lektion = cbLektion->currentIndex() > 0 ? cbLektion->currentText() : QString();
    std::vector<Statistikeintrag> r;
    for (const auto& x : eintraege_)
        if (lektion.isEmpty() || x.lektion == lektion) r.push_back(x);
    return r;
}

void Diagramme::cbLektion_Click() {
    const QString lektion = cbLektion->currentIndex() > 0 ? cbLektion->currentText() : QString();
    const Diagrammbild oben = Verlauf(Auswahl(), lektion);
    verlauf->Setzen(verlauf->oben, oben.diagramm, oben.tabelle);
    // The lower chart shows the same lesson, so it is redrawn too.
    cbUnten_Click();
}

void Diagramme::cbUnten_Click() {
    const auto auswahl = Auswahl();
    // Index 1 shows the percentage by noise level; any other index shows the practice minutes.
    const Diagrammbild unten = cbUnten->currentIndex() == 1 ? NachRauschabstand(auswahl) : Minuten(auswahl);
    verlauf->Setzen(verlauf->unten, unten.diagramm, unten.tabelle);
}

}  // namespace tastolin
