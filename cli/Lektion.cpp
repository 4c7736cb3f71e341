/*
 * Turns the lesson options of the command line into a resolved Lektion, then into the text of one
 * run. LektionsoptionLesen checks and stores each option value. LektionAufloesen takes the --pool
 * if one was given; otherwise it splits --lesson at its colon into a Koch lesson by number, or
 * into a lesson file of trainer A or B found in the folder LektionsordnerFuer picks. LektionsText
 * draws or returns the run's text, and Ausgabename and TextnameZu name the files of several runs.
 */
#include "cli/Lektion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <charconv>

#include "uebung/Lektionsdateien.h"
#include "uebung/Uebungstext.h"
#include "kern/Dateien.h"
#include "kern/Zufall.h"
#include "uebung/Lektionen.h"
#include "uebung/Trainerart.h"

namespace tastolin {

namespace {

// Accepts only a string made wholly of decimal digits: from_chars must succeed and consume every
// byte, so "12x", "-3", "+3", " 3", "" and values above the range of uint64_t give false.
bool Zahl(const std::string& s, std::uint64_t& wert) {
    const char* ende = s.data() + s.size();
    auto [p, fehler] = std::from_chars(s.data(), ende, wert);
    return fehler == std::errc() && p == ende && !s.empty();
}

std::u32string U32(const QString& s) { return s.toStdU32String(); }
QString Q(const std::u32string& s) { return QString::fromStdU32String(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Names in lines of a readable width.
std::string Aufzaehlen(const QStringList& namen) {
    // `zeile` counts the characters on the current line after its two-blank indent. A name starts
    // a new line when it and its ", " would pass 76, but the first name on a line is never moved.
    // With three-letter names such as "L01", zeile is 3 + 5·(k−1) after k names, so the 16th would
    // reach 78 and each line holds 15.
    std::string r;
    std::size_t zeile = 0;
    for (const QString& n : namen) {
        const std::string s = n.toStdString();
        if (zeile > 0 && zeile + s.size() + 2 > 76) {
            r += ",\n  ";
            zeile = 0;
        } else if (!r.empty()) {
            r += ", ";
            zeile += 2;
        } else {
            r += "  ";
        }
        r += s;
        zeile += s.size();
    }
    return r;
}

}  // namespace

bool IstLektionsoption(const std::string& name) {
    return name == "--lesson" || name == "--pool" || name == "--groups" || name == "--seed" || name == "--count";
}

// Only the five names IstLektionsoption knows are handled; any other name changes nothing and
// still returns true. On a bad value, `l` keeps its earlier content.
bool LektionsoptionLesen(const std::string& name, const std::string& wert, Lektionsoptionen& l,
                         std::string& meldung) {
    std::uint64_t zahl = 0;
    if (name == "--lesson") {
        if (wert.empty()) {
            meldung = "Leerer Lektionsname; Beispiele: --lesson koch:L12, --lesson a:L12_01_Koch.";
            return false;
        }
        l.lektion = wert;
    } else if (name == "--pool") {
        if (wert.empty()) {
            meldung = "--pool braucht mindestens ein Zeichen.";
            return false;
        }
        l.vorrat = wert;
    } else if (name == "--groups") {
        // The trainers count in 16 bits: groups × 5 stays within 32767.
        if (!Zahl(wert, zahl) || zahl < 1 || zahl > 6553) {
            meldung = "Ungültige Gruppenzahl \"" + wert + "\"; erlaubt sind 1 bis 6553.";
            return false;
        }
        l.gruppen = static_cast<int>(zahl);
        // gruppenGesetzt, like anzahlGesetzt, records that the value came from the command line,
        // since the value 10 alone cannot tell a given --groups 10 from the default.
        l.gruppenGesetzt = true;
    } else if (name == "--seed") {
        if (!Zahl(wert, zahl)) {
            meldung = "Ungültiger Startwert \"" + wert + "\"; erlaubt ist eine ganze Zahl ab 0.";
            return false;
        }
        l.saat = zahl;
    } else if (name == "--count") {
        // The bound keeps the suffix Ausgabename adds with "_%02d" at two digits, "_01" to "_99".
        if (!Zahl(wert, zahl) || zahl < 1 || zahl > 99) {
            meldung = "Ungültige Anzahl \"" + wert + "\"; erlaubt sind 1 bis 99 Lektionen.";
            return false;
        }
        l.anzahl = static_cast<int>(zahl);
        l.anzahlGesetzt = true;
    }
    return true;
}

std::string LektionsordnerFuer(bool zweiterTrainer) {
    const QString unter = QLatin1String(zweiterTrainer ? TrainerB().ordner : TrainerA().ordner);
    // As the program picks its folder, without creating or seeding one:
    // TASTOLIN_ORDNER, the program's own folder, the user's data folder,
    // then the delivered lessons of an installed program.
    QStringList orte;
    const QString gewaehlt = qEnvironmentVariable("TASTOLIN_ORDNER");
    if (!gewaehlt.isEmpty()) orte << gewaehlt;
    const QString programm = QCoreApplication::applicationDirPath();
    orte << programm;
    // AppDataLocation is built from the application name, so the name is set first; this also sets
    // it for the rest of the process.
    QCoreApplication::setApplicationName(QStringLiteral("tastolin"));
    orte << QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    orte << programm + QStringLiteral("/../share/tastolin");
    for (const QString& o : orte) {
        const QString ordner = QDir(o).absoluteFilePath(unter);
        // cleanPath folds the "/../" of the last candidate. The fallback below, a folder beside
        // the program that need not exist, is returned uncleaned.
        if (QFileInfo(ordner).isDir()) return QDir::cleanPath(ordner).toStdString();
    }
    return QDir(programm).absoluteFilePath(unter).toStdString();
}

// A non-empty --pool wins over --lesson. The pool path reads aus.variante, so it must be set
// beforehand; lesson files of trainer A or B overwrite it, and Koch lessons leave it.
bool LektionAufloesen(const Lektionsoptionen& l, Lektion& aus, std::string& meldung) {
    if (!l.vorrat.empty()) {
        aus.quelle = Lektion::Quelle::Vorrat;
        // The trainers' pool holds each character once, in the order given.
        const Parameter& p = ParameterFuer(aus.variante);
        std::u32string vorrat;
        for (char32_t c : AusUtf8(l.vorrat)) {
            if (c == U' ') continue;
            // Each character goes through the same cleaning and upper-casing as sent text and must
            // have a code in this variant's table. It joins the pool only once, at its first
            // place, so "abAc" gives "ABC".
            const char32_t g = Gross(TextBereinigen(std::u32string_view(&c, 1), aus.variante, false)[0]);
            if (!CodewortSuchen(g, p.sonderzeichen)) {
                meldung = "Das Zeichen \"" + Q(std::u32string(1, c)).toStdString() +
                          "\" in --pool hat in diesem Fenster kein Morsezeichen.";
                return false;
            }
            if (vorrat.find(g) == std::u32string::npos) vorrat += g;
        }
        if (vorrat.empty()) {
            meldung = "--pool braucht mindestens ein Zeichen.";
            return false;
        }
        aus.vorrat = vorrat;
        aus.name = "Gruppen";
        aus.titel = "Gruppen aus " + Q(vorrat).toStdString();
        return true;
    }

    const auto doppelpunkt = l.lektion.find(':');
    // "koch:L12" splits into art "koch" and name "L12"; without a colon, art stays empty and only
    // the message at the end applies.
    const std::string art = doppelpunkt == std::string::npos ? "" : l.lektion.substr(0, doppelpunkt);
    const QString name = doppelpunkt == std::string::npos ? QString() : Q(l.lektion.substr(doppelpunkt + 1));
    if (art == "koch") {
        const QStringList lektionen = KochLektionen();
        QString n = name;
        // "L12", "l12" and "12" all name lesson 12. The checks run in order, so at(0) is reached
        // only for a non-empty number, and demanding a leading digit refuses a sign before it.
        // Lesson 7 is list entry 6.
        if (n.startsWith(QLatin1Char('L')) || n.startsWith(QLatin1Char('l'))) n = n.mid(1);
        bool zahl = false;
        const int nummer = n.toInt(&zahl);
        if (!zahl || n.isEmpty() || !n.at(0).isDigit() || nummer < 1 || nummer > lektionen.size()) {
            QStringList namen;
            // The list shows the first three characters of each entry, the same part that aus.name
            // takes below.
            for (const QString& e : lektionen) namen << e.left(3);
            meldung = "Die Koch-Lektion \"" + name.toStdString() + "\" gibt es nicht. Es gibt:\n" + Aufzaehlen(namen);
            return false;
        }
        const QString eintrag = lektionen.at(nummer - 1);
        aus.quelle = Lektion::Quelle::Koch;
        aus.vorrat = U32(LektionsVorrat(eintrag));
        aus.name = eintrag.left(3).toStdString();
        aus.titel = eintrag.toStdString();
        return true;
    }
    if (art == "a" || art == "b") {
        const bool b = art == "b";
        const QString ordner = Q(LektionsordnerFuer(b));
        const QStringList namen = LektionsNamen(ordner);
        QString gefunden;
        // An exact match is preferred, and case is ignored only when there is none. In both loops
        // the last match wins.
        for (const QString& n : namen)
            if (n == name) gefunden = n;
        if (gefunden.isEmpty())
            for (const QString& n : namen)
                if (n.compare(name, Qt::CaseInsensitive) == 0) gefunden = n;
        if (gefunden.isEmpty() || name == kBenutzerdefiniert) {
            meldung = std::string("Die Lektion \"") + name.toStdString() + "\" von Trainer " + (b ? "B" : "A") +
                      " gibt es nicht im Lektionsordner " + QDir::toNativeSeparators(ordner).toStdString() + ".";
            meldung += namen.isEmpty() ? std::string(" Der Ordner ist leer oder fehlt.")
                                       : " Es gibt:\n" + Aufzaehlen(namen);
            return false;
        }
        const auto text = LektionstextFuer(ordner, gefunden);
        if (!text) {
            const QString pfad = LektionsDatei(ordner, gefunden);
            const QString mangel = LektionsdateiMangel(pfad);
            meldung = "Die Lektionsdatei \"" + QDir::toNativeSeparators(pfad).toStdString() + "\" " +
                      (mangel.isEmpty() ? std::string("ist nicht lesbar") : mangel.toStdString()) + ".";
            return false;
        }
        aus.quelle = Lektion::Quelle::AltKoch;
        aus.variante = b ? Variante::TrainerB : Variante::TrainerA;
        aus.festText = U32(AltLektionsuebung(b ? TrainerB() : TrainerA(), gefunden, *text));
        if (aus.festText.find_first_not_of(U' ') == std::u32string::npos) {
            meldung = "Die Lektion \"" + gefunden.toStdString() + "\" enthält keine Zeichen.";
            return false;
        }
        aus.name = gefunden.toStdString();
        aus.titel = aus.name;
        return true;
    }
    meldung = "Unbekannte Lektion \"" + l.lektion +
              "\". Es gibt koch:L01 bis koch:L40 (Koch-Trainer), a:NAME (Trainer A) und b:NAME (Trainer B).";
    return false;
}

// Fixed lesson texts ignore `gruppen`. Drawn lessons ask ZeichenZiehen for gruppen × 5 characters
// (10 groups give 50) before Gruppieren and Rahmen. A pool in trainer A's or B's window uses that
// trainer's own exercise builder instead.
std::u32string LektionsText(const Lektion& lektion, int gruppen) {
    switch (lektion.quelle) {
        case Lektion::Quelle::AltKoch:
            return lektion.festText;
        case Lektion::Quelle::Koch:
            return U32(Rahmen(Gruppieren(ZeichenZiehen(Q(lektion.vorrat), gruppen * 5))));
        case Lektion::Quelle::Vorrat:
            if (lektion.variante == Variante::TrainerA || lektion.variante == Variante::TrainerB)
                return U32(AltVorratsuebung(lektion.variante == Variante::TrainerB ? TrainerB() : TrainerA(),
                                            Q(lektion.vorrat), gruppen));
            return U32(Rahmen(Gruppieren(ZeichenZiehen(Q(lektion.vorrat), gruppen * 5))));
    }
    return {};
}

// A target ending in '/' or naming an existing folder gets the lesson's name inside it. Otherwise
// the extension is split off at the last dot after the last slash, unless that dot opens the file
// name. Traced: ("out/L12.wav", "L12", 3, 5) gives "out/L12_03.wav", ("out/", "L12", 1, 1) gives
// "out/L12.wav", and ("take", "x", 2, 2) gives "take_02.wav".
std::string Ausgabename(const std::string& ausgabe, const std::string& lektionsname, int nummer, int anzahl) {
    std::string basis = ausgabe, endung = ".wav";
    const bool ordner = !ausgabe.empty() && (ausgabe.back() == '/' || QFileInfo(Q(ausgabe)).isDir());
    if (ordner) {
        basis = ausgabe + (ausgabe.back() == '/' ? "" : "/") + lektionsname;
    } else {
        const auto schraeg = ausgabe.rfind('/');
        const auto punkt = ausgabe.rfind('.');
        if (punkt != std::string::npos && (schraeg == std::string::npos || punkt > schraeg + 1)) {
            basis = ausgabe.substr(0, punkt);
            endung = ausgabe.substr(punkt);
        }
    }
    if (anzahl > 1) {
        char nr[8];
        std::snprintf(nr, sizeof nr, "_%02d", nummer);
        basis += nr;
    }
    return basis + endung;
}

// Uses the same extension rule as Ausgabename: "out/L12_01.wav" gives "out/L12_01.txt", "notes"
// gives "notes.txt", and "dir/.x" gives "dir/.x.txt".
std::string TextnameZu(const std::string& tonname) {
    const auto schraeg = tonname.rfind('/');
    const auto punkt = tonname.rfind('.');
    if (punkt != std::string::npos && (schraeg == std::string::npos || punkt > schraeg + 1))
        return tonname.substr(0, punkt) + ".txt";
    return tonname + ".txt";
}

}  // namespace tastolin
