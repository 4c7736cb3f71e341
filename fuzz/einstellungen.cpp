// The four settings files, read by their windows, and the statistics log
// in its viewer: the first byte picks the file (Koch.ini, Einzelzeichen.ini,
// KochA.ini, KochB.ini, Statistik_Koch.txt), the rest is it.
#include <QCoreApplication>

#include "Fenster.h"
#include "altkoch/frmAltKoch.h"
#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Klang.h"
#include "oberflaeche/Plattform.h"
#include "trainer/Statistik.h"
#include "koch/frmKoch.h"
#include "varspeed/frmVarSpeed.h"

using namespace tastolin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t n) {
    if (n == 0) return 0;
    fuzz::Fensterumgebung();
    static const bool still = (KlangSetzen(std::make_unique<Tondienst>(true)), true);
    (void)still;
    // Kept to the end of the process and never destroyed: window
    // destructors at exit (charts among them) would run after Qt's own
    // clean-up.
    static frmKoch& koch = *new frmKoch;
    static frmVarSpeed& einzel = *new frmVarSpeed;
    static frmSKoch& statistik = *new frmSKoch;
    switch (daten[0] % 5) {
        case 0:
            koch.Einstellungen().Lesen(fuzz::Ablegen(QStringLiteral("Koch.ini"), daten + 1, n - 1));
            break;
        case 1:
            einzel.Einstellungen().Lesen(fuzz::Ablegen(QStringLiteral("Einzelzeichen.ini"), daten + 1, n - 1));
            break;
        case 2: {
            fuzz::Ablegen(QStringLiteral("KochA.ini"), daten + 1, n - 1);
            frmKochA a;
            break;
        }
        case 3: {
            fuzz::Ablegen(QStringLiteral("KochB.ini"), daten + 1, n - 1);
            frmKochB b;
            break;
        }
        default:
            fuzz::Ablegen(QStringLiteral("Statistik_Koch.txt"), daten + 1, n - 1);
            statistik.Neu_Laden();
            statistik.btSpeichern_Click();
            break;
    }
    // Scripted answers pile up otherwise.
    if (auto* d = dynamic_cast<SkriptDialoge*>(&Dialoge())) d->gefragt.clear();
    QCoreApplication::processEvents();
    return 0;
}
