// tastolin-cw: renders a text into the WAV image a window would make, to a
// file or to the sound service. Streams: memory stays small however long
// the image.
#include <iostream>
#include <string>

#include "cli/Meldung.h"
#include "cli/Abspielen.h"
#include "cli/Ausgabe.h"
#include "cli/Kommandozeile.h"
#include "cli/Tastlog.h"
#include "engine/WavBild.h"
#include "kern/Schreiber.h"

using namespace tastolin;

namespace {

int Fehler(int code, const std::string& text) { return CliFehler(code, text); }

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe is said (EPIPE), not a silent death by SIGPIPE; every
    // signal that can be caught takes the temporary files with it.
    AlleSignaleAbfangen();
    if (TastlogVerlangt(argc, argv)) return TastlogAusfuehren(argc, argv);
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

    std::optional<Bandlauf> band;
    if (o.bedingungen) band = Bandlauf{*o.bedingungen, {o.abtastrate, o.frequenz, o.zpm}, &parameter, o.abstand};
    if (o.ausgabe.empty()) {
        std::vector<std::uint8_t> bild;
        const WavStrom strom(parameter, puffer, o.abtastrate, o.abstand);
        try {
            bild.reserve(static_cast<std::size_t>(laenge));
        } catch (const std::bad_alloc&) {
            return Fehler(1, "Zu wenig Speicher, um den Text abzuspielen. Mit -o in eine Datei schreiben.");
        }
        BandStromSchreiben(band ? &*band : nullptr, strom, sammler.Text(), laenge,
                           [&](const std::uint8_t* p, std::size_t n) {
            bild.insert(bild.end(), p, p + n);
            return true;
        });
        return CliAbspielen(bild) ? 0 : 1;
    }

    // Every format and target through the one writer: a temporary file
    // beside the target, renamed into place only when all went well.
    const WavStrom strom(parameter, puffer, o.abtastrate, o.abstand);
    const auto halt = OrdnerHalten(o.ausgabe);
    Tonangaben angaben;
    angaben.titel = TitelAusName(o.ausgabe);
    const int rc = TonSchreiben(strom, sammler.Text(), laenge, o.abtastrate, o.ausgabe, angaben, meldung,
                                band ? &*band : nullptr);
    return rc == 0 ? 0 : Fehler(rc, meldung);
}
