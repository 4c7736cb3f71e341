/*
 * Provides the fixed item lists of the pair game, one function per category, each returning a
 * reference to a function-local static that is built on the first call and kept for the rest of
 * the run. The letter and digit lists are generated as runs of consecutive characters, and the
 * others are written out. Vokabelliste ties them together: it looks up a category text in
 * Kategorien() and uses that position to pick a pointer from its own table, so that table's order
 * must match the order of Kategorien().
 */
#include "uebung/Vokabeln.h"

namespace tastolin {

namespace {
// One single-character string per code unit, counting up from `von`: (u'a', 3) gives "a", "b",
// "c". An anzahl of zero or less gives an empty list.
QStringList Zeichenfolge(char16_t von, int anzahl) {
    QStringList l;
    for (int i = 0; i < anzahl; ++i) l << QString(QChar(char16_t(von + i)));
    return l;
}
}  // namespace

const QStringList& BuchstabenListe() {
    // Built once on the first call, since C++ initializes a local static exactly once even with
    // concurrent callers. The returned reference stays valid until the program ends.
    static const QStringList l = Zeichenfolge(u'a', 26);
    return l;
}

const QStringList& ZiffernListe() {
    static const QStringList l = Zeichenfolge(u'0', 10);
    return l;
}

const QStringList& GemischtListe() {
    // Builds its own copy of both runs rather than joining the other two lists: 36 items, with
    // letters at indices 0..25 and digits at 26..35.
    static const QStringList l = Zeichenfolge(u'a', 26) + Zeichenfolge(u'0', 10);
    return l;
}

const QStringList& BetriebszeichenListe() {
    static const QStringList l = {
        ".", ",", ":", "-", ";", "_", "(", "/", "?", "K", "R",
        "VE", "KA", "AR", "IIII", "II", "SK", "BK", "BT", "KN", "CL", "AS"};
    return l;
}

// "AM", "FM", "FREQ" and "U" each appear twice, so each of them has two indices.
const QStringList& AbkuerzungsListe() {
    // Order decides which index draws which item; the doubles stay.
    static const QStringList l = {
        "BCL", "BCNU", "CALL", "CONGRATS", "CQ", "CS", "CUL", "CUAGN", "DR", "FRD",
        "GA", "GB", "GL", "GM", "GN", "HAM", "HI", "HPE", "I", "INFO",
        "LUCK", "MRI", "OB", "OM", "OP", "OT", "OW", "SKED", "SRI", "SWL",
        "TNX", "TKS", "TU", "U", "UR", "URS", "XCUS", "XMAS", "XYL", "YL",
        "YR", "33", "55", "72", "73", "88", "ADR", "BCI", "BURO", "CFM",
        "CONDS", "CONDX", "CRD", "DX", "LOG", "LP", "LTR", "LUF", "MGR", "MSG",
        "MUF", "PX", "RPRT", "RST", "SAE", "SASE", "SIG", "SIGS", "SKIP", "SP",
        "TRB", "TVI", "AC", "AER", "AF", "AM", "ANT", "BFO", "BUG", "CC",
        "CKT", "CO", "CW", "DB", "DC", "EL", "ELBUG", "ELE", "FD", "FM",
        "FREQ", "GND", "GP", "HF", "INPUT", "INPT", "KEY", "KY", "KHZ", "KW",
        "LSB", "LW", "MA", "MHZ", "MIKE", "MTR", "OSC", "PA", "PEP", "PP",
        "PTT", "PWR", "RAC", "RX", "RCVR", "RF", "RIG", "RTTY", "SSB", "STN",
        "SWR", "TBS", "TRX", "XCVR", "XMTR", "TX", "USB", "VFO", "VXO", "W",
        "XO", "XTAL", "A", "ABT", "AGN", "AM", "ANI", "B4", "BC", "BD",
        "BK", "BTR", "C", "YES", "CL", "CLD", "CLG", "CPY", "CPI", "CUD",
        "DWN", "D", "DE", "FM", "FRM", "ES", "EU", "FB", "FER", "FOR",
        "FREQ", "4", "GD", "GUD", "GLD", "HR", "HRD", "HV", "HW", "K",
        "KNW", "LIS", "LSN", "MI", "MIN", "MNI", "N", "NIL", "NITE", "NM",
        "NR", "NW", "OK", "ONLI", "PM", "PSE", "PSED", "R", "RCVD", "RCD",
        "RPT", "RQ", "SA", "SED", "SEZ", "SN", "SUM", "TEMP", "TMW", "TXT",
        "UP", "U", "UFB", "UTC", "VIA", "VY", "WDS", "WID", "WKD", "WKG",
        "WL", "WPM", "WUD", "WX", "XPECT", "YDAY", "2", "2NITE"};
    return l;
}

const QStringList& QGruppenListe() {
    static const QStringList l = {
        "qra", "qsb", "qtg", "qrh", "qrk", "qrl", "qrm", "qrn", "qro", "qrp", "qrq", "qrrr",
        "qrs", "qrt", "qrv", "qrx", "qrz", "qsa", "qsz", "qsk", "qsl", "qso", "qsp", "qsy",
        "qtc", "qth", "qtr", "qrb", "qrg", "qri", "qru", "qsd", "qsll", "qst", "qsw", "qsx"};
    return l;
}

const QStringList& RufzeichenListe() {
    // Made-up calls in the forms used around the world; mostly two letters,
    // a digit and two or three letters, a few short and event forms.
    static const QStringList l = {
        "DL1ABC", "DK5XY",  "DJ7QW",  "DF3LM",  "DG2KTS", "DH8BR",  "DB4NOP", "DC9ZA",  "DO1MJK", "DM2CFE",
        "OE3RAW", "OE6KLM", "HB9CVQ", "HB9TZ",  "PA3DWE", "PE1ORS", "ON4UNB", "ON7ZK",  "F5NBX",  "F6DHJ",
        "G3ZPK",  "G4XYM",  "M0TRA",  "EI7CD",  "GM4FH",  "GW3JXT", "I2OGV",  "IK4WMB", "IZ1PQA", "EA3FQX",
        "EA5RT",  "EC7ZZ",  "CT1EKY", "OZ1DJN", "OZ7RQ",  "SM5CSS", "SM6VWE", "LA9HW",  "OH2BNK", "OH6LI",
        "SP9FMP", "SQ5TZ",  "OK1DLF", "OK2PVM", "OM3LU",  "HA5BSW", "HA7VK",  "YO3JW",  "LZ1KDP", "S51TC",
        "S57RVX", "9A2AJ",  "9A3ZBM", "E73ESP", "YU1OM",  "SV1DPL", "SV2AB",  "TA2KX",  "UA3AJR", "UR5LAM",
        "ES1QD",  "YL2KF",  "LY4CW",  "W1AW",   "W6RFT",  "K2LE",   "K5ZD",   "N4PN",   "N6TJ",   "AA1K",
        "KA9FOX", "WB2REM", "VE3EJ",  "VA7RN",  "XE1KK",  "PY2SEX", "PY5EG",  "LU1FAM", "CE3VWD", "ZL2BV",
        "ZL1RS",  "VK2GR",  "VK3KTT", "JA1CTV", "JH4UTP", "BV2KI",  "HL5BLI", "VU2OR",  "ZS6BRZ", "ZS1PG",
        "4X1ZL",  "5B4AHJ", "9H1JM",  "3A2MD",  "OD5PY",  "A71CV",  "9K2HN",  "EA8TX",  "CN8WW",  "5Z4LS",
        "DQ50B",  "OE50A",  "DL25F",  "II2A",   "TM5P",   "DA0T",   "K1N",    "W2X",    "G0ABC",  "DL0HQ"};
    return l;
}

const QStringList* Vokabelliste(const QString& kategorie) {
    // Pointers to the lists in the order of Kategorien(), which differs from the order of the
    // functions above: the mixed list sits fourth, after the operating signs. The array is filled
    // on the first call, which also builds all seven lists.
    static const QStringList* const listen[] = {&BuchstabenListe(), &ZiffernListe(),   &BetriebszeichenListe(),
                                                &GemischtListe(),   &AbkuerzungsListe(), &QGruppenListe(),
                                                &RufzeichenListe()};
    // indexOf compares whole texts, so a text that names no category gives -1 and thus nullptr. A
    // valid category's index selects the pointer at the same position.
    const int i = Kategorien().indexOf(kategorie);
    return i < 0 ? nullptr : listen[i];
}

}  // namespace tastolin
