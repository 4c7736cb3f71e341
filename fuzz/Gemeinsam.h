// Shared pieces of the fuzz targets: a Qt core application (no GUI library
// is linked) and a scratch folder the inputs are written into.
#pragma once

#include <QCoreApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kern/Programmordner.h"

namespace tastolin::fuzz {

inline QCoreApplication& Anwendung() {
    static int argc = 1;
    static char name[] = "tastolin-fuzz";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QCoreApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("TASTOLIN_KLANG", "still");
        return std::make_unique<QCoreApplication>(argc, argv);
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

}  // namespace tastolin::fuzz
