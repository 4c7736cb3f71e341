// Handlers that let events run (a practice run, reading aloud, playback)
// must not have their window deleted under them. They count themselves
// while they run; a close meanwhile only hides the window, which closes
// once the last of them has returned.
#pragma once

#include <QCloseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "oberflaeche/Klang.h"

namespace tastolin {

class Schliesswache {
public:
    explicit Schliesswache(QWidget& fenster) : fenster_(fenster) {}
    Schliesswache(const Schliesswache&) = delete;
    Schliesswache& operator=(const Schliesswache&) = delete;

    class Aktiv {
    public:
        explicit Aktiv(Schliesswache& w) : w_(w) { ++w_.aktiv_; }
        ~Aktiv() {
            if (--w_.aktiv_ == 0 && w_.spaeter_) {
                QPointer<QWidget> f(&w_.fenster_);
                QTimer::singleShot(0, f, [f] {
                    if (f) f->close();
                });
            }
        }
        Aktiv(const Aktiv&) = delete;
        Aktiv& operator=(const Aktiv&) = delete;

    private:
        Schliesswache& w_;
    };

    // closeEvent of a window with such handlers: runs `entladen` (stop,
    // write the settings) once, then closes now or, while a handler still
    // runs, once the last of them has returned.
    template <class Entladen>
    void Schliessen(QCloseEvent* e, Entladen&& entladen) {
        if (!entladen_) {
            entladen_ = true;
            entladen();
        }
        if (Aufschieben(e)) return;
        e->accept();
    }
    // True once the window has been unloaded: a handler still on the stack
    // ends without touching files or opening dialogs.
    bool Entladen() const { return entladen_; }

    // For closeEvent: true when a handler still runs; the window is hidden
    // and the close waits for it.
    bool Aufschieben(QCloseEvent* e) {
        if (aktiv_ == 0) return false;
        Klang().Abbrechen();  // what this window plays ends now, not at its end
        spaeter_ = true;
        fenster_.hide();
        e->ignore();
        return true;
    }

private:
    QWidget& fenster_;
    int aktiv_ = 0;
    bool spaeter_ = false;
    bool entladen_ = false;
};

}  // namespace tastolin
