// tastolin-cw's lesson lookup: the first line is the --lesson (or --pool)
// value, the rest the lesson file of trainer A or B it may name.
#include <cstdlib>
#include <string>

#include <QDir>
#include <QFile>

#include "Gemeinsam.h"
#include "cli/Lektion.h"
#include "uebung/Trainerart.h"

using namespace tastolin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t n) {
    static const bool bereit = [] {
        fuzz::Anwendung();
        qputenv("TASTOLIN_ORDNER", fuzz::Ordner().path().toLocal8Bit());
        // Both lesson folders in the scratch folder: never the delivered ones.
        for (bool b : {false, true}) QDir().mkpath(fuzz::Ordner().filePath(QLatin1String(b ? TrainerB().ordner : TrainerA().ordner)));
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
    // The named lesson exists in its trainer's folder with the fuzzed text;
    // the file goes again afterwards, so the folder stays small.
    QString datei;
    const auto doppelpunkt = wert.find(':');
    if (!vorrat && doppelpunkt == 1 && (wert[0] == 'a' || wert[0] == 'b') && wert.size() > 2) {
        const QString ordner = QString::fromStdString(LektionsordnerFuer(wert[0] == 'b'));
        const QString name = QString::fromUtf8(wert.substr(2));
        if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)) || name.size() > 100) return 0;
        QDir().mkpath(ordner);
        datei = ordner + QLatin1Char('/') + name + QStringLiteral(".txt");
        QFile f(datei);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(inhalt.data(), static_cast<qint64>(inhalt.size()));
    }
    struct Weg {
        QString datei;
        ~Weg() {
            if (!datei.isEmpty()) QFile::remove(datei);
        }
    } weg{datei};
    Lektion lektion;
    if (!LektionAufloesen(l, lektion, meldung)) {
        if (meldung.empty()) std::abort();
        return 0;
    }
    const std::u32string text = LektionsText(lektion, 2);
    if (lektion.gezogen() && text.empty()) std::abort();
    return 0;
}
