// The one way the program writes a file: into an unnamed (or short-named)
// temporary file beside the target, every write and the final sync and
// close checked, then renamed over the target and the folder synced. A
// failure leaves the old file as it was and no temporary file behind; a
// signal (SIGTERM, SIGINT, SIGHUP) removes the temporary names in flight.
// Plain C++ and POSIX, no Qt: the command-line tool and the windows share it.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace tastolin {

// German reason for a system error number ("Der Datenträger ist voll.").
std::string Fehlergrund(int fehlernummer);

// Every byte the writer writes passes through this function; tests put a
// failing one in to act out a full disk. Nothing: the system's write.
using Schreibfunktion = long (*)(int fd, const void* daten, unsigned long laenge);
void SchreibfunktionSetzen(Schreibfunktion f);
// One write(2) through that function (for appending writers).
long EinmalSchreiben(int fd, const void* daten, std::size_t n);

// Temporary names are ".tastolin-" and six letters or digits: short, so a
// target name of 255 bytes still has its temporary name.
bool IstTemporaererName(const char* name);
// Removes this user's temporary files left in `ordner` by a killed program.
// Only when no other instance can be writing there (the caller holds the
// folder). Returns how many went.
int AlteTemporaereDateienEntfernen(const std::string& ordner);

// The file a write to `pfad` really reaches: links followed, except a link
// of another user in a folder not theirs (the kernel's protected_symlinks
// rule, for every folder). Empty on failure, with a German `grund` or a
// system error number.
std::string VerknuepfungenFolgen(const std::string& pfad, std::string& grund, int& fehlernummer);

// The same, unless a command-line run holds the folder (Ordnerhalt).
int AlteTemporaereDateienEntfernenWennFrei(const std::string& ordner);

// Holds a folder while writing into it, with a lock on the folder itself
// (flock): shared by every writer, exclusive only for the moment one that
// finds no other writer removes the stale temporary files of a killed
// run. A folder held by a running window (its lock file locked) is not
// cleaned either. Released when it goes.
class Ordnerhalt {
public:
    explicit Ordnerhalt(const std::string& ordner);
    ~Ordnerhalt();
    Ordnerhalt(const Ordnerhalt&) = delete;
    Ordnerhalt& operator=(const Ordnerhalt&) = delete;
    // How many stale temporary files went; -1: another writer was there.
    int Entfernt() const { return entfernt_; }

private:
    int fd_ = -1;
    int entfernt_ = -1;
};

// The command-line tool: every further signal that ends a program and can
// be caught (SIGQUIT, SIGALRM, SIGUSR1, …) removes the temporary names in
// flight as SIGTERM does; SIGPIPE is ignored, so a closed pipe shows as
// the write's error (EPIPE) and is said.
void AlleSignaleAbfangen();

// The first SIGTERM, SIGINT or SIGHUP writes its number (one byte) into
// `fd` and returns, so a window program can close its windows, which save;
// a second signal removes the temporary names and ends the program.
void SanftesEnde(int fd);

class Zieldatei {
public:
    // `stromErlaubt`: "-" means standard output, and an existing FIFO or
    // device is written straight into (the command-line tool). Otherwise
    // only regular files are written; devices, FIFOs and folders are refused.
    explicit Zieldatei(const std::string& pfad, bool stromErlaubt = false);
    ~Zieldatei();  // removes the temporary file unless it was put in place
    Zieldatei(const Zieldatei&) = delete;
    Zieldatei& operator=(const Zieldatei&) = delete;

    bool Offen() const { return fd_ >= 0 && fehler_.empty(); }
    // Writes straight into a pipe, device or standard output (no rename).
    bool Strom() const { return strom_; }
    // The file accepts seeks (a regular temporary file).
    bool Suchbar() const { return !strom_; }
    int Fd() const { return fd_; }

    bool Schreiben(const void* daten, std::size_t n);
    // An encoder on top reports its own failure (errno or 0 for an unknown
    // one); the file will not be put in place.
    void FehlerMelden(int fehlernummer, const std::string& grund = {});

    // Syncs and closes the temporary file (or ends the stream). The target
    // is still untouched.
    bool Fertigstellen();
    // Gives the finished file the target's name, then syncs the folder.
    bool Einsetzen();
    // Both: Fertigstellen() and Einsetzen().
    bool Abschliessen() { return Fertigstellen() && Einsetzen(); }
    void Verwerfen();

    const std::string& Pfad() const { return pfad_; }
    // The German reason alone, and the whole message naming the file.
    const std::string& Grund() const { return fehler_; }
    // The system's error number of the first failure (0: none, or not one).
    int Fehlernummer() const { return fehlernummer_; }
    std::string Meldung() const;

private:
    friend bool ZusammenEinsetzen(Zieldatei& a, Zieldatei& b);
    bool Fehler(int fehlernummer);
    bool Fehler(const std::string& grund);
    bool Benennen();  // the unnamed file gets its short temporary name

    std::string pfad_;   // as given
    std::string ziel_;   // the file really written (links followed)
    std::string ordner_;
    std::string temp_;   // named temporary file, empty while unnamed
    int slot_ = -1;      // in the registry the signal handler clears
    int fd_ = -1;
    bool strom_ = false;
    bool unbenannt_ = false;
    bool fertig_ = false;
    bool eingesetzt_ = false;
    bool altDa_ = false;
    mode_t rechte_ = 0;
    uid_t besitzer_ = 0;
    gid_t gruppe_ = 0;
    std::string fehler_;
    int fehlernummer_ = 0;
};

// Puts two finished files in place together: both or neither (a sound and
// its answer text). Streams are not renamed.
bool ZusammenEinsetzen(Zieldatei& a, Zieldatei& b);

// Why the last write of this thread failed, in German; empty after success.
const std::string& LetzterFehlergrund();
void FehlergrundSetzen(const std::string& grund);

}  // namespace tastolin
