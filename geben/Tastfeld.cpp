/*
 * A framed field that turns keys and mouse buttons into paddle contacts. TastenPaddel and
 * MausPaddel map events to a Paddel (dot, dash, straight key); Kontakt keeps a held flag per
 * paddle and calls beiKontakt only when that flag changes, so repeated presses or releases of one
 * paddle are reported once. Losing focus or being hidden releases all paddles through
 * AllesLoslassen, which calls beiLoslassen once if any was held.
 */
#include "geben/Tastfeld.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tastolin {

namespace {
// X11 keysyms and evdev key codes of the right Control key: Qt reports
// both Control keys as Qt::Key_Control.
constexpr quint32 kXkControlR = 0xffe4;
constexpr quint32 kScanControlR = 105;
}  // namespace

std::optional<Paddel> TastenPaddel(const QKeyEvent& e) {
    switch (e.key()) {
    case Qt::Key_Control:
        // Right Control is recognised by either its X keysym or its evdev scan code; any other
        // Control press, including one with neither native code, counts as a dot.
        if (e.nativeVirtualKey() == kXkControlR || e.nativeScanCode() == kScanControlR) return Paddel::Strich;
        return Paddel::Punkt;
    case Qt::Key_BracketLeft: return Paddel::Punkt;
    case Qt::Key_BracketRight: return Paddel::Strich;
    case Qt::Key_Space: return Paddel::Handtaste;
    default: return std::nullopt;
    }
}

Tastfeld::Tastfeld(QWidget* eltern) : QFrame(eltern) {
    setObjectName(QStringLiteral("Tastfeld"));
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(70);
    setContextMenuPolicy(Qt::PreventContextMenu);
    auto* hinweis = new QLabel(QStringLiteral("Hier tasten: Strg links = Punkt, Strg rechts = Strich "
                                              "(oder [ und ]), Leertaste = Handtaste;\n"
                                              "Maus: links = Punkt, rechts = Strich, Mitte = Handtaste"),
                               this);
    hinweis->setAlignment(Qt::AlignCenter);
    hinweis->setWordWrap(true);
    hinweis->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* l = new QVBoxLayout(this);
    l->addWidget(hinweis);
    setToolTip(QStringLiteral("Zum Tasten hier hineinklicken"));
    setAccessibleName(QStringLiteral("Tastfeld"));
    setAccessibleDescription(hinweis->text().replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

bool Tastfeld::event(QEvent* e) {
    // The keys are paddles here, not shortcuts or focus moves.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Accepting ShortcutOverride for paddle keys makes them arrive as key presses instead of
        // triggering shortcuts.
        if (TastenPaddel(*k)) {
            e->accept();
            return true;
        }
    }
    return QFrame::event(e);
}

void Tastfeld::keyPressEvent(QKeyEvent* e) {
    const auto p = TastenPaddel(*e);
    // Keys that are no paddle go to QFrame unchanged.
    if (!p) return QFrame::keyPressEvent(e);
    e->accept();
    // X repeats a held key as press/release pairs: none of them is a contact.
    if (e->isAutoRepeat()) return;
    Kontakt(*p, true);
}

void Tastfeld::keyReleaseEvent(QKeyEvent* e) {
    const auto p = TastenPaddel(*e);
    if (!p) return QFrame::keyReleaseEvent(e);
    e->accept();
    if (e->isAutoRepeat()) return;
    Kontakt(*p, false);
}

namespace {
std::optional<Paddel> MausPaddel(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return Paddel::Punkt;
    case Qt::RightButton: return Paddel::Strich;
    case Qt::MiddleButton: return Paddel::Handtaste;
    default: return std::nullopt;
    }
}
}  // namespace

void Tastfeld::mousePressEvent(QMouseEvent* e) {
    // Clicking takes the focus, so the keys work right after a mouse press.
    setFocus(Qt::MouseFocusReason);
    if (const auto p = MausPaddel(e->button())) Kontakt(*p, true);
    e->accept();
}

void Tastfeld::mouseReleaseEvent(QMouseEvent* e) {
    if (const auto p = MausPaddel(e->button())) Kontakt(*p, false);
    e->accept();
}

void Tastfeld::focusOutEvent(QFocusEvent* e) {
    AllesLoslassen();
    QFrame::focusOutEvent(e);
}

void Tastfeld::hideEvent(QHideEvent* e) {
    AllesLoslassen();
    QFrame::hideEvent(e);
}

void Tastfeld::Kontakt(Paddel p, bool gedrueckt) {
    // gehalten_ is indexed by the paddle's value, one flag for each of the three paddles.
    bool& g = gehalten_[static_cast<int>(p)];
    // A press while held or a release while not held is ignored, so beiKontakt only ever sees
    // changes.
    if (g == gedrueckt) return;
    g = gedrueckt;
    if (beiKontakt) beiKontakt(p, gedrueckt);
}

void Tastfeld::AllesLoslassen() {
    // Releasing here does not report each paddle through beiKontakt; only beiLoslassen is called,
    // once, and only if something was held.
    const bool irgendeiner = gehalten_[0] || gehalten_[1] || gehalten_[2];
    for (bool& g : gehalten_) g = false;
    if (irgendeiner && beiLoslassen) beiLoslassen();
}

}  // namespace tastolin
