/*
 * Replaces files whole or not at all, and explains write failures in German. A Zieldatei resolves
 * links to the real target and writes into an unnamed O_TMPFILE file or a randomly named one
 * beside it. The target changes only after Schreiben, then Fertigstellen (sync, naming, close),
 * then Einsetzen (rename, folder sync); ZusammenEinsetzen puts two in place and restores the first
 * if the second rename fails. Named temporaries sit in a fixed slot table that the signal handler
 * unlinks on termination, and Ordnerhalt's folder flock decides when leftovers of ended runs may
 * be deleted.
 */
#include "kern/Schreiber.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace tastolin {

// ------------------------------------------------------------ reasons

std::string Fehlergrund(int n) {
    // Maps an errno value to the learner's text. 0 stands for a failure with no recorded number,
    // and any number not listed is shown as it is, e.g. 999 gives "Systemfehler Nummer 999.".
    switch (n) {
        case 0: return "Unbekannter Fehler beim Schreiben.";
        case ENOSPC: return "Der Datenträger ist voll.";
        case EDQUOT: return "Der zugeteilte Speicherplatz ist erschöpft.";
        case EACCES:
        case EPERM: return "Keine Schreibberechtigung.";
        case EROFS: return "Der Datenträger ist schreibgeschützt.";
        case ENOENT: return "Der Ordner existiert nicht.";
        case ENOTDIR: return "Ein Teil des Pfades ist kein Ordner.";
        case EISDIR: return "Das Ziel ist ein Ordner.";
        case EFBIG: return "Die Datei ist zu groß für den Datenträger.";
        case ENAMETOOLONG: return "Der Dateiname ist zu lang.";
        case ELOOP: return "Zu viele Verknüpfungen hintereinander.";
        case EIO: return "Ein- oder Ausgabefehler des Datenträgers.";
        case EPIPE: return "Der Empfänger hat die Verbindung beendet.";
        case ETXTBSY:
        case EBUSY: return "Die Datei ist belegt.";
        case EMFILE:
        case ENFILE: return "Zu viele offene Dateien.";
        case ENOMEM: return "Zu wenig Arbeitsspeicher.";
        case EINVAL:
        case EOPNOTSUPP: return "Der Datenträger unterstützt diesen Vorgang nicht.";
        case ESPIPE: return "Das Ziel erlaubt kein Zurückspringen.";
        case EXDEV: return "Ziel und Zwischendatei liegen auf verschiedenen Datenträgern.";
        case EAGAIN: return "Das Ziel nimmt gerade nichts an.";
        default: return "Systemfehler Nummer " + std::to_string(n) + ".";
    }
}

