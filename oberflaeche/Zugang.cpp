#include "oberflaeche/Zugang.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QScreen>
#include <QScrollArea>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <cmath>
#include <utility>

namespace tastolin {

namespace {

QString Beschreibung(const QWidget* w) {
    QString s = QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
    // A control without an object name is found by its parent.
    if ((w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) && w->parentWidget())
        s += QStringLiteral("(in %1 %2)").arg(QString::fromLatin1(w->parentWidget()->metaObject()->className()),
                                              w->parentWidget()->objectName());
    return s;
}

// The inner line edit of a spin box or combo box: the screen reader meets
// the outer control, which carries the name (one hands the focus on to it,
// the other takes it for itself).
bool IstInnererStellvertreter(const QWidget* w) {
    if (w->focusProxy() && w->focusProxy()->isAncestorOf(w)) return true;
    // Only where the outer control is a control itself: a button box hands
    // the focus to its default button, which is then the control.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p->focusProxy() == w && p->focusPolicy() != Qt::NoFocus) return true;
    return false;
}

// Under Linux a combo box's name is its current value; the screen reader
// takes what it is from the label that has it as buddy (the label relation).
bool Benannt(QWidget* k) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(k);
    if (!i) return false;
    if (!k->accessibleName().trimmed().isEmpty() || !i->relations(QAccessible::Label).isEmpty()) return true;
    return !qobject_cast<QComboBox*>(k) && !i->text(QAccessible::Name).remove(QLatin1Char('&')).trimmed().isEmpty();
}

// A control the layout gave less room than it needs shows a cut caption or
// value. Inside a scroll area's content the room is the content's, which
// scrolls; only the content's own width counts there (see below).
void Gequetscht(QWidget* k, QStringList& ziel) {
    if (k->isWindow() || !k->parentWidget() || !k->parentWidget()->layout()) return;
    if (qobject_cast<QAbstractScrollArea*>(k->parentWidget()) || k->objectName().startsWith(QLatin1String("qt_")))
        return;
    const QSizePolicy p = k->sizePolicy();
    const QSize braucht = k->minimumSizeHint().expandedTo(k->minimumSize()).boundedTo(k->maximumSize());
    if (!braucht.isValid()) return;
    const bool breite = p.horizontalPolicy() != QSizePolicy::Ignored && k->width() + 1 < braucht.width();
    const bool hoehe = p.verticalPolicy() != QSizePolicy::Ignored && !k->hasHeightForWidth() &&
                       k->height() + 1 < braucht.height();
    if (breite || hoehe)
        ziel << QStringLiteral("%1 hat %2×%3, braucht %4×%5")
                    .arg(Beschreibung(k))
                    .arg(k->width())
                    .arg(k->height())
                    .arg(braucht.width())
                    .arg(braucht.height());
}

// Contrast ratio of two colours, 1 to 21 (WCAG 2).
double Kontrastverhaeltnis(QRgb a, QRgb b) {
    auto hell = [](QRgb c) {
        auto kanal = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * kanal(qRed(c)) + 0.7152 * kanal(qGreen(c)) + 0.0722 * kanal(qBlue(c));
    };
    double x = hell(a), y = hell(b);
    if (x < y) std::swap(x, y);
    return (x + 0.05) / (y + 0.05);
}

// The text a control shows, if it shows one.
QString Sichtbarer(QWidget* k) {
    if (auto* l = qobject_cast<QLabel*>(k)) return l->pixmap().isNull() ? l->text() : QString();
    if (auto* b = qobject_cast<QAbstractButton*>(k)) return b->text();
    if (auto* e = qobject_cast<QLineEdit*>(k)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(k)) return c->currentText();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(k)) return s->text();
    return {};
}

// As painted: the commonest colour is the background, the colour that
// differs most from it is the text's or the control's edge. A caption or
// value needs 3 : 1 (its thinnest strokes, smoothed at 125 %, fall short of
// the full colour; a wrong colour falls far below); a control without one (a box, a bar) must at least
// stand out (1.5 : 1, where an edge drawn in the background's own colour
// has 1 : 1).
void Lesbar(QWidget* k, QStringList& ziel) {
    if (!k->isEnabled() || k->width() < 2 || k->height() < 2) return;
    const QString text = Sichtbarer(k).trimmed();
    // An empty value label shows nothing yet, rightly.
    if (text.isEmpty() && (k->focusPolicy() == Qt::NoFocus || qobject_cast<QLabel*>(k))) return;
    const double noetig = text.isEmpty() ? 1.5 : 3.0;
    const QImage bild = k->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> anzahl;
    for (int y = 0; y < bild.height(); ++y) {
        const auto* zeile = reinterpret_cast<const QRgb*>(bild.constScanLine(y));
        for (int x = 0; x < bild.width(); ++x) ++anzahl[zeile[x] | 0xff000000u];
    }
    QRgb grund = 0;
    int meiste = -1;
    for (auto it = anzahl.cbegin(); it != anzahl.cend(); ++it)
        if (it.value() > meiste) {
            meiste = it.value();
            grund = it.key();
        }
    double bester = 1;
    for (auto it = anzahl.cbegin(); it != anzahl.cend(); ++it)
        bester = std::max(bester, Kontrastverhaeltnis(grund, it.key()));
    if (bester < noetig)
        ziel << QStringLiteral("%1%2: Kontrast %3 : 1")
                    .arg(Beschreibung(k), text.isEmpty() ? QString() : QStringLiteral(" „%1“").arg(text.left(30)))
                    .arg(bester, 0, 'f', 1);
}

