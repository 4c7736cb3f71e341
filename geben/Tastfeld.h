// The keying area: keyboard and mouse as paddles and straight key.
// Left Ctrl / "[" / left button = dit paddle, Right Ctrl / "]" / right
// button = dah paddle, space / middle button = straight key. Keyboard
// auto-repeat keys nothing; losing the focus releases every contact.
#pragma once

#include <QFrame>
#include <functional>
#include <optional>

#include "engine/Tasten.h"

class QKeyEvent;

namespace tastolin {

// The contact a key stands for, or none.
std::optional<Paddel> TastenPaddel(const QKeyEvent& e);

class Tastfeld : public QFrame {
    Q_OBJECT
public:
    explicit Tastfeld(QWidget* eltern = nullptr);

    // A contact opens or closes.
    std::function<void(Paddel, bool gedrueckt)> beiKontakt;
    // Every contact opens (focus lost, hidden).
    std::function<void()> beiLoslassen;

    bool Gehalten(Paddel p) const { return gehalten_[static_cast<int>(p)]; }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void Kontakt(Paddel p, bool gedrueckt);
    void AllesLoslassen();
    bool gehalten_[3] = {false, false, false};
};

}  // namespace tastolin
