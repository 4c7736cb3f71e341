/*
 * Compares the groups sent in a run with the copy the learner typed, and shows the two together.
 * Gruppen turns the steps of an Abgleich into columns split by sent group, each column carrying
 * its colour and its textual mark. VergleichHtml lays the columns out as paired fixed-width lines
 * that wrap between groups, and VergleichMarkiert joins the marks. The Mitschrift widget drives a
 * run's check: LaufBeginnt clears it, Schluss and Warten arm it, and the button or Enter calls
 * btPruefen_Click, which aligns the texts, shows the comparison and hands the result to the stored
 * callback once.
 */
#include "trainer/Mitschrift.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTimer>
#include <algorithm>
#include <vector>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "oberflaeche/Bedienung.h"
#include "oberflaeche/Lernhilfen.h"

namespace tastolin {

namespace {

// Named colours with black text on them: readable in light and dark themes.
const char* const kFalsch = "#ff8080";
const char* const kFehlt = "#ffd060";
const char* const kZuviel = "#90b8ff";

// What a learner reads for a character: the internal "°" is CH.
QString Lesbar(char32_t c) {
    // A zero character gives an empty string.
    if (c == U'°') return QStringLiteral("CH");
    return c ? QString::fromUcs4(&c, 1) : QString();
}

QString Zelle(const QString& text, int breite, const char* farbe) {
    // The padding is counted on the unescaped text, so "<" takes one column although it becomes
    // four characters of HTML. Every blank, the padding included, then becomes &nbsp; so HTML
    // cannot collapse it. Example: Zelle("K", 2, nullptr) gives "K&nbsp;".
    QString t = text.toHtmlEscaped();
    t += QString(std::max(0, breite - static_cast<int>(text.size())), QLatin1Char(' '));
    t.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    if (!farbe) return t;
    return QStringLiteral("<span style=\"background-color:%1; color:#000000\">%2</span>").arg(QLatin1String(farbe), t);
}

QString Farbfeld(const char* farbe) { return Zelle(QStringLiteral(" "), 1, farbe); }

// One column of the two lines: what was sent over what was typed, and the
// same in the marked text.
struct Spalte {
    QString oben, unten;
    const char* farbe = nullptr;
    QString marke;
    // The wider of the two texts: 2 for "CH" over "C". The shorter text is padded to this width,
    // which keeps the columns aligned.
    int Breite() const { return static_cast<int>(std::max(oben.size(), unten.size())); }
};

// Groups as sent: a typed blank the sent text has not is left out, so it
// cannot regroup the sent line.
std::vector<std::vector<Spalte>> Gruppen(const Abgleich& a) {
    // Starts with one group, so the steps before any separator have a place.
    std::vector<std::vector<Spalte>> gruppen(1);
    for (const auto& s : a.schritte) {
        const QString gesendet = Lesbar(s.gesendet), getippt = Lesbar(s.getippt);
        switch (s.art) {
        case Abgleichart::Richtig: gruppen.back().push_back({gesendet, getippt, nullptr, gesendet}); break;
        case Abgleichart::Falsch:
            gruppen.back().push_back(
                {gesendet, getippt, kFalsch, QStringLiteral("[%1→%2]").arg(gesendet, getippt)});
            break;
        case Abgleichart::Fehlt:
            gruppen.back().push_back({gesendet, QStringLiteral("_"), kFehlt, QStringLiteral("[-%1]").arg(gesendet)});
            break;
        case Abgleichart::Zuviel:
            gruppen.back().push_back({QStringLiteral("·"), getippt, kZuviel, QStringLiteral("[+%1]").arg(getippt)});
            break;
        case Abgleichart::Trennung:
            // Only a separator present in the sent text starts a group, and only after a non-empty
            // group, so a run of separators creates no empty groups.
            if (s.gesendet != 0 && !gruppen.back().empty()) gruppen.emplace_back();
            break;
        }
    }
    // A trailing separator leaves an empty last group. That group is dropped, but one group always
    // remains.
    if (gruppen.back().empty() && gruppen.size() > 1) gruppen.pop_back();
    return gruppen;
}

QStringList Markiert(const std::vector<std::vector<Spalte>>& gruppen) {
    QStringList r;
    for (const auto& g : gruppen) {
        QString t;
        for (const auto& c : g) t += c.marke;
        // Groups whose marks join to nothing are skipped, so the joined text gets no double
        // blanks.
        if (!t.isEmpty()) r << t;
    }
    return r;
}

}  // namespace

QString VergleichMarkiert(const Abgleich& a) { return Markiert(Gruppen(a)).join(QLatin1Char(' ')); }

QString VergleichHtml(const Abgleich& a, int spalten) {
    const auto gruppen = Gruppen(a);
    // Long runs wrap between groups.
    const QString vorOben = QStringLiteral("Gesendet: "), vorUnten = QStringLiteral("Getippt:  ");
    QStringList zeilen;
    QString oben, unten;
    int breite = 0;
    const auto umbrechen = [&] {
        // Non-breaking blanks throughout: the widget's fixed font, no <pre>.
        zeilen << Zelle(vorOben, 0, nullptr) + oben + QStringLiteral("<br>") + Zelle(vorUnten, 0, nullptr) + unten;
        oben.clear();
        unten.clear();
        breite = 0;
    };
    for (const auto& g : gruppen) {
        int b = 0;
        for (const auto& c : g) b += c.Breite();
        // Wraps when the prefix, the line so far, one separating blank and this group together
        // exceed `spalten`: 10 + 25 + 1 + 5 = 41 > 40. A group that starts a line is never
        // wrapped, even when it is wider than the limit, and `spalten` 0 turns wrapping off.
        if (breite > 0 && spalten > 0 && vorOben.size() + breite + 1 + b > spalten) umbrechen();
        if (breite > 0) {
            oben += QStringLiteral("&nbsp;");
            unten += QStringLiteral("&nbsp;");
            ++breite;
        }
        for (const auto& c : g) {
            oben += Zelle(c.oben, c.Breite(), c.farbe);
            unten += Zelle(c.unten, c.Breite(), c.farbe);
        }
        breite += b;
    }
    // Flushes the last pair of lines. With no groups at all it still emits the two prefixes.
    umbrechen();
    // The errors in the text itself, for a screen reader and a display
    // without colour; wrapped by groups as well.
    const QString vorMarke = QStringLiteral("Markiert: ");
    QString marken;
    int markenBreite = 0;
    for (const QString& g : Markiert(gruppen)) {
        if (markenBreite > 0 && spalten > 0 && vorMarke.size() + markenBreite + 1 + g.size() > spalten) {
            // Continuation lines are indented with blanks as wide as the "Markiert: " prefix, so
            // the marks line up.
            marken += QStringLiteral("<br>") + Zelle(QString(), static_cast<int>(vorMarke.size()), nullptr);
            markenBreite = 0;
        }
        if (markenBreite > 0) {
            marken += QStringLiteral("&nbsp;");
            ++markenBreite;
        }
        marken += g.toHtmlEscaped();
        // Counted before escaping, as in Zelle, so the width is in screen columns.
        markenBreite += static_cast<int>(g.size());
    }
    if (!marken.isEmpty()) zeilen << Zelle(vorMarke, 0, nullptr) + marken;
    // Extra characters were typed but never sent, so only right, wrong and missed characters make
    // up the sent count.
    const int gesendet = a.richtig + a.falsch + a.fehlt;
    QString gewertet;
    // Example: richtig 2, falsch 1 and fehlt 0 give 3 sent characters; if Fehler() is 5, the
    // summary adds that 3 are scored.
    if (a.Fehler() > gesendet)
        gewertet = QStringLiteral(" (gewertet %1: mehr Fehler als gesendete Zeichen zählen nicht)").arg(gesendet);
    return QStringLiteral("<p style=\"margin:0\">%1</p>"
                          "<p style=\"margin-top:4px\">%2 falsch &nbsp; %3 %4 &nbsp; %5 zu viel &nbsp; "
                          "– %6 Fehler%7</p>")
        .arg(zeilen.join(QStringLiteral("<br><br>")), Farbfeld(kFalsch) + QString::number(a.falsch),
             Farbfeld(kFehlt) + QString::number(a.fehlt),
             a.fehlt == 1 ? QStringLiteral("fehlt") : QStringLiteral("fehlen"),
             Farbfeld(kZuviel) + QString::number(a.zuviel), QString::number(a.Fehler()), gewertet);
}

Mitschrift::Mitschrift(const QString& schluessel, Variante v, QWidget* eltern)
    : QWidget(eltern), schluessel_(schluessel) {
    setObjectName(QStringLiteral("Mitschrift"));
    // Parented to the window rather than to this widget, so the box stays visible while setVisible
    // hides the copy area.
    cbMitschrift = new QCheckBox(QStringLiteral("Mitschrift &tippen"), eltern);
    cbMitschrift->setObjectName(QStringLiteral("cbMitschrift"));
    // Right-to-left layout puts the box after its text.
    cbMitschrift->setLayoutDirection(Qt::RightToLeft);
    cbMitschrift->setToolTip(QStringLiteral("Das Gehörte während und nach der Ausgabe eintippen; "
                                            "das Programm zählt die Fehler"));

    const QFont fest = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    lblVergleich = new QLabel(QStringLiteral("Mitsc&hrift:"), this);
    txtMitschrift = new QPlainTextEdit(this);
    txtMitschrift->setObjectName(QStringLiteral("txtMitschrift"));
    txtMitschrift->setFont(fest);
    // Tab moves the focus on instead of typing a tab into the copy.
    txtMitschrift->setTabChangesFocus(true);
    // Three text lines plus room for the frame and margins.
    txtMitschrift->setFixedHeight(txtMitschrift->fontMetrics().lineSpacing() * 3 + 12);
    lblVergleich->setBuddy(txtMitschrift);
    TippfilterSetzen(txtMitschrift, v, true);
    // Lets eventFilter handle Enter in this box.
    txtMitschrift->installEventFilter(this);

    btPruefen = new QPushButton(QStringLiteral("Mitschrift &prüfen"), this);
    btPruefen->setObjectName(QStringLiteral("btPruefen"));
    btPruefen->setToolTip(QStringLiteral("Vergleicht die Mitschrift mit den gesendeten Gruppen (auch mit der "
                                         "Eingabetaste)"));
    btPruefen->setEnabled(false);

    txtVergleich = new QTextEdit(this);
    txtVergleich->setObjectName(QStringLiteral("txtVergleich"));
    txtVergleich->setAccessibleName(QStringLiteral("Vergleich"));
    txtVergleich->setAccessibleDescription(QStringLiteral("Gesendete Gruppen und Mitschrift untereinander, mit den Fehlern"));
    txtVergleich->setReadOnly(true);
    txtVergleich->setFont(fest);
    // Wrapped by groups, not by the box: the two lines stay paired.
    txtVergleich->setLineWrapMode(QTextEdit::NoWrap);
    txtVergleich->setFixedHeight(txtVergleich->fontMetrics().lineSpacing() * 6 + 24);
    txtVergleich->hide();
    // The viewport's resize events trigger the rewrap in eventFilter.
    txtVergleich->viewport()->installEventFilter(this);

    lblHinweis = new QLabel(this);
    lblHinweis->setObjectName(QStringLiteral("lblHinweis"));
    lblHinweis->hide();

    auto* zeile = new QHBoxLayout;
    zeile->setContentsMargins(0, 0, 0, 0);
    zeile->addWidget(lblVergleich);
    zeile->addWidget(txtMitschrift, 1);
    zeile->addWidget(btPruefen, 0, Qt::AlignTop);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->addLayout(zeile);
    spalte->addWidget(lblHinweis);
    spalte->addWidget(txtVergleich);

    cbMitschrift->setChecked(LernhilfeLesen(schluessel_, false));
    // The copy area follows the stored setting from the start.
    setVisible(cbMitschrift->isChecked());
    connect(cbMitschrift, &QCheckBox::toggled, this, [this] { cbMitschrift_Click(); });
    connect(btPruefen, &QPushButton::clicked, this, [this] { btPruefen_Click(); });
}

void Mitschrift::cbMitschrift_Click() {
    setVisible(Aktiv());
    // Switching the box off drops any pending check, so a finished run stops waiting for its copy.
    if (!Aktiv()) Verwerfen();
    // A setting that could not be stored is only lost for the next start.
    LernhilfeSchreiben(schluessel_, Aktiv());
}

void Mitschrift::LaufBeginnt() {
    // Drops a check still pending from the last run, together with any request made by Enter
    // during its closing sign.
    Verwerfen();
    schluss_ = false;
    txtMitschrift->clear();
    txtVergleich->clear();
    txtVergleich->hide();
    if (Aktiv()) txtMitschrift->setFocus();
}

void Mitschrift::Warten(const QString& gesendet, std::function<void(const Abgleich&)> fertig) {
    gesendet_ = gesendet;
    fertig_ = std::move(fertig);
    btPruefen->setEnabled(true);
    txtMitschrift->setFocus();
    // Enter was already pressed during the closing sign, so the check runs at once.
    if (angefordert_) btPruefen_Click();
}

void Mitschrift::Schluss() { schluss_ = true; }

void Mitschrift::Verwerfen() {
    // A null callback makes Offen() false, so Enter types a blank again.
    fertig_ = nullptr;
    angefordert_ = false;
    lblHinweis->hide();
    btPruefen->setEnabled(false);
}

int Mitschrift::Spalten() const {
    // The advance of 'M' is taken as one column of the fixed font. Example: a 500 px viewport,
    // margin 4 and advance 8 give (500 - 10) / 8 = 61 columns. The result is at least 20, and the
    // divisor is at least 1, so a zero advance cannot divide by zero.
    const double zeichen = QFontMetricsF(txtVergleich->font()).horizontalAdvance(QLatin1Char('M'));
    const double rand = 2 * txtVergleich->document()->documentMargin() + 2;
    return std::max(20, static_cast<int>((txtVergleich->viewport()->width() - rand) / std::max(1.0, zeichen)));
}

void Mitschrift::VergleichZeigen() {
    // Kept so that a resize rewraps only when the number of columns changes.
    spalten_ = Spalten();
    txtVergleich->setHtml(VergleichHtml(letzter_, spalten_));
}

void Mitschrift::btPruefen_Click() {
    // Runs once per Warten; a further click while no run is waiting does nothing.
    if (!fertig_) return;
    // Taken out before Verwerfen, which clears fertig_. The local copy runs once, after the
    // comparison is shown.
    auto fertig = std::move(fertig_);
    Verwerfen();
    letzter_ = RahmenfreiAbgleichen(Gross(gesendet_.toStdU32String()), Gross(txtMitschrift->toPlainText().toStdU32String()));
    txtVergleich->show();
    VergleichZeigen();
    fertig(letzter_);
}

bool Mitschrift::eventFilter(QObject* o, QEvent* e) {
    if (o == txtMitschrift && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Only a bare Enter is caught; with a modifier the key goes on to the editor.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            // Enter checks a finished run; during the groups it is a blank;
            // during the closing sign it asks for the check at the end.
            if (Offen()) {
                btPruefen_Click();
            } else if (schluss_) {
                angefordert_ = true;
                lblHinweis->setText(QStringLiteral("Die Mitschrift wird geprüft, sobald die Ausgabe endet."));
                lblHinweis->show();
            } else {
                txtMitschrift->insertPlainText(QStringLiteral(" "));
            }
            // The key is consumed in all three cases, so the editor never inserts a line break.
            return true;
        }
    }
    // After the layout that resized the box, not inside it.
    if (o == txtVergleich->viewport() && e->type() == QEvent::Resize && !umbruchFaellig_) {
        umbruchFaellig_ = true;
        QTimer::singleShot(0, this, [this] {
            umbruchFaellig_ = false;
            // The rebuild is skipped while the comparison is hidden or the column count is
            // unchanged.
            if (txtVergleich->isVisible() && Spalten() != spalten_) VergleichZeigen();
        });
    }
    return QWidget::eventFilter(o, e);
}

}  // namespace tastolin
