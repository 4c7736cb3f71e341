#include "oberflaeche/Bedienung.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "oberflaeche/Klang.h"

namespace tastolin {

namespace {

class WindowsTastenFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* leiste = static_cast<QScrollBar*>(o);
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        QAbstractSlider::SliderAction aktion;
        switch (k->key()) {
            case Qt::Key_Right:
            case Qt::Key_Down: aktion = QAbstractSlider::SliderSingleStepAdd; break;
            case Qt::Key_Left:
            case Qt::Key_Up: aktion = QAbstractSlider::SliderSingleStepSub; break;
            case Qt::Key_PageDown: aktion = QAbstractSlider::SliderPageStepAdd; break;
            case Qt::Key_PageUp: aktion = QAbstractSlider::SliderPageStepSub; break;
            default: return false;
        }
        leiste->triggerAction(aktion);
        return true;
    }
};

class TippFilter : public QObject {
public:
    TippFilter(QPlainTextEdit* box, Variante v, bool gross) : QObject(box), box_(box), v_(v), gross_(gross) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != box_ || e->type() != QEvent::KeyPress) return false;
        return Tippfiltern(box_, static_cast<QKeyEvent*>(e), v_, gross_);
    }

private:
    QPlainTextEdit* box_;
    Variante v_;
    bool gross_;
};

}  // namespace

void WindowsTasten(QScrollBar* leiste) { leiste->installEventFilter(new WindowsTastenFilter(leiste)); }

void TippfilterSetzen(QPlainTextEdit* box, Variante v, bool grossschreiben) {
    box->installEventFilter(new TippFilter(box, v, grossschreiben));
}

bool Tippfiltern(QPlainTextEdit* box, QKeyEvent* k, Variante v, bool grossschreiben) {
    const QString eingabe = k->text();
    if (eingabe.isEmpty()) return false;  // navigation and the like
    const Qt::KeyboardModifiers m = k->modifiers();
    const bool strg = m & Qt::ControlModifier, alt = m & Qt::AltModifier;
    // Ctrl+Alt is AltGr on Windows keyboards and types; Ctrl alone is a
    // shortcut of the box; Alt alone belongs to the menus and never types.
    if (strg && !alt) return false;
    if (alt && !strg) return true;
    const QList<uint> zeichen = eingabe.toUcs4();
    // Delete, backspace, tab and escape keep their editing meaning; a line
    // break is a character the filter swallows.
    if (zeichen.size() == 1 && (zeichen[0] < 0x20 || zeichen[0] == 0x7f) && zeichen[0] != '\r' &&
        zeichen[0] != '\n')
        return false;
    QString ergebnis;
    for (char32_t c : zeichen) {
        const char32_t erlaubt = ZeichenPruefen(c, v);
        if (erlaubt == 0) continue;
        const char32_t neu = grossschreiben ? Gross(erlaubt) : erlaubt;
        ergebnis += QString::fromUcs4(&neu, 1);
    }
    if (!ergebnis.isEmpty()) box->insertPlainText(ergebnis);
    return true;
}

void OhneErgaenzung(QComboBox* box) { box->setCompleter(nullptr); }

void KnopfLaeuft(QAbstractButton* knopf, bool laeuft) {
    Stopptaste(knopf, laeuft);
    // A style sheet, because not every style paints a palette button colour;
    // the palette too, for whoever asks the button its colour. Dark text
    // keeps the caption readable on light red in dark themes too.
    // The style sheet first: removing it restores the palette it found.
    knopf->setStyleSheet(laeuft ? QStringLiteral("background-color: rgb(255, 128, 128); color: black;") : QString());
    QPalette p;
    if (laeuft) {
        p = knopf->palette();
        p.setColor(QPalette::Button, QColor(255, 128, 128));
        p.setColor(QPalette::ButtonText, Qt::black);
    }
    knopf->setPalette(p);
}

}  // namespace tastolin
