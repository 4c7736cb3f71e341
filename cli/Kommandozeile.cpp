/*
 * Reads the command line into Optionen and collects the text to send. Auswerten walks the
 * arguments once, putting bare words into the text and option values into their fields; band and
 * lesson options go through their own readers. It then checks the options together, derives the
 * band conditions and the sample rate, and joins the words. Textsammler takes text one character
 * at a time, cleaning and upper-casing it and advancing a layout run so that the image length is
 * known, and it marks a text too big before the WAV limit is passed. DateiLesen feeds it from a
 * file or standard input, capped by HoechstensBytes.
 */
#include "cli/Kommandozeile.h"

#include <algorithm>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "kern/Zufall.h"
#include "engine/Textdatei.h"

namespace tastolin {

namespace {

// The rules of from_chars apply: no "+" or blank before the digits and nothing after them, so
// "100" passes and "100zpm" does not.
bool Ganzzahl(const std::string& s, int& wert) {
    const char* ende = s.data() + s.size();
    auto [p, fehler] = std::from_chars(s.data(), ende, wert);
    return fehler == std::errc() && p == ende && !s.empty();
}

struct Fensterwahl {
    const char* name;
    Variante v;
};
// Names for --window, matched exactly and with case, so "Koch" is unknown.
constexpr Fensterwahl kFenster[] = {
    {"main", Variante::Hauptfenster}, {"koch", Variante::Koch}, {"single", Variante::Einzelzeichen},
    {"a", Variante::TrainerA},        {"b", Variante::TrainerB},
};

// The lesson options together: one source of text, a trainer's window.
bool LektionPruefen(Optionen& o, bool fensterGesetzt, bool textDabei, std::string& meldung) {
    const Lektionsoptionen& l = o.lektion;
    // Without --lesson or --pool, only the lesson-only options need refusing: "--seed 5" alone is
    // refused, but "--seed 5 --snr 10" with a plain text is kept.
    if (!l.Aktiv()) {
        // --seed also fixes the band's noise and fading for a plain text.
        if (l.gruppenGesetzt || l.anzahlGesetzt || (l.saat && !o.band.Gesetzt())) {
            meldung = "--groups, --count und --seed gelten nur mit --lesson oder --pool.";
            return false;
        }
        return true;
    }
    if (!l.lektion.empty() && !l.vorrat.empty()) {
        meldung = "Entweder --lesson oder --pool, nicht beides.";
        return false;
    }
    // textDabei means that bare words were given.
    if (textDabei || !o.eingabe.empty()) {
        meldung = "Eine Lektion bringt ihren Text mit: kein Text und kein -i neben --lesson oder --pool.";
        return false;
    }
    if (o.extraLeerzeichen) {
        meldung = "--extra-space gibt es nur für --window main, nicht für Lektionen.";
        return false;
    }
    if (!l.vorrat.empty()) {
        // --pool without --window takes the Koch trainer's window.
        if (!fensterGesetzt) o.variante = Variante::Koch;
        if (o.variante != Variante::Koch && o.variante != Variante::TrainerA && o.variante != Variante::TrainerB) {
            meldung = "Gruppen aus --pool gibt es nur für --window koch, a und b.";
            return false;
        }
        return true;
    }
    // Everything before the first colon, or the whole name when there is none: "a:X" gives
    // TrainerA, "b:X" gives TrainerB, and "koch:L12" or any other prefix gives Koch.
    const std::string art = l.lektion.substr(0, l.lektion.find(':'));
    const Variante v = art == "a" ? Variante::TrainerA : art == "b" ? Variante::TrainerB : Variante::Koch;
    // A window given explicitly must agree with the lesson; otherwise the lesson sets it.
    if (fensterGesetzt && o.variante != v) {
        meldung = "--window passt nicht zur Lektion \"" + l.lektion + "\"; die Lektion bestimmt das Fenster.";
        return false;
    }
    o.variante = v;
    return true;
}

}  // namespace

std::string Hilfetext() {
    return "Aufruf: tastolin-cw [Optionen] [--] TEXT...\n"
           "       tastolin-cw [Optionen] -i DATEI\n"
           "\n"
           "Macht aus einem Text Morsezeichen (CW) als WAV-Datei, genau wie das gewählte\n"
           "Fenster von Tastolin, oder spielt sie ab.\n"
           "\n"
           "Optionen:\n"
           "  --window main|koch|single|a|b\n"
           "                   Fenster, dessen Darstellung gilt: Hauptfenster (Vorgabe),\n"
           "                   Koch-Trainer, Einzelzeichen-Trainer, Trainer A oder B\n"
           "  --speed ZPM      Tempo in Zeichen pro Minute, 25 bis 300 (Vorgabe 100)\n"
           "  --tone HZ        Tonhöhe in Hertz, 100 bis 5000 (Vorgabe 700)\n"
           "  --rate SPS       Abtastrate: 8000, 11025, 22050 oder 44100\n"
           "                   (Vorgabe: wie im Hauptfenster nach dem Tempo gewählt)\n"
           "  --spacing N      Buchstabenabstand 10 bis 90 (Zehntel), nur koch, a, b\n"
           "                   (Vorgabe 10)\n"
           "  --extra-space    zusätzliches Leerzeichen hinter jedem Zeichen, nur main\n"
           "  -i DATEI         Text aus einer Datei lesen (\"-\" für die Standardeingabe);\n"
           "                   ihre Zeilen werden mit einem Leerzeichen verbunden\n"
           "  -o DATEI         Tondatei schreiben (\"-\" für die Standardausgabe, dann WAV);\n"
           "                   das Format folgt der Endung: .wav, .flac, .ogg (Vorbis),\n"
           "                   .opus, .mp3; ohne -o wird der Text abgespielt\n"
           "\n"
           "Lektionen (statt eines Textes), gezogen und gerahmt wie in den Trainern:\n"
           "  --lesson koch:L12  eine Lektion des Koch-Trainers (L01 bis L40)\n"
           "  --lesson a:NAME  eine Lektion von Trainer A aus seinem Lektionsordner\n"
           "  --lesson b:NAME  eine Lektion von Trainer B\n"
           "  --pool ZEICHEN   Gruppen aus diesen Zeichen (Fenster koch, a oder b)\n"
           "  --groups N       Anzahl der Fünfergruppen, 1 bis 6553 (Vorgabe 10)\n"
           "  --seed N         Startwert des Zufalls: gleiche Zahl, gleiche Gruppen\n"
           "  --count N        N Lektionen schreiben, nummeriert: L12_01.wav, L12_02.wav …\n"
           "                   Neben jede Tondatei kommt der Text als .txt (CR LF).\n"
           "                   Ist -o ein Ordner, heißen die Dateien wie die Lektion.\n"
           "                   Ohne -o wird die Lektion abgespielt und danach ihr Text\n"
           "                   ausgegeben.\n"
           "\n" +
           BandHilfe() +
           "\n"
           "Getastetes beurteilen:\n"
           "  --tastlog DATEI  ein Tastprotokoll lesen (\"-\" für die Standardeingabe:\n"
           "                   je Zeile \"<Millisekunden> <1|0>\", # für Kommentare),\n"
           "                   den erkannten Text und die Beurteilung des Timings ausgeben\n"
           "  --soll TEXT      dazu: der Text, der gegeben werden sollte (sonst der aus\n"
           "                   dem Kopf des Tastprotokolls); Lücken werden dann an ihm\n"
           "                   gemessen\n"
           "  --json           dazu: alles als ein JSON-Objekt\n"
           "\n"
           "  --               Ende der Optionen (der Text darf mit \"-\" beginnen)\n"
           "  --help           diese Hilfe\n"
           "\n"
           "Ohne -i bilden die übrigen Argumente, mit je einem Leerzeichen verbunden,\n"
           "den Text. Prosigns als Zeichen: $ = BK, % = SK, & = AS, * = KA, + = AR,\n"
           "< = KN, = = BT, > = VE.\n"
           "\n"
           "Rückgabewerte: 0 gut, 1 Datei nicht les- oder schreibbar oder Text zu lang\n"
           "für eine WAV-Datei (über 4 GiB), 2 falsche Option, falscher Wert, unbekannte\n"
           "Lektion, leerer Text oder Text ohne morsbares Zeichen (eine vorhandene Datei\n"
           "bleibt dann, wie sie ist).\n";
}

// Options are applied in the order given, so a repeated option keeps its last value. Checks that
// involve several options run only after the loop.
Auswertung Auswerten(int argc, const char* const* argv, Optionen& o, std::string& meldung) {
    std::vector<std::string> woerter;
    bool rateGesetzt = false, abstandGesetzt = false, nurText = false, fensterGesetzt = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An argument is a word of text after "--", when it is empty, when it is "-", or when it
        // does not start with "-". So "-5" is taken as an option and fails, while "-- -5" sends
        // it.
        if (nurText || a.empty() || a == "-" || a[0] != '-') {
            woerter.push_back(a);
            continue;
        }
        if (a == "--") {
            nurText = true;
            continue;
        }
        // Help returns at once: arguments after it, even wrong ones, are not examined.
        if (a == "--help" || a == "-h") return Auswertung::Hilfe;
        if (a == "--extra-space") {
            o.extraLeerzeichen = true;
            continue;
        }
        // Options with a value: "--speed 100" or "--speed=100".
        std::string name = a, wert;
        const auto gleich = a.find('=');
        bool wertDabei = false;
        // Only "--" options split at "=". "--speed=100" gives a name and a value, "-o=x.wav" stays
        // whole and is an unknown option, and "--pool=a=b" splits at the first "=", giving the
        // value "a=b".
        if (a.rfind("--", 0) == 0 && gleich != std::string::npos) {
            name = a.substr(0, gleich);
            wert = a.substr(gleich + 1);
            wertDabei = true;
        }
        const bool kennt = name == "--window" || name == "--speed" || name == "--tone" || name == "--rate" ||
                           name == "--spacing" || name == "-i" || name == "-o" || IstLektionsoption(name) ||
                           IstBandoption(name);
        if (!kennt) {
            meldung = "Unbekannte Option \"" + a + "\".";
            return Auswertung::Fehler;
        }
        if (!wertDabei) {
            // An option that takes a value has nothing to take when it is the last argument.
            if (i + 1 >= argc) {
                meldung = "Der Option \"" + name + "\" fehlt ihr Wert.";
                return Auswertung::Fehler;
            }
            // The next argument is taken whatever it looks like, so "-o -" writes to standard
            // output.
            wert = argv[++i];
        }
        int zahl = 0;
        // Band options are checked first, then lesson options, then the plain ones below.
        if (IstBandoption(name)) {
            if (!BandoptionLesen(name, wert, o.band, meldung)) return Auswertung::Fehler;
        } else if (IstLektionsoption(name)) {
            if (!LektionsoptionLesen(name, wert, o.lektion, meldung)) return Auswertung::Fehler;
        } else if (name == "--window") {
            fensterGesetzt = true;
            bool gefunden = false;
            // No break is needed: the names differ, so at most one entry matches.
            for (const auto& f : kFenster)
                if (wert == f.name) {
                    o.variante = f.v;
                    gefunden = true;
                }
            if (!gefunden) {
                meldung = "Unbekanntes Fenster \"" + wert + "\"; erlaubt sind main, koch, single, a und b.";
                return Auswertung::Fehler;
            }
        } else if (name == "--speed") {
            if (!Ganzzahl(wert, zahl) || zahl < kMinZpm || zahl > kMaxZpm) {
                meldung = "Ungültiges Tempo \"" + wert + "\"; erlaubt sind 25 bis 300 Zeichen pro Minute.";
                return Auswertung::Fehler;
            }
            o.zpm = zahl;
        } else if (name == "--tone") {
            if (!Ganzzahl(wert, zahl) || zahl < kMinFrequenz || zahl > kMaxFrequenz) {
                meldung = "Ungültige Tonhöhe \"" + wert + "\"; erlaubt sind 100 bis 5000 Hz.";
                return Auswertung::Fehler;
            }
            o.frequenz = zahl;
        } else if (name == "--rate") {
            // Only these four rates are accepted; "48000" is refused.
            if (!Ganzzahl(wert, zahl) || (zahl != 8000 && zahl != 11025 && zahl != 22050 && zahl != 44100)) {
                meldung = "Ungültige Abtastrate \"" + wert + "\"; erlaubt sind 8000, 11025, 22050 und 44100.";
                return Auswertung::Fehler;
            }
            o.abtastrate = zahl;
            rateGesetzt = true;
        } else if (name == "--spacing") {
            if (!Ganzzahl(wert, zahl) || zahl < 10 || zahl > 90) {
                meldung = "Ungültiger Buchstabenabstand \"" + wert + "\"; erlaubt sind 10 bis 90.";
                return Auswertung::Fehler;
            }
            o.abstand = zahl;
            abstandGesetzt = true;
        } else if (name == "-i" || name == "-o") {
            // An empty name would silently mean "play" or "no file".
            if (wert.empty()) {
                meldung = "Die Option \"" + name + "\" braucht einen Dateinamen (\"-\" für die " +
                          (name == "-i" ? "Standardeingabe" : "Standardausgabe") + ").";
                return Auswertung::Fehler;
            }
            (name == "-i" ? o.eingabe : o.ausgabe) = wert;
        }
    }
    // Runs before the window checks below because it may set o.variante, for example to Koch for
    // --pool; the checks then see the final window.
    if (!LektionPruefen(o, fensterGesetzt, !woerter.empty(), meldung)) return Auswertung::Fehler;
    if (o.band.Gesetzt()) {
        Bandbedingungen b;
        // Without --seed, a fresh random seed is drawn, so the noise differs from run to run. With
        // --seed, the band conditions use that seed.
        if (!o.band.Ergebnis(o.lektion.saat ? *o.lektion.saat : Zufall()(), b, meldung)) return Auswertung::Fehler;
        o.bedingungen = b;
    }
    // --extra-space was already refused for lessons; this covers a plain text with a window other
    // than main.
    if (o.extraLeerzeichen && o.variante != Variante::Hauptfenster) {
        meldung = "--extra-space gibt es nur für --window main.";
        return Auswertung::Fehler;
    }
    // --spacing is refused only when given explicitly; its default applies to any window.
    if (abstandGesetzt && o.variante != Variante::Koch && o.variante != Variante::TrainerA &&
        o.variante != Variante::TrainerB) {
        meldung = "--spacing gibt es nur für --window koch, a und b.";
        return Auswertung::Fehler;
    }
    if (!o.eingabe.empty() && !woerter.empty()) {
        meldung = "Entweder -i DATEI oder ein Text, nicht beides.";
        return Auswertung::Fehler;
    }
    // When --rate is absent, the speed picks the rate's position.
    if (!rateGesetzt) o.abtastrate = AbtastrateFuerPosition(RatenPositionFuerTempo(o.zpm));
    // A tone at or above half the sample rate would fold down to another
    // pitch. A rate chosen by the speed is raised until it holds the tone;
    // a rate the user chose is kept, and the call refused.
    if (o.frequenz * 2 >= o.abtastrate) {
        if (rateGesetzt) {
            // The limit shown is half the rate, rounded up: 11025 gives 5513 and 8000 gives 4000.
            // A tone of 5000 Hz with --rate 8000 ends here.
            meldung = "Die Tonhöhe " + std::to_string(o.frequenz) + " Hz passt nicht in die Abtastrate " +
                      std::to_string(o.abtastrate) + ": sie muss unter der halben Abtastrate liegen (hier unter " +
                      std::to_string((o.abtastrate + 1) / 2) +
                      " Hz). Bitte eine höhere Abtastrate (--rate) oder einen tieferen Ton (--tone) wählen.";
            return Auswertung::Fehler;
        }
        // Tries positions 1 to 4 and stops at the first rate above twice the tone; max never
        // lowers the rate the speed chose.
        for (int position = 1; position <= 4 && o.frequenz * 2 >= o.abtastrate; ++position)
            o.abtastrate = std::max(o.abtastrate, AbtastrateFuerPosition(position));
    }
    std::string text;
    // The arguments "CQ" and "DE" become "CQ DE"; "A", "" and "B" become "A  B".
    for (size_t i = 0; i < woerter.size(); ++i) {
        if (i) text += ' ';
        text += woerter[i];
    }
    o.text = AusUtf8(text);
    // An empty text is an error only without -i and without a lesson; `tastolin-cw ""` ends here.
    if (o.eingabe.empty() && o.text.empty() && !o.lektion.Aktiv()) {
        meldung = "Kein Text angegeben.";
        return Auswertung::Fehler;
    }
    return Auswertung::Ok;
}

