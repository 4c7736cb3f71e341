// Files a reader kept aside as damaged pile up in the scratch folder over
// thousands of inputs: removed after each one.
#pragma once

#include <QDir>
#include <QString>

#include "Gemeinsam.h"

namespace tastolin::fuzz {

inline void BeiseitegelegteEntfernen() {
    QDir d(Ordner().path());
    for (const QString& n : d.entryList({QStringLiteral("*_beschädigt_*")}, QDir::Files | QDir::System))
        d.remove(n);
}

}  // namespace tastolin::fuzz
