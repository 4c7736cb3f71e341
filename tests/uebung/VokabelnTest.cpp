/*
 * Pins down the vocabulary lists: the seven categories in menu order with their sizes and end
 * entries, the character lists built from character codes, the fixed lists entry by entry, the
 * shape of the call signs, and that every character of every entry has a Morse code. Because a
 * draw picks an item by its index, any reordering of a list changes what a given seed deals, so
 * the fixed lists are compared in full.
 */
#include "engine/Morsecode.h"
#include "uebung/Vokabeln.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace tastolin;

namespace {

// A null erster and letzter mean the list's ends are not checked; Calls is checked only for size
// here and for shape in its own test.
struct Liste {
    const char* kategorie;
    int eintraege;
    const char* erster;
    const char* letzter;
};

// The order must match Kategorien(), because the first test pairs them by index.
const Liste kListen[] = {
    {"Buchstaben", 26, "a", "z"},       {"Ziffern", 10, "0", "9"},      {"Betriebszeichen", 22, ".", "AS"},
    {"alles gemischt", 36, "a", "9"},   {"CW-Abkürzungen", 218, "BCL", "2NITE"},
    {"Q-Gruppen", 36, "qra", "qsx"},    {"Calls", 110, nullptr, nullptr},
};

TEST(Vokabeln, KategorienInMenuefolgeMitIhrenListen) {
    ASSERT_EQ(Kategorien().size(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(kListen[i].kategorie);
        // fromUtf8 is needed because names such as "CW-Abkürzungen" hold non-ASCII letters.
        EXPECT_EQ(Kategorien()[i], QString::fromUtf8(kListen[i].kategorie));
        const QStringList* l = Vokabelliste(Kategorien()[i]);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->size(), kListen[i].eintraege);
        if (kListen[i].erster) {
            EXPECT_EQ(l->first(), QString::fromUtf8(kListen[i].erster));
            EXPECT_EQ(l->last(), QString::fromUtf8(kListen[i].letzter));
        }
        for (const QString& e : *l) EXPECT_FALSE(e.isEmpty());
    }
    // The lookup is exact: a capital "A", or an empty name, finds no list.
    EXPECT_EQ(Vokabelliste(QStringLiteral("Alles gemischt")), nullptr);
    EXPECT_EQ(Vokabelliste(QString()), nullptr);
}

TEST(Vokabeln, ZeichenlistenFolgenDenZeichencodes) {
    for (int i = 0; i < 26; ++i) {
        // The letters list and the first 26 mixed entries each hold the character with code 97 +
        // i, matching the ends "a" and "z" in kListen.
        EXPECT_EQ(BuchstabenListe()[i], QString(QChar(97 + i)));
        EXPECT_EQ(GemischtListe()[i], QString(QChar(97 + i)));
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(ZiffernListe()[i], QString(QChar(48 + i)));
    // For i from 26 to 35, 22 + i gives codes 48 to 57, the same as the digit list's 48 + i, so
    // the mixed list ends with the ten digits.
    for (int i = 26; i < 36; ++i) EXPECT_EQ(GemischtListe()[i], QString(QChar(22 + i)));
}

TEST(Vokabeln, FesteListenStellen) {
    EXPECT_EQ(BetriebszeichenListe()[12], "KA");
    EXPECT_EQ(BetriebszeichenListe()[20], "CL");
    EXPECT_EQ(QGruppenListe()[11], "qrrr");
    EXPECT_EQ(QGruppenListe()[32], "qsll");
    // Four abbreviations stand twice on purpose.
    const std::pair<int, int> doppelt[] = {{33, 201}, {75, 135}, {89, 153}, {90, 160}};
    for (auto [a, b] : doppelt) EXPECT_EQ(AbkuerzungsListe()[a], AbkuerzungsListe()[b]);
    // 214 distinct entries out of 218 show that these four repeats are the only ones.
    EXPECT_EQ(QSet<QString>(AbkuerzungsListe().begin(), AbkuerzungsListe().end()).size(), 218 - 4);
}

// Every entry, in order: the index decides which item a draw deals.
TEST(Vokabeln, FesteListenVollstaendigInIhrerReihenfolge) {
    const QStringList betriebszeichen = {
        ".", ",", ":", "-", ";", "_", "(", "/", "?", "K", "R", "VE", "KA", "AR", "IIII", "II", "SK", "BK",
        "BT", "KN", "CL", "AS"};
    const QStringList qGruppen = {
        "qra", "qsb", "qtg", "qrh", "qrk", "qrl", "qrm", "qrn", "qro", "qrp", "qrq", "qrrr", "qrs", "qrt",
        "qrv", "qrx", "qrz", "qsa", "qsz", "qsk", "qsl", "qso", "qsp", "qsy", "qtc", "qth", "qtr", "qrb",
        "qrg", "qri", "qru", "qsd", "qsll", "qst", "qsw", "qsx"};
    const QStringList abkuerzungen = {
        "BCL", "BCNU", "CALL", "CONGRATS", "CQ", "CS", "CUL", "CUAGN", "DR", "FRD", "GA", "GB", "GL", "GM",
        "GN", "HAM", "HI", "HPE", "I", "INFO", "LUCK", "MRI", "OB", "OM", "OP", "OT", "OW", "SKED", "SRI",
        "SWL", "TNX", "TKS", "TU", "U", "UR", "URS", "XCUS", "XMAS", "XYL", "YL", "YR", "33", "55", "72",
        "73", "88", "ADR", "BCI", "BURO", "CFM", "CONDS", "CONDX", "CRD", "DX", "LOG", "LP", "LTR", "LUF",
        "MGR", "MSG", "MUF", "PX", "RPRT", "RST", "SAE", "SASE", "SIG", "SIGS", "SKIP", "SP", "TRB", "TVI",
        "AC", "AER", "AF", "AM", "ANT", "BFO", "BUG", "CC", "CKT", "CO", "CW", "DB", "DC", "EL", "ELBUG",
        "ELE", "FD", "FM", "FREQ", "GND", "GP", "HF", "INPUT", "INPT", "KEY", "KY", "KHZ", "KW", "LSB", "LW",
        "MA", "MHZ", "MIKE", "MTR", "OSC", "PA", "PEP", "PP", "PTT", "PWR", "RAC", "RX", "RCVR", "RF", "RIG",
        "RTTY", "SSB", "STN", "SWR", "TBS", "TRX", "XCVR", "XMTR", "TX", "USB", "VFO", "VXO", "W", "XO",
        "XTAL", "A", "ABT", "AGN", "AM", "ANI", "B4", "BC", "BD", "BK", "BTR", "C", "YES", "CL", "CLD",
        "CLG", "CPY", "CPI", "CUD", "DWN", "D", "DE", "FM", "FRM", "ES", "EU", "FB", "FER", "FOR", "FREQ",
        "4", "GD", "GUD", "GLD", "HR", "HRD", "HV", "HW", "K", "KNW", "LIS", "LSN", "MI", "MIN", "MNI", "N",
        "NIL", "NITE", "NM", "NR", "NW", "OK", "ONLI", "PM", "PSE", "PSED", "R", "RCVD", "RCD", "RPT", "RQ",
        "SA", "SED", "SEZ", "SN", "SUM", "TEMP", "TMW", "TXT", "UP", "U", "UFB", "UTC", "VIA", "VY", "WDS",
        "WID", "WKD", "WKG", "WL", "WPM", "WUD", "WX", "XPECT", "YDAY", "2", "2NITE"};
    EXPECT_EQ(BetriebszeichenListe(), betriebszeichen);
    EXPECT_EQ(QGruppenListe(), qGruppen);
    EXPECT_EQ(AbkuerzungsListe(), abkuerzungen);
}

TEST(Vokabeln, RufzeichenHabenDieUeblichenFormen) {
    // The shape is a one- or two-letter prefix or a digit and a letter, then one or two digits,
    // then one to three letters. Unlike the generated words, these may contain 0.
    static const QRegularExpression form(QStringLiteral("^([A-Z]{1,2}|[0-9][A-Z])[0-9]{1,2}[A-Z]{1,3}$"));
    int zweiBuchstabenDreiSuffix = 0;
    for (const QString& r : RufzeichenListe()) {
        SCOPED_TRACE(r.toStdString());
        EXPECT_TRUE(form.match(r).hasMatch());
        EXPECT_GE(r.size(), 3);
        EXPECT_LE(r.size(), 6);
        if (QRegularExpression(QStringLiteral("^[A-Z]{2}[0-9][A-Z]{3}$")).match(r).hasMatch()) ++zweiBuchstabenDreiSuffix;
    }
    // 110 distinct entries, the same as the list size in kListen, so no call sign repeats.
    EXPECT_EQ(QSet<QString>(RufzeichenListe().begin(), RufzeichenListe().end()).size(), 110);
    // More than 30 calls must have the common shape of two letters, one digit and three letters.
    EXPECT_GT(zweiBuchstabenDreiSuffix, 30);
}

TEST(Vokabeln, JedesZeichenHatEinenMorsecode) {
    for (const QString& k : Kategorien())
        for (const QString& e : *Vokabelliste(k))
            for (char32_t c : e.toStdU32String()) {
                SCOPED_TRACE(e.toStdString());
                // Each code point, passed through Gross, must find a code word; a character
                // without one fails the test for its entry.
                EXPECT_TRUE(CodewortSuchen(Gross(c), false).has_value());
            }
}

}  // namespace
