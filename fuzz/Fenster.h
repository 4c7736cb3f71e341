// Surroundings of the targets that read as a window does (its settings
// bound to controls, questions asked): these link the widgets.
#pragma once

#include <QApplication>
#include <memory>

#include "Gemeinsam.h"
#include "oberflaeche/Dialoge.h"

namespace tastolin::fuzz {

inline QApplication& Fensteranwendung() {
    static int argc = 1;
    static char name[] = "tastolin-fuzz";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("TASTOLIN_KLANG", "still");
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *app;
}

// Surroundings of a target that reads as a window does, set once: the
// scratch folder as the program's folder, every question answered by script.
inline void Fensterumgebung() {
    static const bool bereit = [] {
        Fensteranwendung();
        ProgrammordnerSetzen(Ordner().path());
        DialogeSetzen(std::make_unique<SkriptDialoge>());
        return true;
    }();
    (void)bereit;
}

}  // namespace tastolin::fuzz
