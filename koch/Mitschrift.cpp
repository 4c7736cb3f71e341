/*
 * Provides the typed-copy panel of a trainer window and renders its comparison as HTML. The flow
 * of a run is as follows. LaufBeginnt clears the panel. Warten arms it with the sent text and a
 * callback. Checking, by button or Enter, compares both texts with MitschriftAbgleichen, shows the
 * coloured result and calls the callback once. The tick box that switches the panel lives in the
 * parent window, and its state is kept as a learning-aid flag under the panel's key.
 */
#include "koch/Mitschrift.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "common/Bedienung.h"
#include "koch/Lernhilfen.h"

namespace tastolin {

namespace {

// Named colours with black text on them: readable in light and dark themes.
const char* const kFalsch = "#ff8080";
const char* const kFehlt = "#ffd060";
const char* const kZuviel = "#90b8ff";

// A zero character stands for "none" and gives a blank cell. Escaping runs before the blank test,
// so '<' and '&' show literally, and a blank becomes &nbsp;. Without a colour, the cell is the
// bare text.
QString Zelle(char32_t c, const char* farbe) {
    QString t = c ? QString::fromUcs4(&c, 1) : QStringLiteral(" ");
    t = t.toHtmlEscaped();
    if (t == QLatin1String(" ")) t = QStringLiteral("&nbsp;");
    if (!farbe) return t;
    return QStringLiteral("<span style=\"background-color:%1; color:#000000\">%2</span>").arg(QLatin1String(farbe), t);
}

}  // namespace

// Each step adds exactly one cell to both rows, so sent and typed characters stay in the same
// column of the monospaced block.
QString VergleichHtml(const Abgleich& a) {
    QString oben, unten;
    for (const auto& s : a.schritte) {
        switch (s.art) {
        case Abgleichart::Richtig:
            oben += Zelle(s.gesendet, nullptr);
            unten += Zelle(s.getippt, nullptr);
            break;
        case Abgleichart::Falsch:
            oben += Zelle(s.gesendet, kFalsch);
            unten += Zelle(s.getippt, kFalsch);
            break;
        // A missing character shows '_' in the typed row. An extra typed character shows '·' in
        // the sent row, so that both rows keep one cell per step.
        case Abgleichart::Fehlt:
            oben += Zelle(s.gesendet, kFehlt);
            unten += Zelle(U'_', kFehlt);
            break;
        case Abgleichart::Zuviel:
            oben += Zelle(U'·', kZuviel);
            unten += Zelle(s.getippt, kZuviel);
            break;
        case Abgleichart::Trennung:
            oben += QStringLiteral("&nbsp;");
            unten += QStringLiteral("&nbsp;");
            break;
        }
    }
    // Below the two rows comes a legend: a coloured blank cell before each count, and then the
    // total from a.Fehler().
    return QStringLiteral("<pre style=\"margin:0\">Gesendet: %1<br>Getippt:  %2</pre>"
                          "<p style=\"margin-top:4px\">%3 falsch &nbsp; %4 fehlt &nbsp; %5 zu viel &nbsp; "
                          "– %6 Fehler</p>")
        .arg(oben, unten, Zelle(U' ', kFalsch) + QString::number(a.falsch), Zelle(U' ', kFehlt) + QString::number(a.fehlt),
             Zelle(U' ', kZuviel) + QString::number(a.zuviel), QString::number(a.Fehler()));
}

Mitschrift::Mitschrift(const QString& schluessel, Variante v, QWidget* eltern)
    : QWidget(eltern), schluessel_(schluessel) {
    setObjectName(QStringLiteral("Mitschrift"));
    // The tick box has the parent window as its parent, not this panel, so it stays visible while
    // setVisible(Aktiv()) hides the panel.
    cbMitschrift = new QCheckBox(QStringLiteral("Mitschrift &tippen"), eltern);
    cbMitschrift->setObjectName(QStringLiteral("cbMitschrift"));
    // Right-to-left layout puts the box after its caption.
    cbMitschrift->setLayoutDirection(Qt::RightToLeft);
    cbMitschrift->setToolTip(QStringLiteral("Das Gehörte während und nach der Ausgabe eintippen; "
                                            "das Programm zählt die Fehler"));

    const QFont fest = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    lblVergleich = new QLabel(QStringLiteral("Mitsc&hrift:"), this);
    txtMitschrift = new QPlainTextEdit(this);
    txtMitschrift->setObjectName(QStringLiteral("txtMitschrift"));
    txtMitschrift->setFont(fest);
    txtMitschrift->setTabChangesFocus(true);
    // A fixed height of three text lines plus padding; the comparison view below gets four.
    txtMitschrift->setFixedHeight(txtMitschrift->fontMetrics().lineSpacing() * 3 + 12);
    lblVergleich->setBuddy(txtMitschrift);
    TippfilterSetzen(txtMitschrift, v, true);
    // The filter lets eventFilter take Enter before the editor sees it.
    txtMitschrift->installEventFilter(this);

    btPruefen = new QPushButton(QStringLiteral("Mitschrift &prüfen"), this);
    btPruefen->setObjectName(QStringLiteral("btPruefen"));
    btPruefen->setToolTip(QStringLiteral("Vergleicht die Mitschrift mit den gesendeten Gruppen (auch mit der "
                                         "Eingabetaste)"));
    // Stays disabled until Warten arms the panel.
    btPruefen->setEnabled(false);

    txtVergleich = new QTextEdit(this);
    txtVergleich->setObjectName(QStringLiteral("txtVergleich"));
    txtVergleich->setReadOnly(true);
    txtVergleich->setFont(fest);
    txtVergleich->setLineWrapMode(QTextEdit::NoWrap);
    txtVergleich->setFixedHeight(txtVergleich->fontMetrics().lineSpacing() * 4 + 24);
    txtVergleich->hide();

    auto* zeile = new QHBoxLayout;
    zeile->setContentsMargins(0, 0, 0, 0);
    zeile->addWidget(lblVergleich);
    zeile->addWidget(txtMitschrift, 1);
    zeile->addWidget(btPruefen, 0, Qt::AlignTop);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->addLayout(zeile);
    spalte->addWidget(txtVergleich);

    // The stored flag, false by default, decides the tick and whether the panel shows from the
    // start.
    cbMitschrift->setChecked(LernhilfeLesen(schluessel_, false));
    setVisible(cbMitschrift->isChecked());
    connect(cbMitschrift, &QCheckBox::toggled, this, [this] { cbMitschrift_Click(); });
    connect(btPruefen, &QPushButton::clicked, this, [this] { btPruefen_Click(); });
}

void Mitschrift::cbMitschrift_Click() {
    setVisible(Aktiv());
    // Unticking also drops a pending callback, so a hidden panel never reports a result.
    if (!Aktiv()) Verwerfen();
    // A setting that could not be stored is only lost for the next start.
    LernhilfeSchreiben(schluessel_, Aktiv());
}

void Mitschrift::LaufBeginnt() {
    // Any callback still pending from the previous run is dropped before the fields are cleared.
    Verwerfen();
    txtMitschrift->clear();
    txtVergleich->clear();
    txtVergleich->hide();
    if (Aktiv()) txtMitschrift->setFocus();
}

// Replaces any earlier callback. The callback fires at most once, on the next check.
void Mitschrift::Warten(const QString& gesendet, std::function<void(const Abgleich&)> fertig) {
    gesendet_ = gesendet;
    fertig_ = std::move(fertig);
    btPruefen->setEnabled(true);
    txtMitschrift->setFocus();
}

void Mitschrift::Verwerfen() {
    fertig_ = nullptr;
    btPruefen->setEnabled(false);
}

// Returns at once unless Warten armed the panel.
void Mitschrift::btPruefen_Click() {
    if (!fertig_) return;
    auto fertig = std::move(fertig_);
    // The callback is moved out and the panel disarmed before the callback runs. A second click or
    // Enter during the callback therefore finds nothing to report.
    Verwerfen();
    // Both texts are upper-cased before matching, so letter case never counts as an error. The
    // result stays in letzter_.
    letzter_ = MitschriftAbgleichen(Gross(gesendet_.toStdU32String()), Gross(txtMitschrift->toPlainText().toStdU32String()));
    txtVergleich->setHtml(VergleichHtml(letzter_));
    txtVergleich->show();
    fertig(letzter_);
}

bool Mitschrift::eventFilter(QObject* o, QEvent* e) {
    if (o == txtMitschrift && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            // Enter checks a finished run; during the output it is a blank.
            if (Offen()) btPruefen_Click();
            else txtMitschrift->insertPlainText(QStringLiteral(" "));
            // The key is consumed either way, so the editor never gets a line break from a plain
            // Enter. Enter with a modifier takes the normal path below.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

}  // namespace tastolin
