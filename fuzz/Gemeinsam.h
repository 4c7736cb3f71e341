// Shared pieces of the fuzz targets: a Qt application without a screen or
// sound, and a scratch folder the inputs are written into.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Plattform.h"

namespace tastolin::fuzz {

inline QApplication& Anwendung() {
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

inline const QTemporaryDir& Ordner() {
    static QTemporaryDir dir;
    return dir;
}

inline QString Ablegen(const QString& name, const std::uint8_t* daten, std::size_t n) {
    const QString pfad = Ordner().filePath(name);
    QFile f(pfad);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(daten), static_cast<qint64>(n));
    return pfad;
}

// Surroundings of a target that reads as a window does, set once: the
// scratch folder as the program's folder, every question answered by script.
inline void Fensterumgebung() {
    static const bool bereit = [] {
        Anwendung();
        ProgrammordnerSetzen(Ordner().path());
        DialogeSetzen(std::make_unique<SkriptDialoge>());
        return true;
    }();
    (void)bereit;
}

}  // namespace tastolin::fuzz
