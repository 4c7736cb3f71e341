#include "trainer/Vorlesen.h"

#include <QElapsedTimer>
#include <cmath>

#include "kern/Dateien.h"
#include "oberflaeche/Klang.h"
#include "oberflaeche/Plattform.h"

namespace tastolin {

namespace {
Vorlesewarten& warten() {
    static Vorlesewarten w;
    return w;
}

void Warten(int ms, const std::function<bool()>& abbrechen) {
    if (warten()) {
        warten()(ms, abbrechen);
        return;
    }
    // Short slices, so a stop press does not sit out a long pause.
    QElapsedTimer uhr;
    uhr.start();
    while (uhr.elapsed() < ms && !(abbrechen && abbrechen()))
        WartenMitEreignissen(static_cast<int>(std::min<qint64>(50, ms - uhr.elapsed())));
}
}  // namespace

void VorlesewartenSetzen(Vorlesewarten w) { warten() = std::move(w); }

Vorleseende Vorlesen(const Vorlesequelle& q) {
    int pause = 0;
    for (int i = 0;; ++i) {
        if (q.beenden()) return Vorleseende::Beendet;
        const QString text = q.text();
        if (i >= text.size()) break;
        const QChar c = text.at(i);
        if (c == QLatin1Char(' ')) {
            Warten(kGruppenpauseMs, q.beenden);
            continue;
        }
        const QString pfad = ProbenPfad(ProbenName(c, q.englisch()));
        pause = PauseNachProbeMs(ProbenDauerMs(pfad), q.faktor());
        Klang().DateiStarten(pfad);
        Warten(pause, q.beenden);
    }
    if (q.nachLetztemWarten && pause > 0) Warten(pause, q.beenden);
    return Vorleseende::Fertig;
}

}  // namespace tastolin