using Tastenliste = QMap<QChar, QStringList>;

void Merken(Tastenliste& tasten, const QString& text) {
    const QChar t = Alttaste(text);
    if (!t.isNull()) tasten[t] << text;
}

void Doppelte(const Tastenliste& tasten, const QString& wo, QSet<QString>& schon, QStringList& ziel) {
    for (auto it = tasten.begin(); it != tasten.end(); ++it) {
        if (it->size() < 2) continue;
        const QString zeile = QStringLiteral("%1Alt+%2: %3").arg(wo, it.key(), it->join(QStringLiteral(", ")));
        if (!schon.contains(zeile)) {
            schon.insert(zeile);
            ziel << zeile;
        }
    }
}

}  // namespace

QChar Alttaste(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return {};
}

Zugangsbefund ZugangBefragen(QWidget* fenster) {
    Zugangsbefund b;
    QSet<QWidget*> gesehen;
    QSet<QString> schon;
    auto sammeln = [&] {
        Tastenliste tasten;
        for (QWidget* k : fenster->findChildren<QWidget*>()) {
            if (!k->isVisibleTo(fenster)) continue;
            if (k->isEnabled()) {
                if (auto* knopf = qobject_cast<QAbstractButton*>(k)) Merken(tasten, knopf->text());
                if (auto* l = qobject_cast<QLabel*>(k); l && l->buddy() && l->buddy()->isVisibleTo(fenster))
                    Merken(tasten, l->text());
                if (auto* g = qobject_cast<QGroupBox*>(k)) Merken(tasten, g->title());
                if (auto* r = qobject_cast<QTabBar*>(k))
                    for (int i = 0; i < r->count(); ++i) Merken(tasten, r->tabText(i));
                if (auto* m = qobject_cast<QMenuBar*>(k))
                    for (QAction* a : m->actions())
                        if (a->isVisible()) Merken(tasten, a->text());
            }
            if (k->isVisible()) {
                Gequetscht(k, b.abgeschnitten);
                Lesbar(k, b.unlesbar);
            }
            if (k->focusPolicy() == Qt::NoFocus || IstInnererStellvertreter(k) || gesehen.contains(k)) continue;
            gesehen.insert(k);
            ++b.bedienelemente;
            if (!Benannt(k)) b.ohneNamen << Beschreibung(k);
            if (!(k->focusPolicy() & Qt::TabFocus) && !k->focusProxy()) b.nurMaus << Beschreibung(k);
        }
        Doppelte(tasten, QString(), schon, b.doppelteTasten);
    };
    // The window on its screen: it must open whole, and what it shows must fit
    // the screen's width (a scroll area may scroll down, never sideways).
    if (QScreen* s = fenster->screen(); s && fenster->isWindow()) {
        const QRect frei = s->availableGeometry();
        b.groesse = QStringLiteral("%1×%2 auf %3×%4")
                        .arg(fenster->width())
                        .arg(fenster->height())
                        .arg(frei.width())
                        .arg(frei.height());
        if (fenster->width() > frei.width() || fenster->height() > frei.height())
            b.abgeschnitten << QStringLiteral("Fenster %1").arg(b.groesse);
        const QSize mindestens = fenster->minimumSize().expandedTo(fenster->minimumSizeHint());
        if (mindestens.width() > frei.width() || mindestens.height() > frei.height())
            b.abgeschnitten << QStringLiteral("Fenster braucht mindestens %1×%2").arg(mindestens.width()).arg(mindestens.height());
        for (QScrollArea* r : fenster->findChildren<QScrollArea*>()) {
            QWidget* inhalt = r->widget();
            if (!inhalt || !r->isVisibleTo(fenster) || !r->widgetResizable()) continue;
            const int breite = inhalt->minimumSizeHint().expandedTo(inhalt->minimumSize()).width();
            if (breite > r->viewport()->width() + 1)
                b.abgeschnitten << QStringLiteral("%1: Inhalt braucht %2 Pixel Breite, sichtbar sind %3")
                                       .arg(Beschreibung(r))
                                       .arg(breite)
                                       .arg(r->viewport()->width());
        }
    }
    sammeln();
    for (QTabWidget* t : fenster->findChildren<QTabWidget*>()) {
        if (!t->isVisibleTo(fenster)) continue;
        const int vorher = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            if (i == vorher || !t->isTabEnabled(i)) continue;
            t->setCurrentIndex(i);
            sammeln();
        }
        t->setCurrentIndex(vorher);
    }
    b.abgeschnitten.removeDuplicates();
    b.unlesbar.removeDuplicates();
    // Within each menu of the window's menu bar.
    for (QMenu* m : fenster->findChildren<QMenu*>()) {
        Tastenliste tasten;
        for (QAction* a : m->actions())
            if (a->isVisible() && !a->isSeparator()) Merken(tasten, a->text());
        Doppelte(tasten, QStringLiteral("Menü „%1“: ").arg(m->title()), schon, b.doppelteTasten);
    }
    return b;
}

}  // namespace tastolin
