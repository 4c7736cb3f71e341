/*
 * Judges a key log from the command line. TastlogVerlangt scans the arguments for --tastlog before
 * the normal option parsing. TastlogAusfuehren parses its own three options and reads the log from
 * a file or standard input under a size limit. It then parses the log, decodes its events against
 * the text to be sent, and prints the judgement as text or JSON.
 */
#include "cli/Tastlog.h"

#include "cli/Meldung.h"

#include <QFile>

#include <cerrno>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/Morsecode.h"
#include "engine/Tastdekoder.h"
#include "engine/Tastprotokoll.h"
#include "engine/Tasturteil.h"
#include "kern/Dateien.h"
#include "kern/Schreiber.h"

namespace tastolin {

namespace {

int Fehler(int code, const std::string& text) { return CliFehler(code, text); }

}  // namespace

bool TastlogVerlangt(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") return false;  // the text may say anything
        if (a == "--tastlog" || a.rfind("--tastlog=", 0) == 0) return true;
    }
    return false;
}

int TastlogAusfuehren(int argc, const char* const* argv) {
    std::string pfad, soll;
    bool json = false, datei = false, sollGegeben = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--json") json = true;
        else if (a == "--tastlog" && i + 1 < argc) {
            pfad = argv[++i];
            datei = true;
        } else if (a.rfind("--tastlog=", 0) == 0) {
            // 10 and 7 are the lengths of "--tastlog=" and "--soll=".
            pfad = std::string(a.substr(10));
            datei = true;
        } else if (a == "--tastlog") {
            return Fehler(2, "--tastlog braucht den Namen eines Tastprotokolls.\n(Hilfe: tastolin-cw --help)");
        } else if (a == "--soll" && i + 1 < argc) {
            soll = argv[++i];
            sollGegeben = true;
        } else if (a.rfind("--soll=", 0) == 0) {
            soll = std::string(a.substr(7));
            sollGegeben = true;
        } else if (a == "--soll") {
            return Fehler(2, "--soll braucht den Text, der gegeben werden sollte.\n(Hilfe: tastolin-cw --help)");
        } else {
            // Any other argument, "--" included, ends with exit code 2.
            return Fehler(2, "„" + std::string(a) + "“ passt nicht zu --tastlog (erlaubt sind --json und --soll).\n"
                                                     "(Hilfe: tastolin-cw --help)");
        }
    }
    if (!datei || pfad.empty())
        return Fehler(2, "--tastlog braucht den Namen eines Tastprotokolls.\n(Hilfe: tastolin-cw --help)");

    Tastprotokoll p;
    if (pfad == "-") {
        // Standard input, read no further than the limit allows.
        std::string inhalt;
        char puffer[65536];
        // A read that fails on the last short chunk still appends its gcount bytes. The loop stops
        // once the text passes kMaxProtokollBytes, so at most one 65536-byte chunk more is held,
        // and that text still goes to TastprotokollLesen.
        while (std::cin.read(puffer, sizeof puffer) || std::cin.gcount() > 0) {
            inhalt.append(puffer, static_cast<std::size_t>(std::cin.gcount()));
            if (inhalt.size() > kMaxProtokollBytes) break;
        }
        p = TastprotokollLesen(inhalt);
    } else {
        // Through the one reader: a FIFO or a device is refused, not waited on.
        const Gelesen g = DateiLesen(QFile::decodeName(QByteArray::fromStdString(pfad)),
                                     static_cast<qint64>(kMaxProtokollBytes));
        if (g.stand == Lesestand::ZuGross)
            return Fehler(2, "Das Tastprotokoll „" + pfad + "“ ist zu groß (mehr als 64 MB).");
        if (!g.Gut())
            return Fehler(1, "Das Tastprotokoll „" + pfad + "“ lässt sich nicht lesen; es " +
                                 Lesefehler(g).toStdString() + ".");
        p = TastprotokollLesen(std::string_view(g.inhalt.constData(), static_cast<std::size_t>(g.inhalt.size())));
    }
    // Parse errors get the file name as a prefix, except when reading standard input.
    if (!p.Gut()) return Fehler(2, (pfad == "-" ? std::string() : pfad + ": ") + p.fehler);

    // The text to be sent: from the command line, else from the log's header.
    const Dekodiert d = Dekodieren(p.ereignisse, AusUtf8(sollGegeben ? soll : p.soll));
    const Tasturteil u = Beurteilen(d);
    if (json) std::cout << UrteilJson(d, u) << "\n";
    else std::cout << NachUtf8(d.anzeige) << "\n\n" << UrteilText(d, u);
    std::cout.flush();
    if (!std::cout) return Fehler(1, "Das Urteil konnte nicht ausgegeben werden: " + Fehlergrund(errno));
    return 0;
}

}  // namespace tastolin
