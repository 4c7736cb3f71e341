/*
 * Names the program and installs Qt's German base translation at most once per process, with the
 * translator owned by the application object.
 */
#include "common/Anwendung.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace tastolin {

void AnwendungBenennen() {
    QApplication::setApplicationName(QStringLiteral("tastolin"));
    QApplication::setDesktopFileName(QStringLiteral("tastolin"));
}

bool QtUebersetzungLaden() {
    // A static pointer turns repeat calls into a plain true; a failed load leaves it null, so a
    // later call tries again.
    static QTranslator* uebersetzung = nullptr;
    if (uebersetzung) return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    uebersetzung = t;
    return true;
}

}  // namespace tastolin
