// tastolin-cw: renders a text into the WAV image a window would make, to a
// file or to the sound service. Streams: memory stays small however long
// the image.
#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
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

// Writes to a temporary name beside the target and renames it at the end,
// so a failure never leaves a partial file.
class Ausgabedatei {
public:
    explicit Ausgabedatei(const std::string& ziel) : ziel_(ziel) {
        if (ziel_ == "-") {
            f_ = stdout;
            return;
        }
        // A device or pipe (/dev/null, a FIFO) is written as it is: a
        // temporary file renamed over it would replace the device.
        struct stat st {};
        if (stat(ziel_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            f_ = std::fopen(ziel_.c_str(), "wb");
            direkt_ = true;
            if (!f_) fehler_ = std::strerror(errno);
            return;
        }
        temp_ = ziel_ + ".tmpXXXXXX";
        const int fd = mkstemp(temp_.data());
        if (fd < 0) {
            fehler_ = std::strerror(errno);
            temp_.clear();
            return;
        }
        fchmod(fd, 0644);
        f_ = fdopen(fd, "wb");
        if (!f_) fehler_ = std::strerror(errno);
    }
    ~Ausgabedatei() {
        if (f_ && f_ != stdout) std::fclose(f_);
        if (!temp_.empty()) std::remove(temp_.c_str());
    }
    bool Offen() const { return f_ != nullptr; }
    const std::string& Fehlertext() const { return fehler_; }
    bool Schreiben(const std::uint8_t* p, std::size_t n) {
        if (std::fwrite(p, 1, n, f_) != n) {
            fehler_ = std::strerror(errno);
            return false;
        }
        return true;
    }
    bool Abschliessen() {
        if (std::fflush(f_) != 0) {
            fehler_ = std::strerror(errno);
            return false;
        }
        if (f_ == stdout) return true;
        const bool zu = std::fclose(f_) == 0;
        f_ = nullptr;
        if (direkt_) return zu;
        if (!zu || std::rename(temp_.c_str(), ziel_.c_str()) != 0) {
            fehler_ = std::strerror(errno);
            return false;
        }
        temp_.clear();
        return true;
    }

private:
    std::string ziel_, temp_, fehler_;
    std::FILE* f_ = nullptr;
    bool direkt_ = false;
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
    if (laenge == 0) return Fehler(2, "Der Text ist leer oder enthält kein sendbares Zeichen.");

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
