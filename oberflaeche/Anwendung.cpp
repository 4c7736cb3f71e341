#include "oberflaeche/Anwendung.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QPalette>
#include <QStyleFactory>
#include <QTranslator>

namespace tastolin {

void AnwendungBenennen() {
    QApplication::setApplicationName(QStringLiteral("tastolin"));
    QApplication::setDesktopFileName(QStringLiteral("tastolin"));
}

bool QtUebersetzungLaden() {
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

void KontrastSetzen() {
    // The classic Windows style draws every edge from the palette (Fusion
    // darkens the window colour, which is nothing on black): white edges
    // around each box, bar and field.
    if (QStyle* stil = QStyleFactory::create(QStringLiteral("Windows"))) QApplication::setStyle(stil);
    const QColor schwarz(0, 0, 0), weiss(255, 255, 255), gelb(255, 255, 0), grau(0xb0, 0xb0, 0xb0);
    QPalette p;
    for (auto rolle : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::ToolTipBase})
        p.setColor(rolle, schwarz);
    p.setColor(QPalette::AlternateBase, QColor(0x20, 0x20, 0x20));
    for (auto rolle : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText,
                       QPalette::BrightText, QPalette::Light, QPalette::Midlight, QPalette::Dark, QPalette::Shadow})
        p.setColor(rolle, weiss);
    p.setColor(QPalette::Mid, grau);
    p.setColor(QPalette::Highlight, gelb);
    p.setColor(QPalette::HighlightedText, schwarz);
    p.setColor(QPalette::Link, gelb);
    p.setColor(QPalette::LinkVisited, gelb);
    p.setColor(QPalette::PlaceholderText, grau);
    for (auto rolle : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, rolle, grau);
    // The style embosses disabled text with this colour: none on black.
    p.setColor(QPalette::Disabled, QPalette::Light, schwarz);
    QApplication::setPalette(p);
}

}  // namespace tastolin
