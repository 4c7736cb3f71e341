// tastolin-cw's lesson lookup: the first line is the --lesson (or --pool)
// value, the rest the lesson file of trainer A or B it may name.
#include <cstdlib>
#include <string>

#include <QDir>

#include "Gemeinsam.h"
#include "cli/Lektion.h"

using namespace tastolin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t n) {
    static const bool bereit = [] {
        fuzz::Anwendung();
        qputenv("TASTOLIN_ORDNER", fuzz::Ordner().path().toLocal8Bit());
        return true;
    }();
    (void)bereit;
    const std::string roh(reinterpret_cast<const char*>(daten), n);
    const std::size_t zeile = std::min(roh.find('\n'), roh.size());
    const std::string wert = roh.substr(0, zeile);
    const std::string inhalt = zeile < roh.size() ? roh.substr(zeile + 1) : std::string();

    Lektionsoptionen l;
    std::string meldung;
    const bool vorrat = !wert.empty() && wert[0] == '=';
    if (!LektionsoptionLesen(vorrat ? "--pool" : "--lesson", vorrat ? wert.substr(1) : wert, l, meldung)) return 0;
    // The named lesson exists in both trainers' folders with the fuzzed text.
    const auto doppelpunkt = wert.find(':');
    if (!vorrat && doppelpunkt != std::string::npos && doppelpunkt + 1 < wert.size()) {
        for (bool b : {false, true}) {
            const QString ordner = QString::fromStdString(LektionsordnerFuer(b));
            QDir().mkpath(ordner);
            const QString name = QString::fromUtf8(wert.substr(doppelpunkt + 1));
            if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)) || name.size() > 100) return 0;
            fuzz::Ablegen(QDir(ordner).relativeFilePath(ordner + QLatin1Char('/') + name + QStringLiteral(".txt"))
                              .prepend(QDir(fuzz::Ordner().path()).relativeFilePath(ordner) + QLatin1Char('/')),
                          reinterpret_cast<const std::uint8_t*>(inhalt.data()), inhalt.size());
        }
    }
    Lektion lektion;
    if (!LektionAufloesen(l, lektion, meldung)) {
        if (meldung.empty()) std::abort();
        return 0;
    }
    const std::u32string text = LektionsText(lektion, 2);
    if (lektion.gezogen() && text.empty()) std::abort();
    return 0;
}
