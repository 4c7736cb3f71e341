// Long work (rendering or saving a whole book) runs beside the user-interface
// thread, so the window keeps repainting and a busy indicator shows. User
// input waits until the work is done, as it does while a sound plays.
#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <future>

class QWidget;

namespace tastolin {

// Shows a busy cursor, after a moment a progress box, and lets repaints and
// timers run until `fertig` reports true. `fertig` may block for a few ms.
void WartenMitFortschritt(QWidget* eltern, const QString& text, const std::function<bool()>& fertig);

// Runs `arbeit` on a worker thread and returns its result. The work must
// not touch widgets. Exceptions are passed on.
template <class F>
auto MitFortschritt(QWidget* eltern, const QString& text, F arbeit) {
    auto zukunft = std::async(std::launch::async, std::move(arbeit));
    WartenMitFortschritt(eltern, text, [&zukunft] {
        return zukunft.wait_for(std::chrono::milliseconds(15)) == std::future_status::ready;
    });
    return zukunft.get();
}

}  // namespace tastolin