namespace {

// When set, every write of a Zieldatei and of EinmalSchreiben goes through this function instead
// of ::write. The atomic lets one thread set it while others write.
std::atomic<Schreibfunktion> schreibfunktion{nullptr};
// Per thread, so a failure in one thread never overwrites the reason another thread is about to
// show.
thread_local std::string letzterGrund;

long RohSchreiben(int fd, const void* p, std::size_t n) {
    if (const Schreibfunktion f = schreibfunktion.load()) return f(fd, p, n);
    return static_cast<long>(::write(fd, p, n));
}

// ------------------------------------------------------------ registry

// Temporary names in flight. A slot is 0 free, 1 being filled, 2 valid; the
// signal handler unlinks the valid ones and may run at any moment, so it
// reads only lock-free atomics and fixed buffers.
constexpr int kPlaetze = 32;
char namen[kPlaetze][PATH_MAX];
// A slot goes from 0 to 1 by compare-exchange, the name is copied, then 2 publishes it. The
// handler touches only slots at 2, so it never reads a half-copied name.
std::atomic<int> belegt[kPlaetze];

// The windows end gently: the first signal only wakes their loop through
// this descriptor; a second one ends the program at once.
std::atomic<int> weckFd{-1};

extern "C" void SignalEnde(int signal) {
    const int alt = errno;
    // The exchange hands the wake descriptor to exactly one signal: the first writes its number as
    // one byte and returns, and a later one finds -1 and ends the program.
    if (const int fd = weckFd.exchange(-1); fd >= 0) {
        const unsigned char s = static_cast<unsigned char>(signal);
        if (::write(fd, &s, 1) == 1) {
            errno = alt;
            return;
        }
    }
    // Only named temporaries need removing; an unnamed O_TMPFILE file disappears with the process.
    for (int i = 0; i < kPlaetze; ++i)
        if (belegt[i].load() == 2) ::unlink(namen[i]);
    errno = alt;
    // The default action ends the program once the handler returns.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

void SignaleAbfangen() {
    static std::once_flag einmal;
    // Runs once per process however many Zieldatei objects are made, and takes only SIGTERM,
    // SIGINT and SIGHUP.
    std::call_once(einmal, [] {
        for (int s : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction alt {};
            if (::sigaction(s, nullptr, &alt) != 0) continue;
            // An ignored signal (nohup) stays ignored; a handler someone
            // installed stays theirs.
            if (alt.sa_handler != SIG_DFL || (alt.sa_flags & SA_SIGINFO)) continue;
            struct sigaction neu {};
            neu.sa_handler = SignalEnde;
            sigemptyset(&neu.sa_mask);
            // Not reset after the first: with a gentle end set, a second
            // signal still finds this handler; it then restores the default.
            neu.sa_flags = 0;
            ::sigaction(s, &neu, nullptr);
        }
    });
}

void SignalEintragen(int s) {
    struct sigaction alt {};
    if (::sigaction(s, nullptr, &alt) != 0) return;
    // An ignored signal (nohup) stays ignored; a handler someone
    // installed stays theirs.
    if (alt.sa_handler != SIG_DFL || (alt.sa_flags & SA_SIGINFO)) return;
    struct sigaction neu {};
    neu.sa_handler = SignalEnde;
    sigemptyset(&neu.sa_mask);
    ::sigaction(s, &neu, nullptr);
}

}  // namespace

// Extends the handler to further signals whose default ends the process, so temporaries are
// removed then too. SIGPIPE is ignored, so a write to a closed reader fails with EPIPE, which
// Fehlergrund explains, instead of ending the program.
void AlleSignaleAbfangen() {
    SignaleAbfangen();
    for (int s : {SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL})
        SignalEintragen(s);
    ::signal(SIGPIPE, SIG_IGN);
}

Ordnerhalt::Ordnerhalt(const std::string& ordner) {
    fd_ = ::open(ordner.empty() ? "." : ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    // The exclusive try succeeds only when no other Ordnerhalt or cleaner holds this folder,
    // shared or exclusive, so no such writer can own a temporary there.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        // A window's program folder: its lock file is locked while it runs.
        bool fensterDa = false;
        const int sperre = ::openat(fd_, ".tastolin.lock", O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (sperre >= 0) {
            struct stat st {};
            // A regular lock file whose flock fails is held by a running window, whose temporaries
            // may still be in use, so nothing is removed.
            if (::fstat(sperre, &st) == 0 && S_ISREG(st.st_mode) && ::flock(sperre, LOCK_EX | LOCK_NB) != 0)
                fensterDa = true;
            ::close(sperre);
        }
        if (!fensterDa) entfernt_ = AlteTemporaereDateienEntfernen(ordner.empty() ? "." : ordner);
    }
    // Shared from here on: others may write beside us, none may clean.
    while (::flock(fd_, LOCK_SH) != 0 && errno == EINTR) {
    }
}

// The command-line counterpart of Ordnerhalt's cleaning. It removes leftovers only while nobody
// holds the folder, returns 0 otherwise, and drops its lock again by closing the descriptor.
int AlteTemporaereDateienEntfernenWennFrei(const std::string& ordner) {
    const int fd = ::open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    // A command-line run writing there holds the folder shared.
    const int weg = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? AlteTemporaereDateienEntfernen(ordner) : 0;
    ::close(fd);
    return weg;
}

Ordnerhalt::~Ordnerhalt() {
    if (fd_ >= 0) ::close(fd_);
}

void SanftesEnde(int fd) {
    SignaleAbfangen();
    // From now on the first termination signal only writes its number into fd, leaving the
    // shutdown to whoever reads it.
    weckFd.store(fd);
}

namespace {

int Eintragen(const std::string& name) {
    // Returns -1 when the name cannot fit a slot or all 32 slots are taken; callers report these
    // as ENAMETOOLONG and EMFILE.
    if (name.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kPlaetze; ++i) {
        int frei = 0;
        if (!belegt[i].compare_exchange_strong(frei, 1)) continue;
        std::memcpy(namen[i], name.c_str(), name.size() + 1);
        belegt[i].store(2);
        return i;
    }
    return -1;
}

void Austragen(int& slot) {
    if (slot >= 0) belegt[slot].store(0);
    slot = -1;
}

// ------------------------------------------------------------ names

constexpr char kVorsilbe[] = ".tastolin-";
// Six characters of 62 kinds give 62^6, about 56.8 billion, possible names.
constexpr std::size_t kZufall = 6;

std::string ZufallsName() {
    static std::atomic<std::uint64_t> zaehler{0};
    // Process number, clock and a counter shifted into the high bits are combined, so two calls in
    // one clock tick, or two processes at once, still differ.
    std::uint64_t x = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ULL ^
                      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                      (zaehler.fetch_add(1) << 40);
    // splitmix64: neighbouring counts give unrelated names.
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    x ^= x >> 31;
    static constexpr char zeichen[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string n = kVorsilbe;
    for (std::size_t i = 0; i < kZufall; ++i) {
        n += zeichen[x % 62];
        x /= 62;
    }
    return n;
}

std::string OrdnerVon(const std::string& pfad) {
    const auto schraeg = pfad.rfind('/');
    if (schraeg == std::string::npos) return ".";
    if (schraeg == 0) return "/";
    return pfad.substr(0, schraeg);
}

bool ProcDa() {
    static const bool da = ::access("/proc/self/fd", X_OK) == 0;
    return da;
}

void OrdnerSyncen(const std::string& ordner) {
    const int fd = ::open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // some file systems cannot sync a folder; the rename stands anyway
    ::close(fd);
}

// Standard output by name: "-", /dev/stdout, /dev/fd/N, /proc/self/fd/N.
int StandardNummer(const std::string& p) {
    // Examples: "/dev/fd/2" gives 2, while "/dev/fd/x" or a bare "/dev/fd/" gives -1. At most five
    // digits are accepted, so stoi cannot overflow.
    if (p == "-" || p == "/dev/stdout") return 1;
    for (const char* vor : {"/dev/fd/", "/proc/self/fd/"}) {
        const std::size_t l = std::strlen(vor);
        if (p.compare(0, l, vor) == 0 && p.size() > l && p.size() < l + 6 &&
            p.find_first_not_of("0123456789", l) == std::string::npos)
            return std::stoi(p.substr(l));
    }
    return -1;
}

}  // namespace

void SchreibfunktionSetzen(Schreibfunktion f) { schreibfunktion.store(f); }

const std::string& LetzterFehlergrund() { return letzterGrund; }
void FehlergrundSetzen(const std::string& grund) { letzterGrund = grund; }
long EinmalSchreiben(int fd, const void* daten, std::size_t n) { return RohSchreiben(fd, daten, n); }

bool IstTemporaererName(const char* name) {
    const std::size_t l = std::strlen(kVorsilbe);
    // Only the exact shape ZufallsName makes matches: the prefix followed by exactly six letters
    // or digits.
    if (std::strncmp(name, kVorsilbe, l) != 0 || std::strlen(name) != l + kZufall) return false;
    for (std::size_t i = l; i < l + kZufall; ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

int AlteTemporaereDateienEntfernen(const std::string& ordner) {
    DIR* d = ::opendir(ordner.c_str());
    if (!d) return 0;
    int weg = 0;
    while (const dirent* e = ::readdir(d)) {
        if (!IstTemporaererName(e->d_name)) continue;
        struct stat st {};
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (::unlinkat(::dirfd(d), e->d_name, 0) == 0) ++weg;
    }
    ::closedir(d);
    return weg;
}

// Returns the final path, or an empty one with either a text in grund or an errno in fehlernummer.
// A relative target resolves against the link's own folder: link "/d/l" pointing to "x" continues
// at "/d/x".
std::string VerknuepfungenFolgen(const std::string& pfad, std::string& grund, int& fehlernummer) {
    grund.clear();
    fehlernummer = 0;
    std::string p = pfad;
    struct stat st {};
    for (int tiefe = 0;; ++tiefe) {
        if (tiefe > 40) {
            fehlernummer = ELOOP;
            return {};
        }
        if (::lstat(p.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                fehlernummer = errno;
                return {};
            }
            return p;  // a new file (or the target of a dangling link)
        }
        if (!S_ISLNK(st.st_mode)) return p;
        // A link someone else put into a folder that is not theirs is not
        // followed (the kernel's protected_symlinks rule, for every folder).
        struct stat ordner {};
        // If the link's folder cannot be examined, this check is skipped and the link is followed.
        if (::stat(OrdnerVon(p).c_str(), &ordner) == 0 && st.st_uid != ::geteuid() && st.st_uid != ordner.st_uid) {
            grund = "„" + p + "“ ist eine Verknüpfung eines anderen Benutzers; ihr wird aus Sicherheitsgründen nicht gefolgt.";
            return {};
        }
        char verweis[PATH_MAX];
        const ssize_t n = ::readlink(p.c_str(), verweis, sizeof verweis - 1);
        if (n <= 0) {
            fehlernummer = n < 0 ? errno : ENOENT;
            return {};
        }
        verweis[n] = 0;
        p = verweis[0] == '/' ? std::string(verweis) : OrdnerVon(p) + "/" + verweis;
    }
}

// ------------------------------------------------------------ Zieldatei

bool Zieldatei::Fehler(int n) {
    // The first failure wins: later ones leave number and text as they are, and letzterGrund is
    // set to that first text.
    if (fehler_.empty()) fehlernummer_ = n;
    return Fehler(Fehlergrund(n));
}

bool Zieldatei::Fehler(const std::string& grund) {
    if (fehler_.empty()) fehler_ = grund;
    letzterGrund = fehler_;
    return false;
}

std::string Zieldatei::Meldung() const {
    return "Kann „" + pfad_ + "“ nicht schreiben: " + (fehler_.empty() ? Fehlergrund(0) : fehler_);
}

// Streams are recognised first, then links resolved, the target checked, a temporary opened, and
// an existing file's owner and mode copied to it. Every failure leaves the object in error and
// returns early.
Zieldatei::Zieldatei(const std::string& pfad, bool stromErlaubt) : pfad_(pfad) {
    SignaleAbfangen();
    if (pfad.empty()) {
        Fehler(ENOENT);
        return;
    }
    if (stromErlaubt) {
        const int nr = StandardNummer(pfad);
        if (nr >= 0) {
            // A copy at descriptor 3 or above, closed on exec, so closing it later leaves standard
            // output itself open.
            fd_ = ::fcntl(nr, F_DUPFD_CLOEXEC, 3);
            strom_ = true;
            if (fd_ < 0) Fehler(errno);
            return;
        }
    }
    // Follow links to the file really meant; the link stays a link.
    std::string grund;
    int nummer = 0;
    std::string p = VerknuepfungenFolgen(pfad, grund, nummer);
    if (p.empty()) {
        if (!grund.empty()) Fehler(grund);
        else Fehler(nummer);
        return;
    }
    struct stat st {};
    bool da = false;
    if (::lstat(p.c_str(), &st) == 0) {
        da = true;
    } else if (errno != ENOENT) {
        Fehler(errno);
        return;
    }
    ziel_ = p;
    ordner_ = OrdnerVon(p);
    // A path ending in a slash names a folder, even when nothing exists there yet.
    if (!p.empty() && p.back() == '/') {
        Fehler(EISDIR);
        return;
    }
    if (da && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            Fehler("Das Ziel ist ein Ordner.");
            return;
        }
        if (stromErlaubt && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
            // A stream target is written directly: no temporary file, no sync, no rename.
            fd_ = ::open(p.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            strom_ = true;
            if (fd_ < 0) Fehler(errno);
            return;
        }
        if (S_ISFIFO(st.st_mode))
            Fehler("Das Ziel ist eine benannte Pipe (FIFO), keine gewöhnliche Datei; sie wird nicht ersetzt.");
        else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            Fehler("Das Ziel ist ein Gerät, keine gewöhnliche Datei; es wird nicht ersetzt.");
        else
            Fehler("Das Ziel ist keine gewöhnliche Datei; es wird nicht ersetzt.");
        return;
    }
    altDa_ = da;
    if (da) {
        rechte_ = st.st_mode & 07777;
        besitzer_ = st.st_uid;
        gruppe_ = st.st_gid;
    }
    // An unnamed file first: a kill -9 leaves nothing at all. It is named
    // only for the moment of the rename.
    if (ProcDa()) {
        // Unsupported O_TMPFILE (EOPNOTSUPP, EISDIR or EINVAL) falls back to a named temporary;
        // any other failure, such as EACCES, is final.
        fd_ = ::open(ordner_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            unbenannt_ = true;
        } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            Fehler(errno);
            return;
        }
    }
    if (fd_ < 0) {
        for (int versuch = 0; versuch < 100 && fd_ < 0; ++versuch) {
            const std::string name = ordner_ + "/" + ZufallsName();
            // The name is registered before the file exists, so a signal arriving right after open
            // already finds it.
            slot_ = Eintragen(name);
            if (slot_ < 0) {
                Fehler(name.size() >= PATH_MAX ? ENAMETOOLONG : EMFILE);
                return;
            }
            // With O_EXCL an existing file is never opened; a taken name only costs one of the 100
            // tries.
            fd_ = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
            if (fd_ >= 0) {
                temp_ = name;
                break;
            }
            const int e = errno;
            Austragen(slot_);
            if (e != EEXIST) {
                Fehler(e);
                return;
            }
        }
        if (fd_ < 0) {
            Fehler(EEXIST);
            return;
        }
    }
    if (altDa_) {
        // An existing file keeps its owner (as far as allowed) and mode.
        if (besitzer_ != ::geteuid() || gruppe_ != ::getegid()) {
            // Handing the file to another owner may be refused; that failure is ignored and the
            // file stays the writer's. The mode is set afterwards, since a change of owner can
            // clear set-ID bits.
            const int egal = ::fchown(fd_, besitzer_, gruppe_);
            static_cast<void>(egal);
        }
        ::fchmod(fd_, rechte_);
    }
}

Zieldatei::~Zieldatei() { Verwerfen(); }

// Safe to call repeatedly: it closes, removes a temporary that was not put in place, and frees its
// slot. An unnamed file vanishes with the close.
void Zieldatei::Verwerfen() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty() && !eingesetzt_) ::unlink(temp_.c_str());
    temp_.clear();
    Austragen(slot_);
}

bool Zieldatei::Schreiben(const void* daten, std::size_t n) {
    if (!Offen() || fertig_) return Fehler(EINVAL);
    const char* p = static_cast<const char*>(daten);
    while (n > 0) {
        // Partial writes advance and continue, EINTR retries the same piece, and a write of zero
        // bytes is reported as a full disk.
        const long w = RohSchreiben(fd_, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return Fehler(w < 0 ? errno : ENOSPC);
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

void Zieldatei::FehlerMelden(int n, const std::string& grund) {
    if (grund.empty())
        Fehler(n);
    else
        Fehler(grund);
}

bool Zieldatei::Benennen() {
    // linkat with AT_SYMLINK_FOLLOW on the /proc entry gives the unnamed file a name. Up to 100
    // random names are tried, each registered before linking.
    const std::string quelle = "/proc/self/fd/" + std::to_string(fd_);
    for (int versuch = 0; versuch < 100; ++versuch) {
        const std::string name = ordner_ + "/" + ZufallsName();
        slot_ = Eintragen(name);
        if (slot_ < 0) return Fehler(name.size() >= PATH_MAX ? ENAMETOOLONG : EMFILE);
        if (::linkat(AT_FDCWD, quelle.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temp_ = name;
            unbenannt_ = false;
            return true;
        }
        const int e = errno;
        Austragen(slot_);
        if (e != EEXIST) return Fehler(e);
    }
    return Fehler(EEXIST);
}

bool Zieldatei::Fertigstellen() {
    if (fertig_) return fehler_.empty();
    if (fd_ < 0 || !fehler_.empty()) {
        Verwerfen();
        return Fehler(EINVAL);
    }
    fertig_ = true;
    bool gut = true;
    // A pipe or terminal cannot be synced; a regular file must be, while
    // the old file is still in place: a full disk shows here at the latest.
    if (!strom_ && ::fsync(fd_) != 0) gut = Fehler(errno);
    // Naming comes after the sync, so the temporary gets a name only once its data has been
    // synced.
    if (gut && unbenannt_) gut = Benennen();
    if (::close(fd_) != 0 && gut) gut = Fehler(errno);
    fd_ = -1;
    if (!gut) Verwerfen();
    return gut;
}

bool Zieldatei::Einsetzen() {
    if (!fertig_ || !fehler_.empty()) return Fehler(EINVAL);
    if (strom_ || eingesetzt_) return true;
    // rename replaces the target in one step: readers see either the old or the new file, never a
    // mix.
    if (::rename(temp_.c_str(), ziel_.c_str()) != 0) {
        const int e = errno;
        Verwerfen();
        return Fehler(e);
    }
    eingesetzt_ = true;
    temp_.clear();
    Austragen(slot_);
    // Syncing the folder makes the rename itself durable; a successful replace clears this
    // thread's last reason.
    OrdnerSyncen(ordner_);
    letzterGrund.clear();
    return true;
}

bool ZusammenEinsetzen(Zieldatei& a, Zieldatei& b) {
    // Both files must have finished without error; otherwise both are discarded and neither target
    // changes.
    if (!a.fertig_ || !b.fertig_ || !a.fehler_.empty() || !b.fehler_.empty()) {
        a.Verwerfen();
        b.Verwerfen();
        return false;
    }
    // With a stream nothing can be undone, so each is put in place on its own.
    if (a.strom_ || b.strom_) return a.Einsetzen() && b.Einsetzen();
    // Keep the old first file under a temporary name until the second is in
    // place, so a failing second rename can put it back.
    std::string sicherung;
    int slot = -1;
    if (a.altDa_) {
        for (int versuch = 0; versuch < 100 && sicherung.empty(); ++versuch) {
            const std::string name = a.ordner_ + "/" + ZufallsName();
            slot = Eintragen(name);
            if (slot < 0) break;
            // A hard link keeps the old content under a temporary name without copying it,
            // registered so that a signal removes it.
            if (::link(a.ziel_.c_str(), name.c_str()) == 0) {
                sicherung = name;
            } else {
                const int e = errno;
                Austragen(slot);
                if (e != EEXIST) break;
            }
        }
        if (sicherung.empty()) {
            const int e = errno;
            a.Verwerfen();
            b.Verwerfen();
            return a.Fehler(e);
        }
    }
    // Discards both temporaries, drops the backup name and records e as the reason on whichever
    // file failed.
    const auto aufgeben = [&](Zieldatei& wer, int e) {
        a.Verwerfen();
        b.Verwerfen();
        if (!sicherung.empty()) ::unlink(sicherung.c_str());
        Austragen(slot);
        return wer.Fehler(e);
    };
    if (::rename(a.temp_.c_str(), a.ziel_.c_str()) != 0) return aufgeben(a, errno);
    a.eingesetzt_ = true;
    a.temp_.clear();
    Austragen(a.slot_);
    if (::rename(b.temp_.c_str(), b.ziel_.c_str()) != 0) {
        const int e = errno;
        // The second rename failed: the old first file is renamed back from its backup, or a first
        // file that did not exist before is removed again.
        if (!sicherung.empty()) {
            if (::rename(sicherung.c_str(), a.ziel_.c_str()) == 0) sicherung.clear();
        } else {
            ::unlink(a.ziel_.c_str());
        }
        return aufgeben(b, e);
    }
    b.eingesetzt_ = true;
    b.temp_.clear();
    Austragen(b.slot_);
    if (!sicherung.empty()) ::unlink(sicherung.c_str());
    Austragen(slot);
    OrdnerSyncen(a.ordner_);
    if (b.ordner_ != a.ordner_) OrdnerSyncen(b.ordner_);
    letzterGrund.clear();
    return true;
}

}  // namespace tastolin
