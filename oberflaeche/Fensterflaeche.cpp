#include "oberflaeche/Fensterflaeche.h"

#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace tastolin {

namespace {

int Rollbalkenbreite(const QWidget* w) { return w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w); }

// Limits the window once, on its first show: later the user's own size holds.
class ErstesZeigen : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show) {
            AufBildschirmBeschraenken(static_cast<QWidget*>(o));
            deleteLater();
            o->removeEventFilter(this);
        }
        return false;
    }
};

}  // namespace

Fensterflaeche::Fensterflaeche(QWidget* inhalt, QWidget* eltern) : QScrollArea(eltern) {
    setObjectName(QStringLiteral("fensterflaeche"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The controls inside take the focus, not the area around them.
    setFocusPolicy(Qt::NoFocus);
    setWidget(inhalt);
}

QSize Fensterflaeche::sizeHint() const {
    const int rahmen = 2 * frameWidth();
    return widget() ? widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(rahmen, rahmen)
                    : QScrollArea::sizeHint();
}

QSize Fensterflaeche::minimumSizeHint() const {
    if (!widget()) return QScrollArea::minimumSizeHint();
    const QSize inhalt = widget()->minimumSizeHint().expandedTo(widget()->minimumSize());
    const int rahmen = 2 * frameWidth();
    // Room for the vertical bar that a low window shows, so it never needs a
    // horizontal one as well.
    return QSize(inhalt.width() + rahmen + Rollbalkenbreite(this), qMin(inhalt.height(), 160) + rahmen);
}

QVBoxLayout* Fensterinhalt(QWidget* fenster) {
    auto* inhalt = new QWidget;
    inhalt->setObjectName(QStringLiteral("inhalt"));
    auto* flaeche = new Fensterflaeche(inhalt, fenster);
    auto* aussen = new QVBoxLayout(fenster);
    aussen->setContentsMargins(0, 0, 0, 0);
    aussen->addWidget(flaeche);
    fenster->installEventFilter(new ErstesZeigen(fenster));
    return new QVBoxLayout(inhalt);
}

void FensterinhaltSetzen(QMainWindow* fenster, QWidget* inhalt) {
    fenster->setCentralWidget(new Fensterflaeche(inhalt, fenster));
    fenster->installEventFilter(new ErstesZeigen(fenster));
}

bool ZuBreitFuerDenBildschirm(const QWidget* w, int rand) {
    const QScreen* s = w->screen();
    return s && w->minimumSizeHint().width() + rand > s->availableGeometry().width();
}

void AufBildschirmBeschraenken(QWidget* fenster) {
    QScreen* s = fenster->screen();
    if (!s) return;
    const QRect frei = s->availableGeometry();
    // The frame the window manager adds (nothing before the first show:
    // assume a title bar).
    QSize rand = fenster->frameGeometry().size() - fenster->geometry().size();
    if (rand.isEmpty()) rand = QSize(0, 32);
    const QSize platz = frei.size() - rand;
    // Qt opens a window at no more than two thirds of the screen; here it
    // gets all it wants, as far as the free area reaches.
    QSize ziel = fenster->size().expandedTo(fenster->sizeHint());
    if (ziel.height() > platz.height()) {
        // Scrolling down takes the bar's width from the content.
        ziel.rwidth() += Rollbalkenbreite(fenster);
        ziel.setHeight(platz.height());
    }
    ziel = ziel.boundedTo(platz).expandedTo(fenster->minimumSize());
    if (ziel != fenster->size()) fenster->resize(ziel);
    // Inside the free area, top-left first.
    QRect g = fenster->frameGeometry();
    if (g.right() > frei.right()) g.moveRight(frei.right());
    if (g.bottom() > frei.bottom()) g.moveBottom(frei.bottom());
    if (g.left() < frei.left()) g.moveLeft(frei.left());
    if (g.top() < frei.top()) g.moveTop(frei.top());
    if (g.topLeft() != fenster->frameGeometry().topLeft()) fenster->move(g.topLeft());
}

}  // namespace tastolin
