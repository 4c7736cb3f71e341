// tastolin-cw: renders a text into the WAV image a window would make, to a
// file or to the sound service. Streams: memory stays small however long
// the image.
#include <QCoreApplication>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/Ausgabe.h"
#include "cli/Fortschritt.h"
#include "cli/Kommandozeile.h"
#include "common/Klang.h"
#include "engine/WavBild.h"

using namespace tastolin;

namespace {

int Fehler(int code, const std::string& text) {
    std::cerr << "tastolin-cw: " << text << "\n";
    return code;
}

// Name of a temporary file to remove when a signal ends the program; empty
// while there is none. The flag is set only once the name is complete.
char tempName[4096];
volatile std::sig_atomic_t tempGilt = 0;

void SignalEnde(int signal) {
    if (tempGilt) ::unlink(tempName);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The file a path names: a symbolic link is written through to its target.
std::string Ziel(const std::string& pfad) {
    char echt[PATH_MAX];
    if (::realpath(pfad.c_str(), echt)) return echt;
    // A dangling link: its target is created.
    char verweis[PATH_MAX];
    const ssize_t n = ::readlink(pfad.c_str(), verweis, sizeof verweis - 1);
    if (n <= 0) return pfad;
    verweis[n] = 0;
    if (verweis[0] == '/') return verweis;
    const auto schraeg = pfad.rfind('/');
    return schraeg == std::string::npos ? std::string(verweis) : pfad.substr(0, schraeg + 1) + verweis;
}

mode_t NeueRechte() {
    const mode_t maske = ::umask(0);
    ::umask(maske);
    return 0666 & ~maske;
}

// Writes into an unnamed file in the target's folder and gives it the
// target's name only at the end, so neither a failure nor a kill leaves a
// partial or temporary file; an existing target keeps its permissions.
class Ausgabedatei {
public:
    explicit Ausgabedatei(const std::string& ziel) {
        if (ziel == "-") {
            fd_ = 1;
            direkt_ = true;
            return;
        }
        ziel_ = Ziel(ziel);
        // A device or pipe (/dev/null, a FIFO) is written as it is: a
        // file renamed over it would replace the device.
        struct stat st {};
        const bool da = ::stat(ziel_.c_str(), &st) == 0;
        if (da && !S_ISREG(st.st_mode)) {
            fd_ = ::open(ziel_.c_str(), O_WRONLY | O_CLOEXEC);
            direkt_ = true;
            if (fd_ < 0) fehler_ = std::strerror(errno);
            return;
        }
        rechte_ = da ? (st.st_mode & 07777) : NeueRechte();
        const auto schraeg = ziel_.rfind('/');
        const std::string ordner = schraeg == std::string::npos ? "." : ziel_.substr(0, schraeg + 1);
        fd_ = ::open(ordner.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd_ >= 0) return;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            fehler_ = std::strerror(errno);
            return;
        }
        // File systems without unnamed files: a named one, removed on a
        // signal.
        std::string temp = ziel_ + ".tmpXXXXXX";
        if (temp.size() >= sizeof tempName) {
            fehler_ = std::strerror(ENAMETOOLONG);
            return;
        }
        fd_ = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd_ < 0) {
            fehler_ = std::strerror(errno);
            return;
        }
        std::memcpy(tempName, temp.c_str(), temp.size() + 1);
        tempGilt = 1;
    }
    ~Ausgabedatei() {
        if (fd_ > 2) ::close(fd_);
        Aufraeumen();
    }
    bool Offen() const { return fd_ >= 0; }
    const std::string& Fehlertext() const { return fehler_; }
    bool Schreiben(const std::uint8_t* p, std::size_t n) {
        while (n > 0) {
            const ssize_t w = ::write(fd_, p, n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                fehler_ = std::strerror(w < 0 ? errno : ENOSPC);
                return false;
            }
            p += w;
            n -= static_cast<std::size_t>(w);
        }
        return true;
    }
    bool Abschliessen() {
        if (direkt_) {
            const bool zu = fd_ <= 2 || ::close(fd_) == 0;
            if (fd_ > 2) fd_ = -1;
            if (!zu) fehler_ = std::strerror(errno);
            return zu;
        }
        ::fchmod(fd_, rechte_);
        if (::fsync(fd_) != 0) {
            fehler_ = std::strerror(errno);
            return false;
        }
        if (!tempGilt) {
            // Name the unnamed file beside the target, then move it over.
            std::string temp = ziel_ + ".tmpXXXXXX";
            if (temp.size() >= sizeof tempName) {
                fehler_ = std::strerror(ENAMETOOLONG);
                return false;
            }
            const std::string quelle = "/proc/self/fd/" + std::to_string(fd_);
            for (int versuch = 0; versuch < 100 && !tempGilt; ++versuch) {
                temp.replace(temp.size() - 6, 6, std::to_string(100000 + (::getpid() * 131 + versuch) % 900000));
                std::memcpy(tempName, temp.c_str(), temp.size() + 1);
                tempGilt = 1;
                if (::linkat(AT_FDCWD, quelle.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
                    tempGilt = 0;
                    tempName[0] = 0;
                    if (errno != EEXIST) break;
                }
            }
            if (!tempGilt) {
                fehler_ = std::strerror(errno);
                return false;
            }
        }
        const bool zu = ::close(fd_) == 0;
        fd_ = -1;
        if (!zu || std::rename(tempName, ziel_.c_str()) != 0) {
            fehler_ = std::strerror(errno);
            return false;
        }
        tempGilt = 0;
        tempName[0] = 0;
        return true;
    }

private:
    void Aufraeumen() {
        if (tempGilt) ::unlink(tempName);
        tempGilt = 0;
        tempName[0] = 0;
    }
    std::string ziel_, fehler_;
    int fd_ = -1;
    bool direkt_ = false;
    mode_t rechte_ = 0644;
};

}  // namespace