// Each character is cleaned and upper-cased on its own. Only those the run counts go into the text
// and move its position, and once the text is too big every further character is skipped.
void Textsammler::Zeichen(char32_t c) {
    if (zuGross_) return;
    auto eins = [&](char32_t z) {
        const char32_t r = Gross(TextBereinigen(std::u32string_view(&z, 1), variante_, false)[0]);
        if (!lauf_.Zaehlt(r)) return;
        // The callback ignores what the run reports; only its position is used.
        lauf_.Zeichen(r, [](std::uint64_t, bool) {});
        text_ += r;
        if (r != U' ') hatZeichen_ = true;
        // The margin of 1e7 past the limit stops collecting early; Hinzufuegen then compares the
        // exact end.
        if (lauf_.Position() > static_cast<double>(kMaxBildLaenge) + 1e7) zuGross_ = true;
    };
    eins(c);
    // With the main window's extra blank, each character brings a blank after it, counted like a
    // typed one.
    if (extra_ && ParameterFuer(variante_).extraLeerzeichen) eins(U' ');
}

void Textsammler::Hinzufuegen(std::u32string_view roh) {
    for (char32_t c : roh) Zeichen(c);
    // Ende is checked after the last character, so a text whose end falls just past the limit is
    // caught even though no single position passed the margin.
    if (lauf_.Ende() > kMaxBildLaenge) zuGross_ = true;
}

