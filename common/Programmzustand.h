// Program-wide running flags. A running output tests its flag before each
// step; a stop button, or closing the main window, clears it.
#pragma once

#include <QString>
#include <functional>

namespace tastolin {

struct Programmzustand {
    bool WiedergabeLaeuft = false;  // workbench play operation
    bool AusgabeLaeuft = false;     // Koch trainer output
    bool AusgabeLaeuftA = false;    // trainer A
    bool AusgabeLaeuftB = false;    // trainer B
    bool RateVonHand = false;       // sample-rate handler is running
};

Programmzustand& Zustand();

// Windows built in other folders are opened by name ("frmKoch", "frmKochA",
// "frmKochB", "frmVarSpeed", "frmAuswertung"); the program's main() registers
// the openers, so the main window needs no link to every trainer.
void FensterOeffnerSetzen(const QString& name, std::function<void()> oeffner);
// False when no window of that name is available.
bool FensterOeffnen(const QString& name);

}  // namespace tastolin
