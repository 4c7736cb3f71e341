#include "cli/Ausgabe.h"

#include <QCoreApplication>

#include <iostream>

#include "cli/Fortschritt.h"
#include "cli/Lektion.h"
#include "common/Klang.h"
#include "common/Zufall.h"

namespace tastolin {

namespace {
int Fehler(int code, const std::string& text) {
    std::cerr << "tastolin-cw: " << text << "\n";
    return code;
}
std::string Dateiname(const std::string& pfad) {
    const auto schraeg = pfad.rfind('/');
    return schraeg == std::string::npos ? pfad : pfad.substr(schraeg + 1);
}
}  // namespace

std::string TitelAusName(const std::string& pfad) {
    std::string name = Dateiname(pfad);
    const auto punkt = name.rfind('.');
    if (punkt != std::string::npos && punkt > 0) name.resize(punkt);
    return name;
}

int TonSchreiben(const WavStrom& strom, std::u32string_view text, std::uint64_t laenge, int abtastrate,
                 const std::string& ziel, const Tonangaben& angaben, std::string& meldung) {
    const Tonformat format = ziel == "-" ? Tonformat::Wav : TonformatFuer(ziel);
    Tonschreiber schreiber(ziel, format, abtastrate, angaben);
    if (!schreiber.Offen()) {
        meldung = "Kann \"" + ziel + "\" nicht schreiben: " + schreiber.Fehlertext();
        return 1;
    }
    Fortschritt fortschritt(Dateiname(ziel), laenge);
    const bool gut = strom.Schreiben(text, laenge, [&](const std::uint8_t* p, std::size_t n) {
        fortschritt.Weiter(n);
        return schreiber.Bild(p, n);
    });
    fortschritt.Ende();
    if (!gut || !schreiber.Abschliessen()) {
        meldung = "Kann \"" + ziel + "\" nicht schreiben: " + schreiber.Fehlertext();
        return 1;
    }
    return 0;
}

int LektionenAusgeben(const Optionen& o, int& argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Lektionsoptionen& wahl = o.lektion;
    Lektion lektion;
    lektion.variante = o.variante;
    std::string meldung;
    if (!LektionAufloesen(wahl, lektion, meldung)) return Fehler(2, meldung + "\n(Hilfe: tastolin-cw --help)");
    if (!lektion.gezogen() && (wahl.gruppenGesetzt || wahl.anzahl > 1))
        return Fehler(2, "Die Lektion \"" + lektion.name +
                             "\" hat einen festen Text, wie im Trainer: --groups und --count gelten nur für "
                             "gezogene Gruppen (koch:, --pool).");
    if (o.ausgabe == "-" && wahl.anzahl > 1)
        return Fehler(2, "--count braucht mit -o einen Dateinamen oder einen Ordner, nicht \"-\".");
    if (!o.ausgabe.empty() && o.ausgabe != "-" && TitelAusName(o.ausgabe) + ".txt" == Dateiname(o.ausgabe))
        return Fehler(2, "Die Tondatei darf nicht auf .txt enden: dort steht der Text der Lektion.");
    if (wahl.saat) ZufallSaeen(*wahl.saat);

    const Parameter& parameter = ParameterFuer(lektion.variante);
    Tonpuffer puffer;
    ElementeErzeugen(puffer, o.abtastrate, o.zpm, o.frequenz);
    const Layout layout(parameter, static_cast<std::int64_t>(puffer.Punkt.size()), o.abstand);
    const WavStrom strom(parameter, puffer, o.abtastrate, o.abstand);

    for (int nummer = 1; nummer <= wahl.anzahl; ++nummer) {
        const std::u32string text = LektionsText(lektion, wahl.gruppen);
        Textsammler sammler(layout, lektion.variante, false);
        sammler.Hinzufuegen(text);
        if (sammler.ZuGross())
            return Fehler(1, "Die Lektion ist zu lang für eine WAV-Datei: das Bild wäre größer als 4 GiB. "
                             "Bitte weniger Gruppen (--groups), ein höheres Tempo (--speed) oder eine "
                             "kleinere Abtastrate (--rate) wählen.");
        const std::uint64_t laenge = sammler.Laenge();
        if (laenge == 0) return Fehler(2, "Die Lektion enthält kein sendbares Zeichen.");

        if (o.ausgabe.empty()) {
            std::vector<std::uint8_t> bild;
            try {
                bild.reserve(static_cast<std::size_t>(laenge));
            } catch (const std::bad_alloc&) {
                return Fehler(1, "Zu wenig Speicher, um die Lektion abzuspielen. Mit -o in eine Datei schreiben.");
            }
            strom.Schreiben(sammler.Text(), laenge, [&](const std::uint8_t* p, std::size_t n) {
                bild.insert(bild.end(), p, p + n);
                return true;
            });
            Klang().BildSpielen(bild);
            Klang().Leeren();
            // What was sent, to check the copy against.
            std::cout << NachUtf8(text) << std::endl;
            continue;
        }

        const std::string ziel = Ausgabename(o.ausgabe, lektion.name, nummer, wahl.anzahl);
        Tonangaben angaben;
        angaben.titel = wahl.anzahl > 1 ? lektion.titel + " (" + std::to_string(nummer) + ")" : lektion.titel;
        if (TonSchreiben(strom, sammler.Text(), laenge, o.abtastrate, ziel, angaben, meldung) != 0)
            return Fehler(1, meldung);
        if (ziel != "-" && !AntwortSchreiben(TextnameZu(ziel), text, meldung)) return Fehler(1, meldung);
    }
    return 0;
}

}  // namespace tastolin