namespace {
// Why a file could not be opened for reading, in German.
std::string Lesegrund(int n) {
    switch (n) {
        case ENOENT: return "Die Datei gibt es nicht.";
        case EACCES:
        case EPERM: return "Keine Leseberechtigung.";
        case EISDIR: return "Das ist ein Ordner.";
        case ENOTDIR: return "Ein Teil des Pfades ist kein Ordner.";
        case ELOOP: return "Zu viele Verknüpfungen hintereinander.";
        case ENAMETOOLONG: return "Der Dateiname ist zu lang.";
        case EIO: return "Ein- oder Ausgabefehler des Datenträgers.";
        // Any other error is reported by its number.
        default: return "Systemfehler Nummer " + std::to_string(n) + ".";
    }
}
}  // namespace

std::size_t Textsammler::HoechstensBytes() const {
    // The shortest character ("E", a blank) sets how many could fit; four
    // bytes a character at most in UTF-8, and as much again for what is
    // dropped (line ends, doubled blanks).
    Layout::Lauf probe = lauf_;
    const auto nichts = [](std::uint64_t, bool) {};
    // Measured on a copy of the run, so the collected text's own position is untouched.
    probe.Zeichen(U'E', nichts);
    const double a = probe.Position();
    probe.Zeichen(U'E', nichts);
    const double b = probe.Position();
    probe.Zeichen(U' ', nichts);
    probe.Zeichen(U'E', nichts);
    const double c = probe.Position();
    // b − a is one "E" with its gap, and c − b is a blank plus an "E", halved. With b − a = 4 and
    // c − b = 6, the shortest is 3.
    const double kuerzestes = std::min(b - a, (c - b) / 2);
    // The negated test also catches NaN.
    if (!(kuerzestes > 0)) return kHoechstensText;
    // If the limit divided by the shortest were 1000, zeichen is 1002 and the cap is 8 × 1002 + 16
    // = 8032 bytes, unless kHoechstensText is lower.
    const double zeichen = static_cast<double>(kMaxBildLaenge) / kuerzestes + 2;
    return static_cast<std::size_t>(std::min(static_cast<double>(kHoechstensText), 8 * zeichen + 16));
}

