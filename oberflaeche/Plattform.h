// Event pump, one-instance window registry, browser.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <typeindex>

#include "kern/Programmordner.h"

namespace tastolin {

// Lets waiting events run once (repaints, clicks, timers).
void EreignisseVerarbeiten();

// Waits the given time while the window stays responsive (timed pauses of
// read-aloud and of the drill's preamble).
void WartenMitEreignissen(int ms);

// Opens a web page in the desktop's browser. Tests replace the opener.
void WebseiteOeffnen(const QString& adresse);
void WebseitenOeffnerSetzen(std::function<void(const QString&)> oeffner);

// A trainer window that closes takes the about box and the evaluation
// window with it.
void BegleitfensterSchliessen();

// One instance per window class: Zeigen<T>() creates the window on first
// use, otherwise raises the open one.
class Fensterverzeichnis {
public:
    template <class T, class... Args>
    static T* Zeigen(Args&&... args) {
        T* f = Offen<T>();
        if (!f) {
            f = new T(std::forward<Args>(args)...);
            f->setAttribute(Qt::WA_DeleteOnClose);
            eintraege()[std::type_index(typeid(T))] = f;
        }
        f->show();
        f->raise();
        f->activateWindow();
        return f;
    }
    template <class T>
    static T* Offen() {
        auto it = eintraege().find(std::type_index(typeid(T)));
        if (it == eintraege().end() || it->second.isNull()) return nullptr;
        return static_cast<T*>(it->second.data());
    }
    // Closes every registered window (their close handlers run).
    static void AlleSchliessen();

private:
    static std::map<std::type_index, QPointer<QWidget>>& eintraege();
};

}  // namespace tastolin