int main(int argc, char** argv) {
    Optionen o;
    std::string meldung;
    const Auswertung a = Auswerten(argc, argv, o, meldung);
    if (a == Auswertung::Hilfe) {
        std::cout << Hilfetext();
        return 0;
    }
    if (a == Auswertung::Fehler) return Fehler(2, meldung + "\n(Hilfe: tastolin-cw --help)");
    if (o.lektion.Aktiv()) return LektionenAusgeben(o, argc, argv);

    const Parameter& parameter = ParameterFuer(o.variante);
    Tonpuffer puffer;
    ElementeErzeugen(puffer, o.abtastrate, o.zpm, o.frequenz);
    const Layout layout(parameter, static_cast<std::int64_t>(puffer.Punkt.size()), o.abstand);

    Textsammler sammler(layout, o.variante, o.extraLeerzeichen);
    if (!o.eingabe.empty()) {
        if (!sammler.DateiLesen(o.eingabe, meldung)) return Fehler(1, meldung);
    } else {
        sammler.Hinzufuegen(o.text);
    }
    if (sammler.ZuGross())
        return Fehler(1, "Der Text ist zu lang für eine WAV-Datei: das Bild wäre größer als 4 GiB. "
                         "Bitte den Text teilen, ein höheres Tempo (--speed) oder eine kleinere Abtastrate "
                         "(--rate) wählen.");
    const std::uint64_t laenge = sammler.Laenge();
    if (laenge == 0 || !sammler.HatZeichen())
        return Fehler(2, "Der Text ist leer oder enthält kein sendbares Zeichen.");

    if (o.ausgabe.empty()) {
        QCoreApplication app(argc, argv);
        std::vector<std::uint8_t> bild;
        const WavStrom strom(parameter, puffer, o.abtastrate, o.abstand);
        try {
            bild.reserve(static_cast<std::size_t>(laenge));
        } catch (const std::bad_alloc&) {
            return Fehler(1, "Zu wenig Speicher, um den Text abzuspielen. Mit -o in eine Datei schreiben.");
        }
        strom.Schreiben(sammler.Text(), laenge, [&](const std::uint8_t* p, std::size_t n) {
            bild.insert(bild.end(), p, p + n);
            return true;
        });
        Klang().BildSpielen(bild);
        Klang().Leeren();
        return 0;
    }

    std::signal(SIGINT, SignalEnde);
    std::signal(SIGTERM, SignalEnde);
    std::signal(SIGHUP, SignalEnde);
    if (o.ausgabe != "-" && TonformatFuer(o.ausgabe) != Tonformat::Wav) {
        const WavStrom strom(parameter, puffer, o.abtastrate, o.abstand);
        Tonangaben angaben;
        angaben.titel = TitelAusName(o.ausgabe);
        const int rc = TonSchreiben(strom, sammler.Text(), laenge, o.abtastrate, o.ausgabe, angaben, meldung);
        return rc == 0 ? 0 : Fehler(rc, meldung);
    }
    Ausgabedatei datei(o.ausgabe);
    if (!datei.Offen()) return Fehler(1, "Kann \"" + o.ausgabe + "\" nicht schreiben: " + datei.Fehlertext());
    const WavStrom strom(parameter, puffer, o.abtastrate, o.abstand);
    Fortschritt fortschritt(o.ausgabe, laenge);
    const bool gut = strom.Schreiben(sammler.Text(), laenge, [&](const std::uint8_t* p, std::size_t n) {
        fortschritt.Weiter(n);
        return datei.Schreiben(p, n);
    });
    fortschritt.Ende();
    if (!gut || !datei.Abschliessen())
        return Fehler(1, "Kann \"" + o.ausgabe + "\" nicht schreiben: " + datei.Fehlertext());
    return 0;
}
