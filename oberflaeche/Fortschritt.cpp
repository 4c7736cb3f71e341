/*
 * Calls `fertig` in a loop under a wait cursor and processes pending events except user input. A
 * modal busy box with no cancel button appears only once 400 ms have passed. The box is destroyed
 * and the cursor restored when `fertig` returns true.
 */
#include "oberflaeche/Fortschritt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <memory>

namespace tastolin {

void WartenMitFortschritt(QWidget* eltern, const QString& text, const std::function<bool()>& fertig) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QElapsedTimer uhr;
    uhr.start();
    std::unique_ptr<QProgressDialog> box;
    // This loop has no pause of its own, so a `fertig` that blocks briefly, such as
    // MitFortschritt's 15 ms wait, keeps it from spinning.
    while (!fertig()) {
        // Short work finishes without a box flashing up.
        if (!box && uhr.elapsed() > 400) {
            box = std::make_unique<QProgressDialog>(text, QString(), 0, 0, eltern);
            box->setWindowTitle(QStringLiteral("Bitte warten"));
            box->setWindowModality(Qt::WindowModal);
            box->setMinimumDuration(0);
            box->setCancelButton(nullptr);
            box->setAutoClose(false);
            box->setAutoReset(false);
            box->show();
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    box.reset();
    QApplication::restoreOverrideCursor();
}

}  // namespace tastolin
