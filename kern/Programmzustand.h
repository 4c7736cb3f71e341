// Running flags of the three Koch trainers. A running output tests its
// flag before each step; its stop button, or closing the main window,
// clears it. They outlive the trainer windows, so they are the program's:
// the main window clears them without knowing the trainers.
#pragma once

#include <QString>
#include <functional>

namespace tastolin {

struct Programmzustand {
    bool AusgabeLaeuft = false;     // Koch trainer output
    bool AusgabeLaeuftA = false;    // trainer A
    bool AusgabeLaeuftB = false;    // trainer B
};

Programmzustand& Zustand();

// Sets a flag for the life of a scope and puts back what it held before,
// also when the scope is left by an exception.
class Merker {
public:
    explicit Merker(bool& b, bool wert = true) : b_(b), vorher_(b) { b_ = wert; }
    ~Merker() { b_ = vorher_; }
    Merker(const Merker&) = delete;
    Merker& operator=(const Merker&) = delete;

private:
    bool& b_;
    bool vorher_;
};

// Windows built in other folders are opened by name ("frmKoch", "frmKochA",
// "frmKochB", "frmVarSpeed", "frmAuswertung"); the program's main() registers
// the openers, so the main window needs no link to every trainer.
void FensterOeffnerSetzen(const QString& name, std::function<void()> oeffner);
// False when no window of that name is available.
bool FensterOeffnen(const QString& name);

}  // namespace tastolin
