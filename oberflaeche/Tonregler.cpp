/*
 * Builds one grid row for each of five scroll bars, each with a caption and a value label. Their
 * handlers write into the Morsegenerator and the Aenderungsmarken that the owning window shares by
 * reference. Moving the speed bar also moves the rate bar to the position for that speed, unless
 * the rate handler itself is running. A speed or pitch bar that loses the focus after a change
 * emits validieren.
 */
#include "oberflaeche/Tonregler.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>

#include "oberflaeche/Bedienung.h"
#include "kern/Format.h"
#include "kern/Programmzustand.h"

namespace tastolin {

namespace {
// A horizontal bar with its range, steps and start value. StrongFocus makes it reachable by both
// Tab and click.
QScrollBar* Leiste(QWidget* eltern, const char* name, int min, int max, int klein, int gross, int wert, int breite) {
    auto* s = new QScrollBar(Qt::Horizontal, eltern);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setSingleStep(klein);
    s->setPageStep(gross);
    s->setValue(wert);
    s->setFocusPolicy(Qt::StrongFocus);
    s->setMinimumWidth(breite);
    WindowsTasten(s);
    return s;
}
// Shows a value in tenths using ZahlFormat's "0.0" pattern, e.g. 15 as one and a half.
QString Zehntel(int wert) { return ZahlFormat(wert / 10.0, "0.0"); }
}  // namespace

Tonregler::Tonregler(Morsegenerator& generator, Aenderungsmarken& marken, const TonreglerArt& art, QWidget* eltern)
    : QWidget(eltern), generator_(generator), marken_(marken) {
    // The starting label texts are fixed strings matching the start values. The signals are
    // connected only later, so no handler runs for these start values.
    hsbSpeed = Leiste(this, "hsbSpeed", 25, art.hoechstesTempo, 5, 20, 80, art.leistenbreite);
    lblWpM = new QLabel(QStringLiteral("80 Zpm"), this);
    hsbFreq = Leiste(this, "hsbFreq", 500, 1750, 10, 100, 700, art.leistenbreite);
    lblFreq = new QLabel(QStringLiteral("700 Hz"), this);
    hsbSPps = Leiste(this, "hsbSPps", 1, art.hoechsteRatenPosition, 1, 1, 1, art.leistenbreite);
    txtSPps = new QLabel(QStringLiteral("8000 Sps"), this);
    hsbBAbstand = Leiste(this, "hsbBAbstand", 10, 90, 1, 5, 10, art.leistenbreite);
    lblBAbstand = new QLabel(QStringLiteral("1,0"), this);
    hsbBAbstand->setToolTip(QStringLiteral("Pause zwischen den Zeichen beim Geben als Vielfaches des Normabstandes"));
    hsbSpell = Leiste(this, "hsbSpell", 2, 100, 1, 5, 10, art.leistenbreite);
    lblSpell = new QLabel(QStringLiteral("1,0"), this);
    hsbSpell->setToolTip(QStringLiteral("Pause zwischen den Zeichen beim Vorlesen"));
    lblWpM->setObjectName(QStringLiteral("lblWpM"));
    lblFreq->setObjectName(QStringLiteral("lblFreq"));
    txtSPps->setObjectName(QStringLiteral("txtSPps"));
    lblBAbstand->setObjectName(QStringLiteral("lblBAbstand"));
    lblSpell->setObjectName(QStringLiteral("lblSpell"));

    raster = new QGridLayout(this);
    raster->setContentsMargins(0, 0, 0, 0);
    // Rows without their own caption take art.beschriftungen by row index; a missing index gives
    // an empty caption. With mitAbstaenden false the two spacing rows stay in the grid but are
    // hidden.
    const struct {
        const char* text;
        QScrollBar* leiste;
        QLabel* wert;
        bool zeigen;
    } zeilen[] = {{nullptr, hsbSpeed, lblWpM, true},
                  {nullptr, hsbFreq, lblFreq, true},
                  {nullptr, hsbSPps, txtSPps, true},
                  {"Zeichenabstand: ", hsbBAbstand, lblBAbstand, art.mitAbstaenden},
                  {"Abstand beim Vorlesen", hsbSpell, lblSpell, art.mitAbstaenden}};
    int z = 0;
    for (const auto& zeile : zeilen) {
        // As buddy, the caption's mnemonic moves the focus to its bar.
        auto* text = new QLabel(zeile.text ? QString::fromUtf8(zeile.text) : art.beschriftungen.value(z), this);
        text->setBuddy(zeile.leiste);
        // Each row's widest value comes from breitesteWerte by row index, default "22050 Sps",
        // plus 4 pixels. The label then keeps its width as the values change.
        const QString breitester = art.breitesteWerte.value(z, QStringLiteral("22050 Sps"));
        zeile.wert->setMinimumWidth(zeile.wert->fontMetrics().horizontalAdvance(breitester) + 4);
        raster->addWidget(text, z, 0);
        raster->addWidget(zeile.leiste, z, 1);
        raster->addWidget(zeile.wert, z, 2);
        text->setVisible(zeile.zeigen);
        zeile.leiste->setVisible(zeile.zeigen);
        zeile.wert->setVisible(zeile.zeigen);
        ++z;
    }
    raster->setColumnStretch(1, 1);

    // No handler has run yet, so the generator is given the starting spacing here. Its rate is not
    // set.
    generator_.BuchstabenAbstand = hsbBAbstand->value();
    connect(hsbSpeed, &QScrollBar::valueChanged, this, [this] { hsbSpeed_Scroll(); });
    connect(hsbFreq, &QScrollBar::valueChanged, this, [this] { hsbFreq_Scroll(); });
    connect(hsbSPps, &QScrollBar::valueChanged, this, [this] { hsbSPps_Change(); });
    connect(hsbBAbstand, &QScrollBar::valueChanged, this, [this] { hsbBAbstand_Change(); });
    connect(hsbSpell, &QScrollBar::valueChanged, this, [this] { hsbSpell_Change(); });
    // Only the speed and pitch bars are watched for focus loss.
    hsbSpeed->installEventFilter(this);
    hsbFreq->installEventFilter(this);
}

void Tonregler::hsbSpeed_Scroll() {
    lblWpM->setText(QStringLiteral("%1 Zpm").arg(hsbSpeed->value()));
    marken_.tempo = true;
    // The rate follows the speed until it is chosen by hand.
    if (!RateVonHand && !hsbSPps->isHidden()) {
        // The position is clamped to this bar's maximum, e.g. to 3 when the speed would call for
        // 4. setValue fires hsbSPps_Change only if the position changes.
        const int pos = std::min(RatenPositionFuerTempo(hsbSpeed->value()), hsbSPps->maximum());
        txtSPps->setText(QStringLiteral("%1 Sps").arg(AbtastrateFuerPosition(pos)));
        hsbSPps->setValue(pos);
    }
}

void Tonregler::hsbFreq_Scroll() {
    lblFreq->setText(QStringLiteral("%1 Hz").arg(hsbFreq->value()));
    marken_.frequenz = true;
}

void Tonregler::hsbSPps_Change() {
    // Merker holds RateVonHand while this handler runs. The hsbSpeed_Scroll call below therefore
    // does not choose the rate from the speed again.
    const Merker vonHand(RateVonHand);
    // A position that maps to rate 0 leaves the generator's rate and the label as they were.
    if (const int rate = AbtastrateFuerPosition(hsbSPps->value())) {
        generator_.Abtastrate = rate;
        txtSPps->setText(QStringLiteral("%1 Sps").arg(rate));
    }
    // Both handlers run again to refresh their labels and set the tempo and pitch marks, so a rate
    // change counts as a change of both.
    hsbSpeed_Scroll();
    hsbFreq_Scroll();
}

void Tonregler::hsbBAbstand_Change() {
    lblBAbstand->setText(Zehntel(hsbBAbstand->value()));
    // The generator takes the raw tenths, e.g. 10 for 1.0.
    generator_.BuchstabenAbstand = hsbBAbstand->value();
    marken_.text = true;  // the gaps of the image changed
}

// Only the label changes; Vorlesefaktor reads the factor back from it.
void Tonregler::hsbSpell_Change() { lblSpell->setText(Zehntel(hsbSpell->value())); }

// Falls back to 1.0 when the label text does not parse.
double Tonregler::Vorlesefaktor() const { return ZahlLesen(lblSpell->text()).value_or(1.0); }

void Tonregler::Rueckfall() {
    generator_.Abtastrate = 8000;
    txtSPps->setText(QStringLiteral("8000 Sps"));
    // The handler that moving the speed bar fires may set the rate from the speed instead of 8000.
    if (hsbSpeed->value() != 100) {
        hsbSpeed->setValue(100);  // its handler applies the automatic rate
    } else {
        hsbSPps->setValue(1);  // keeps bar, label and rate in step
    }
    // Set again afterwards so the label reads 100 whatever the handlers wrote.
    lblWpM->setText(QStringLiteral("100 Zpm"));
}

bool Tonregler::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        // Opening a menu or switching to another window is no loss of
        // focus within this window.
        const Qt::FocusReason grund = static_cast<QFocusEvent*>(e)->reason();
        // The event is passed on without checking the marks.
        if (grund == Qt::PopupFocusReason || grund == Qt::ActiveWindowFocusReason) return QWidget::eventFilter(o, e);
        // The marks are only read here, never cleared, and the event is not consumed.
        if ((o == hsbSpeed && marken_.tempo) || (o == hsbFreq && marken_.frequenz)) emit validieren();
    }
    return QWidget::eventFilter(o, e);
}

}  // namespace tastolin
