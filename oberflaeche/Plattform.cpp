/*
 * Pumps events while waiting, opens web pages through a replaceable opener, and closes the
 * companion windows and the windows in the window registry.
 */
#include "oberflaeche/Plattform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

namespace tastolin {

void EreignisseVerarbeiten() { QCoreApplication::processEvents(); }

// With ms ≤ 0 the events run once. Otherwise a local event loop runs until a precise single-shot
// timer, owned by that loop, quits it.
void WartenMitEreignissen(int ms) {
    if (ms <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop schleife;
    QTimer::singleShot(ms, Qt::PreciseTimer, &schleife, &QEventLoop::quit);
    schleife.exec();
}

namespace {
// A function-local static, so an opener set through WebseitenOeffnerSetzen replaces the default
// for all later calls.
std::function<void(const QString&)>& oeffner() {
    static std::function<void(const QString&)> f = [](const QString& a) {
        QDesktopServices::openUrl(QUrl(a));
    };
    return f;
}
}  // namespace

void BegleitfensterSchliessen() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("frmInfo") || w->objectName() == QLatin1String("frmAuswertung")) w->close();
    }
}

void WebseiteOeffnen(const QString& adresse) { oeffner()(adresse); }

void WebseitenOeffnerSetzen(std::function<void(const QString&)> f) { oeffner() = std::move(f); }

std::map<std::type_index, QPointer<QWidget>>& Fensterverzeichnis::eintraege() {
    static std::map<std::type_index, QPointer<QWidget>> e;
    return e;
}

void Fensterverzeichnis::AlleSchliessen() {
    // Copy first: closing a window may open or close others.
    std::vector<QPointer<QWidget>> offen;
    // Entries whose window was deleted hold null pointers and are skipped.
    for (auto& [typ, f] : eintraege())
        if (!f.isNull()) offen.push_back(f);
    // Checked again because closing an earlier window may have deleted a later one.
    for (auto& f : offen)
        if (!f.isNull()) f->close();
}

}  // namespace tastolin
