/*
 * Turns text into digit strings through a fixed table of 167 characters and uses it to scramble
 * high-score lines. A character's code follows only from its position in the table, and a code's
 * first digit tells its length, so a digit string can be read back from the left without
 * separators. Encrypting turns text into codes, pads them with random digits and adds the
 * password's codes digit by digit modulo 10, then puts the fill count in front. Decrypting undoes
 * these steps in reverse and gives nothing when any step fails. Both lookup hashes are built once
 * from the same table.
 */
#include "uebung/Zeichencode.h"

#include "kern/Zufall.h"

#include <QHash>
#include <algorithm>

namespace tastolin {

namespace {

// Codes follow from the position: 2 one-digit, 65 two-digit, 100 three-digit.
constexpr int EinstelligeCodes = 2;
// Two-digit codes run from 20 to 84 and three-digit codes from 900 to 999. Together with the two
// one-digit codes they number exactly the 167 table characters.
constexpr int ZweistelligeCodes = 65;
constexpr int DreistelligeCodes = 100;

// The table's order fixes every code, so inserting or moving a character changes the codes of all
// characters after it and makes stored lines unreadable.
const QString& Tabelle() {
    static const QString t = [] {
        QString s;
        s += u" ;";                                    // 0, 1: the most frequent in list lines
        s += u"0123456789";                            // 20..29
        s += u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";            // 30..55
        s += u"abcdefghijklmnopqrstuvwxyz";            // 56..81
        s += u".-:";                                   // 82..84
        s += u"!\"#$%&'()*+,/<=>?@[\\]^_`{|}~";        // 900..927
        s += u"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÑÒÓÔÕÖØÙÚÛÜ";           // 59 further letters
        s += u"ßàáâãäåæçèéêëìíîïñòóôõöøùúûü";
        s += u"ŠšŽž";
        s += u"€°²³¹§µ£«»´";                           // 11 further symbols
        // Carriage return and line feed take the last two positions, so their codes are 998 and
        // 999.
        s += u"\r\n";
        return s;
    }();
    return t;
}

// Position 0 gives "0", 2 gives "20", 66 gives "84", 67 gives "900" and 166 gives "999".
QString CodeAnPosition(int i) {
    if (i < EinstelligeCodes) return QString::number(i);
    i -= EinstelligeCodes;
    if (i < ZweistelligeCodes) return QString::number(20 + i);
    return QString::number(900 + (i - ZweistelligeCodes));
}

const QHash<QChar, QString>& Kodierung() {
    static const QHash<QChar, QString> h = [] {
        QHash<QChar, QString> k;
        const QString& t = Tabelle();
        for (int i = 0; i < t.size(); ++i) k.insert(t[i], CodeAnPosition(i));
        return k;
    }();
    return h;
}

// Each position gets its own code, so each of the 167 codes maps back to exactly one character.
const QHash<QString, QChar>& Dekodierung() {
    static const QHash<QString, QChar> h = [] {
        QHash<QString, QChar> d;
        const QString& t = Tabelle();
        for (int i = 0; i < t.size(); ++i) d.insert(CodeAnPosition(i), t[i]);
        return d;
    }();
    return h;
}

bool NurZiffern(const QString& s) {
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// `vorzeichen` is 1 to add and -1 to subtract, and the key repeats over p, which must consist of
// whole key blocks. Adding 10 keeps the value non-negative before the modulo: subtracting key
// digit 7 from 3 gives (3 - 7 + 10) % 10 = 6, and adding 7 back gives (6 + 7 + 10) % 10 = 3.
std::optional<QString> ZiffernVerknuepfen(const QString& p, const QString& k, int vorzeichen) {
    if (k.isEmpty() || p.size() % k.size() != 0 || !NurZiffern(p) || !NurZiffern(k)) return std::nullopt;
    QString r(p.size(), u'0');
    for (qsizetype i = 0; i < p.size(); ++i) {
        const int d = p[i].unicode() - u'0';
        const int s = k[i % k.size()].unicode() - u'0';
        r[i] = QChar(char16_t(u'0' + (d + vorzeichen * s + 10) % 10));
    }
    return r;
}

}  // namespace

// Any other character, non-digits included, reports 2; Zeichendecode checks for a digit before it
// asks.
int Codelaenge(QChar ersteZiffer) {
    if (ersteZiffer == u'0' || ersteZiffer == u'1') return 1;
    if (ersteZiffer == u'9') return 3;
    return 2;
}

const QString& Codezeichen() { return Tabelle(); }

QString CodeVon(QChar c) { return Kodierung().value(c); }

QString Zeichencode(const QString& text) {
    QString r;
    for (QChar c : text) {
        const auto it = Kodierung().constFind(c);
        // A character outside the table becomes a blank, which is not a digit, so such a result
        // then fails the digit checks of ZiffernAddieren.
        r += it == Kodierung().constEnd() ? QStringLiteral(" ") : *it;
    }
    return r;
}

std::optional<QString> Zeichendecode(const QString& ziffern) {
    QString r;
    qsizetype i = 0;
    while (i < ziffern.size()) {
        if (!NurZiffern(ziffern.mid(i, 1))) return std::nullopt;
        const int n = Codelaenge(ziffern[i]);
        if (i + n > ziffern.size()) return std::nullopt;
        // A code starting with 85..89 is not in the hash, and neither is one whose later
        // characters are not digits, so both end the reading with nothing.
        const auto it = Dekodierung().constFind(ziffern.mid(i, n));
        if (it == Dekodierung().constEnd()) return std::nullopt;
        r += *it;
        i += n;
    }
    return r;
}

bool NurTabellenzeichen(const QString& text) {
    for (QChar c : text)
        if (!Kodierung().contains(c)) return false;
    return true;
}

QString Tabellenzeichen(const QString& text) {
    QString r;
    for (QChar c : text)
        if (Kodierung().contains(c)) r += c;
    return r;
}

QString LeerzeichenEntfernen(const QString& s) {
    QString r = s;
    r.remove(QLatin1Char(' '));
    return r;
}

QString Zufallsziffern(int n) {
    QString r;
    for (int i = 0; i < n; ++i) r += QChar(char16_t(u'0' + ZufallsZahl(10)));
    return r;
}

std::optional<QString> ZiffernAddieren(const QString& p, const QString& k) { return ZiffernVerknuepfen(p, k, 1); }

std::optional<QString> ZiffernSubtrahieren(const QString& p, const QString& k) {
    return ZiffernVerknuepfen(p, k, -1);
}

bool KennwortGueltig(const QString& kennwort) {
    return kennwort.size() >= 8 && kennwort.size() <= 25 && NurTabellenzeichen(kennwort);
}

QString ZeileVerschluesseln(const QString& kennwort, const QString& klartext) {
    if (!KennwortGueltig(kennwort)) return {};
    // Filtering first keeps Zeichencode from producing blanks. An empty result becomes a single
    // blank, code "0", so the body is never empty.
    QString text = Tabellenzeichen(klartext);
    if (text.isEmpty()) text = QStringLiteral(" ");
    const QString k = Zeichencode(kennwort);
    const QString t = Zeichencode(text);
    // With a 20-digit key code, a 45-digit text code gets 20 - 5 = 15 fill digits and a 60-digit
    // body, while a 40-digit text code still gets 20. A valid key has at most 25 × 3 = 75 digits,
    // so fuell always fits the three-digit head.
    const int fuell = int(k.size() - t.size() % k.size());  // 1..Lk: a whole block when T already fits
    const auto c = ZiffernAddieren(t + Zufallsziffern(fuell), k);
    if (!c) return {};
    // A fill count of 15 becomes "015" and, reversed, "510"; ZeileEntschluesseln reads the units
    // digit first.
    QString kopf = QStringLiteral("%1").arg(fuell, 3, 10, QLatin1Char('0'));
    std::reverse(kopf.begin(), kopf.end());
    const QString s = kopf + *c;
    QString r;
    // A blank follows every fifth digit, also after the last digit when the length is a multiple
    // of five; the reader removes all blanks.
    for (qsizetype i = 0; i < s.size(); ++i) {
        r += s[i];
        if (i % 5 == 4) r += QLatin1Char(' ');
    }
    return r;
}

std::optional<QString> ZeileEntschluesseln(const QString& kennwort, const QString& zeile) {
    if (!KennwortGueltig(kennwort)) return std::nullopt;
    const QString k = Zeichencode(kennwort);
    const QString d = LeerzeichenEntfernen(zeile);
    if (d.size() < 3 || !NurZiffern(d)) return std::nullopt;
    // For the head "510": 0·100 + 1·10 + 5 = 15.
    const int fuell = (d[2].unicode() - u'0') * 100 + (d[1].unicode() - u'0') * 10 + (d[0].unicode() - u'0');
    const QString b = d.mid(3);
    // A stored body is whole key blocks ending in 1..Lk fill digits.
    if (b.isEmpty() || fuell < 1 || fuell > k.size()) return std::nullopt;
    // Fails when the body is not made of whole key blocks. After subtracting, the last fuell
    // digits are the random padding and are dropped before decoding.
    const auto p = ZiffernSubtrahieren(b, k);
    if (!p) return std::nullopt;
    return Zeichendecode(p->left(p->size() - fuell));
}

}  // namespace tastolin
