/*
 * Turns a lesson or an already collected text into sound: a file whose format follows its
 * extension, a stream such as standard output or a pipe, or playback when no -o is given.
 * TonSchreiben and LektionenAusgeben both feed the image from BandStromSchreiben through
 * BildSchreiben into a Tonschreiber while a Fortschritt counts the bytes. Only after the encoder
 * is drained is the target put in place with Einsetzen, or, for a lesson file, together with its
 * .txt answer file. OrdnerHalten takes the output folder once, before any lesson is written.
 */
#include "cli/Ausgabe.h"

#include "cli/Meldung.h"

#include <QCoreApplication>

#include <sys/stat.h>

#include <iostream>

#include "cli/Abspielen.h"
#include "cli/Fortschritt.h"
#include "cli/Lektion.h"
#include "kern/Schreiber.h"
#include "kern/Zufall.h"

namespace tastolin {

namespace {
int Fehler(int code, const std::string& text) { return CliFehler(code, text); }
// The part after the last slash, or the whole path when there is none: "out/L12.wav" gives
// "L12.wav", and "out/" gives an empty name.
std::string Dateiname(const std::string& pfad) {
    const auto schraeg = pfad.rfind('/');
    return schraeg == std::string::npos ? pfad : pfad.substr(schraeg + 1);
}
}  // namespace

// Cuts at the last dot unless the name starts with it: "L12.tar.wav" gives "L12.tar", ".wav" stays
// ".wav" and "L12" stays "L12".
std::string TitelAusName(const std::string& pfad) {
    std::string name = Dateiname(pfad);
    const auto punkt = name.rfind('.');
    if (punkt != std::string::npos && punkt > 0) name.resize(punkt);
    return name;
}

// The prefix checks (rfind at position 0) catch the standard-output names without touching the
// file system. Anything else is asked with stat, which follows links, so a link to a FIFO counts
// too; a path that does not exist yet is not a stream.
bool IstStrom(const std::string& ausgabe) {
    if (ausgabe == "-" || ausgabe == "/dev/stdout" || ausgabe.rfind("/dev/fd/", 0) == 0 ||
        ausgabe.rfind("/proc/self/fd/", 0) == 0)
        return true;
    struct stat st {};
    return ::stat(ausgabe.c_str(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode));
}

std::unique_ptr<Ordnerhalt> OrdnerHalten(const std::string& ziel) {
    if (ziel.empty() || IstStrom(ziel)) return nullptr;
    // The temporary files go beside the file really written.
    std::string grund;
    int nummer = 0;
    // Links are followed so that the folder is the one of the file finally written. The two
    // out-parameters are not used here, and an empty result falls back to the path as given.
    std::string p = VerknuepfungenFolgen(ziel, grund, nummer);
    if (p.empty()) p = ziel;
    const auto schraeg = p.rfind('/');
    // "L12.wav" gives ".", "/L12.wav" gives "/", and "out/sub/L12.wav" gives "out/sub".
    const std::string ordner = schraeg == std::string::npos ? "." : schraeg == 0 ? "/" : p.substr(0, schraeg);
    return std::make_unique<Ordnerhalt>(ordner);
}

Tonformat FormatFuerAusgabe(const std::string& ziel) { return ziel == "-" ? Tonformat::Wav : TonformatFuer(ziel); }

namespace {
// Streams the image into the writer and drains the encoder; the target is
// not yet replaced.
bool BildSchreiben(Tonschreiber& schreiber, const WavStrom& strom, std::u32string_view text, std::uint64_t laenge,
                   const std::string& ziel, const Bandlauf* band) {
    Fortschritt fortschritt(Dateiname(ziel), laenge);
    const bool gut = BandStromSchreiben(band, strom, text, laenge, [&](const std::uint8_t* p, std::size_t n) {
        fortschritt.Weiter(n);
        return schreiber.Bild(p, n);
    });
    // Cleared before the encoder is drained, so no progress line is left in front of later output
    // on stderr.
    fortschritt.Ende();
    return gut && schreiber.Fertigstellen();
}
}  // namespace

int TonSchreiben(const WavStrom& strom, std::u32string_view text, std::uint64_t laenge, int abtastrate,
                 const std::string& ziel, const Tonangaben& angaben, std::string& meldung,
                 const Bandlauf* band) {
    Tonschreiber schreiber(ziel, FormatFuerAusgabe(ziel), abtastrate, angaben, true);
    // Short-circuits: Einsetzen runs only once the whole image was written and drained, so a
    // failed write never replaces the target.
    if (!schreiber.Offen() || !BildSchreiben(schreiber, strom, text, laenge, ziel, band) ||
        !schreiber.Datei().Einsetzen()) {
        // The writer's own error text wins; when it has none, the failure came from the target
        // file.
        meldung = schreiber.Fehlertext().empty() ? schreiber.Datei().Meldung() : schreiber.Fehlertext();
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
    // Only an explicit --groups counts here, not its default, so a fixed-text lesson with default
    // options passes.
    if (!lektion.gezogen() && (wahl.gruppenGesetzt || wahl.anzahl > 1))
        return Fehler(2, "Die Lektion \"" + lektion.name +
                             "\" hat einen festen Text, wie im Trainer: --groups und --count gelten nur für "
                             "gezogene Gruppen (koch:, --pool).");
    // Several lessons in one stream would run together, so --count above 1 needs a file name or a
    // folder.
    const bool strom = !o.ausgabe.empty() && IstStrom(o.ausgabe);
    if (strom && wahl.anzahl > 1)
        return Fehler(2, "--count braucht mit -o einen Dateinamen oder einen Ordner, nicht \"" + o.ausgabe + "\".");
    // "-o L12.txt" gives "L12" + ".txt" == "L12.txt" and is refused, since the answer file of a
    // sound file takes that name; "-o L12.wav" passes.
    if (!o.ausgabe.empty() && o.ausgabe != "-" && TitelAusName(o.ausgabe) + ".txt" == Dateiname(o.ausgabe))
        return Fehler(2, "Die Tondatei darf nicht auf .txt enden: dort steht der Text der Lektion.");
    // Seeded before any text is drawn, so the same seed draws the same groups.
    if (wahl.saat) ZufallSaeen(*wahl.saat);

    const Parameter& parameter = ParameterFuer(lektion.variante);
    Tonpuffer puffer;
    ElementeErzeugen(puffer, o.abtastrate, o.zpm, o.frequenz);
    const Layout layout(parameter, static_cast<std::int64_t>(puffer.Punkt.size()), o.abstand);
    const WavStrom wstrom(parameter, puffer, o.abtastrate, o.abstand);
    std::optional<Bandlauf> band;
    if (o.bedingungen) band = Bandlauf{*o.bedingungen, {o.abtastrate, o.frequenz, o.zpm}, &parameter, o.abstand};

    // Taken once, from the name of the first output, before any lesson is written, and held until
    // the function returns.
    const auto halt = strom || o.ausgabe.empty()
                          ? nullptr
                          : OrdnerHalten(Ausgabename(o.ausgabe, lektion.name, 1, wahl.anzahl));
    for (int nummer = 1; nummer <= wahl.anzahl; ++nummer) {
        // Drawn anew in each pass, so numbered lessons differ; with --seed 7, the band of lesson 3
        // runs with seed 9.
        const std::u32string text = LektionsText(lektion, wahl.gruppen);
        // Each of several lessons gets its own band, repeatable from the seed.
        if (band) band->b.seed = o.bedingungen->seed + static_cast<std::uint64_t>(nummer - 1);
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
                // The whole image is reserved up front, so the inserts below stay inside it and
                // only this allocation can fail for lack of memory.
                bild.reserve(static_cast<std::size_t>(laenge));
            } catch (const std::bad_alloc&) {
                return Fehler(1, "Zu wenig Speicher, um die Lektion abzuspielen. Mit -o in eine Datei schreiben.");
            }
            BandStromSchreiben(band ? &*band : nullptr, wstrom, sammler.Text(), laenge,
                               [&](const std::uint8_t* p, std::size_t n) {
                bild.insert(bild.end(), p, p + n);
                return true;
            });
            if (!CliAbspielen(bild)) return 1;
            // What was sent, to check the copy against.
            std::cout << NachUtf8(text) << std::endl;
            continue;
        }

        // Standard output, a pipe or a device takes the sound alone: no
        // file is made beside it.
        const std::string ziel = strom ? o.ausgabe : Ausgabename(o.ausgabe, lektion.name, nummer, wahl.anzahl);
        Tonangaben angaben;
        // With --count 3, the second file's title is the lesson title followed by " (2)".
        angaben.titel = wahl.anzahl > 1 ? lektion.titel + " (" + std::to_string(nummer) + ")" : lektion.titel;
        Tonschreiber ton(ziel, FormatFuerAusgabe(ziel), o.abtastrate, angaben, true);
        if (!ton.Offen() || !BildSchreiben(ton, wstrom, sammler.Text(), laenge, ziel, band ? &*band : nullptr))
            return Fehler(1, ton.Fehlertext());
        // A stream gets no answer file and nothing to replace together with it, so the sound alone
        // is put in place.
        if (ton.Datei().Strom()) {
            if (!ton.Datei().Einsetzen()) return Fehler(1, ton.Datei().Meldung());
            continue;
        }
        // The sound and its answer text are replaced together or not at all.
        const std::string antwort = NachUtf8(text) + "\r\n";
        Zieldatei textdatei(TextnameZu(ziel));
        if (!textdatei.Offen() || !textdatei.Schreiben(antwort.data(), antwort.size()) || !textdatei.Fertigstellen())
            return Fehler(1, textdatei.Meldung());
        if (!ZusammenEinsetzen(ton.Datei(), textdatei)) {
            // A reason on the sound file means it failed; otherwise the text file is blamed.
            const bool tonSchuld = !ton.Datei().Grund().empty();
            return Fehler(1, (tonSchuld ? ton.Datei() : textdatei).Meldung());
        }
    }
    return 0;
}

}  // namespace tastolin