bool Textsammler::DateiLesen(const std::string& pfad, std::string& meldung) {
    // Read once: standard input, a FIFO or /dev/stdin cannot be read twice.
    const bool standard = pfad == "-";
    // A FIFO or standard input is read as a stream here (-i <(…) is meant),
    // but never further than any image could hold.
    const int fd = standard ? 0 : ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        meldung = "Kann die Datei \"" + pfad + "\" nicht lesen: " + Lesegrund(errno);
        return false;
    }
    const std::size_t hoechstens = HoechstensBytes();
    std::string roh;
    char puffer[1 << 16];
    bool gut = true;
    int lesefehler = 0;
    for (;;) {
        const ssize_t n = ::read(fd, puffer, sizeof puffer);
        // A read interrupted by a signal is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            gut = false;
            lesefehler = errno;
            break;
        }
        if (n == 0) break;
        roh.append(puffer, static_cast<std::size_t>(n));
        // Checked after each read of up to 64 KiB, so at most one buffer beyond the cap is held.
        if (roh.size() > hoechstens) {
            // More bytes than characters could ever fit into one image at
            // this speed and rate: refused without reading on.
            if (!standard) ::close(fd);
            zuGross_ = true;
            // Returns true with zuGross_ set, the same outcome as a text that collects too long,
            // not a read error.
            return true;
        }
    }
    // Standard input stays open. A file is closed before its content goes through TextZumSenden
    // and then, character by character, through Zeichen.
    if (!standard) ::close(fd);
    if (!gut) {
        meldung = "Fehler beim Lesen der Datei \"" + pfad + "\": " + Lesegrund(lesefehler);
        return false;
    }
    // The same reading as the workbench's "Öffnen".
    Hinzufuegen(TextZumSenden(roh));
    return true;
}

}  // namespace tastolin
