/*
 * Tests a table that gives each of 167 characters a code of one to three digits, and a line
 * encryption built on it. The first digit of a code fixes its length, so Zeichendecode can split a
 * digit string without separators. The password's own digits act as key. A line is stored as a
 * three-digit fill header, then text digits plus random fill added block by block to the key,
 * written in groups of five. The encryption tests seed the random generator first so that the fill
 * can be repeated.
 */
#include "uebung/Zeichencode.h"
#include "kern/Zufall.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace tastolin;

namespace {

// Every printable ASCII character, CR, LF and the listed umlauts and signs have a code; tab, other
// control characters and characters such as Ł or CJK have none, shown by an empty code.
TEST(Codetabelle, HaeltDie167Zeichen) {
    const QString& t = Codezeichen();
    ASSERT_EQ(t.size(), 167);
    EXPECT_EQ(QSet<QChar>(t.begin(), t.end()).size(), 167);
    for (char16_t c = 32; c < 127; ++c) EXPECT_FALSE(CodeVon(QChar(c)).isEmpty()) << char(c);
    for (QChar c : QStringLiteral("\r\näöüÄÖÜß€°²éñ")) EXPECT_FALSE(CodeVon(c).isEmpty()) << int(c.unicode());
    for (QChar c : QStringLiteral("\tŁ\u0001中")) EXPECT_TRUE(CodeVon(c).isEmpty()) << int(c.unicode());
}

// 2 + 65 + 100 codes give 167, and 2 + 7 + 1 leading digits give 10, so each digit starts exactly
// one length. Seven leading digits allow 70 two-digit codes, which leaves five free; one leading
// digit gives exactly the 100 three-digit codes.
TEST(Codetabelle, IstEinPraefixcodeNachDerErstenZiffer) {
    QMap<int, QSet<QString>> nachLaenge;
    QMap<int, QSet<QChar>> fuehrendeZiffern;
    for (QChar c : Codezeichen()) {
        const QString code = CodeVon(c);
        ASSERT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{1,3}$")).match(code).hasMatch());
        EXPECT_EQ(code.size(), Codelaenge(code[0])) << code.toStdString();
        nachLaenge[code.size()].insert(code);
        fuehrendeZiffern[code.size()].insert(code[0]);
    }
    EXPECT_EQ(nachLaenge[1].size(), 2);
    EXPECT_EQ(nachLaenge[2].size(), 65);
    EXPECT_EQ(fuehrendeZiffern[2].size(), 7);
    EXPECT_EQ(nachLaenge[3].size(), 100);
    EXPECT_EQ(fuehrendeZiffern[3].size(), 1);
    // The three groups use different leading digits, together all ten.
    QSet<QChar> alle = fuehrendeZiffern[1] + fuehrendeZiffern[2] + fuehrendeZiffern[3];
    EXPECT_EQ(alle.size(), 10);
}

// A character outside the table becomes a blank in the digit string; Tabellenzeichen drops such
// characters from text.
TEST(Codetabelle, HinUndZurueck) {
    const QString& t = Codezeichen();
    EXPECT_EQ(Zeichendecode(Zeichencode(t)), t);
    EXPECT_EQ(Zeichendecode(QString()), QString());
    // Outside the table: a blank in the digit string.
    EXPECT_EQ(Zeichencode(QStringLiteral("aŁa")), CodeVon(u'a') + QStringLiteral(" ") + CodeVon(u'a'));
    EXPECT_EQ(Tabellenzeichen(QStringLiteral("Łukasz;7")), QStringLiteral("ukasz;7"));
}

// An unassigned two-digit combination.
QString FreierCode() {
    // Returns the first two-digit string whose leading digit opens two-digit codes but which
    // decodes to nothing, or an empty string if there is none.
    for (int i = 10; i < 100; ++i) {
        const QString c = QString::number(i);
        if (Codelaenge(c[0]) == 2 && !Zeichendecode(c)) return c;
    }
    return {};
}

// Each input fails in its own way: an unassigned code, a three-digit code cut to two digits, a
// lone first digit of a longer code, a non-digit, and a blank.
TEST(Codetabelle, UnlesbareZiffernfolgen) {
    const QString frei = FreierCode();
    ASSERT_EQ(frei.size(), 2);
    const QString dreistellig = CodeVon(u'€');
    for (const QString& s : {frei, dreistellig.left(2), CodeVon(u'a').left(1), QStringLiteral("2x"),
                             QStringLiteral(" ")})
        EXPECT_FALSE(Zeichendecode(s).has_value()) << s.toStdString();
}

// Digits are added mod 10 with the key repeated over the text: 456 + 909 gives 4+9=3, 5+0=5,
// 6+9=5. A blank in the text, a length that is no multiple of the key, an empty key or a non-digit
// in the key all give no result.
TEST(Ziffern, AddierenUndSubtrahierenBlockweise) {
    EXPECT_EQ(ZiffernAddieren("123456", "909"), QStringLiteral("022355"));
    EXPECT_EQ(ZiffernSubtrahieren("022355", "909"), QStringLiteral("123456"));
    EXPECT_EQ(ZiffernSubtrahieren("000", "123"), QStringLiteral("987"));
    for (auto [p, k] : {std::pair{"12 4", "11"}, {"12345", "11"}, {"12", ""}, {"12", "1a"}}) {
        EXPECT_FALSE(ZiffernAddieren(p, k).has_value()) << p << "/" << k;
        EXPECT_FALSE(ZiffernSubtrahieren(p, k).has_value()) << p << "/" << k;
    }
}

// Zero digits give an empty string; the same seed gives the same digits again.
TEST(Ziffern, ZufallsziffernAusDemGesaetenGenerator) {
    EXPECT_EQ(Zufallsziffern(0), QString());
    ZufallSaeen(7);
    const QString a = Zufallsziffern(200);
    ZufallSaeen(7);
    EXPECT_EQ(Zufallsziffern(200), a);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{200}$")).match(a).hasMatch());
    EXPECT_EQ(QSet<QChar>(a.begin(), a.end()).size(), 10);
}

// A valid password has 8 to 25 characters, all from the table. With an invalid one, encryption
// gives an empty string and decryption gives no value.
TEST(Kennwort, LaengeUndZeichen) {
    for (auto [k, gut] : {std::pair{"abcdefg", false}, {"abcdefgh", true}, {"Kx7!rT#q", true},
                          {"abcdefghijklmnopqrstuvwxy", true}, {"abcdefghijklmnopqrstuvwxyz", false},
                          {"abcdefg\t", false}}) {
        EXPECT_EQ(KennwortGueltig(QString::fromUtf8(k)), gut) << k;
        if (!gut) {
            EXPECT_EQ(ZeileVerschluesseln(QString::fromUtf8(k), "x"), QString());
            EXPECT_FALSE(ZeileEntschluesseln(QString::fromUtf8(k), "00100 0").has_value());
        }
    }
}

// Lk = 25 (eight two-digit letters, three three-digit signs).
const QString kKennwort25 = QStringLiteral("Kennwort#!?");

class Verschluesselung : public ::testing::Test {
protected:
    void SetUp() override {
        ZufallSaeen(42);
        // Each case comment and the header values below rely on this key length of 25.
        ASSERT_EQ(Zeichencode(kKennwort25).size(), 25);
    }
    // The header is the first three digits once the group blanks are removed.
    static QString Kopf(const QString& zeile) { return LeerzeichenEntfernen(zeile).left(3); }
};

TEST_F(Verschluesselung, RundreiseUndFuellkopf) {
    struct Fall {
        QString text;
        const char* kopf;
    };
    // Text digits plus fill always add up to a multiple of 25, and a whole block of fill is added
    // when the text already fills one (50 + 25). The header holds F in three digits, units first:
    // F = 21 gives 120.
    const Fall faelle[] = {
        {QStringLiteral("Ab"), "120"},                          // 4 digits: F = 21, shorter than Lk
        {QStringLiteral("abcdefghij"), "500"},                  // 20 digits: F = 5
        {QStringLiteral("abcdefg "), "010"},                    // 15 digits: F = 10
        {QStringLiteral("abcdefghijklmnopqrstuvwxy"), "520"},  // 50 digits: a whole block of fill
        {QStringLiteral("Anna;05.12.26;7;;;0;Zoë Müller;01.01.27;3599"), nullptr},
        {QStringLiteral("\r\n€°²³¹§µ£«»´ŠšŽž\"'\\"), nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        const QString z = ZeileVerschluesseln(kKennwort25, f.text);
        if (f.kopf) {
            EXPECT_EQ(Kopf(z), QString::fromLatin1(f.kopf));
        }
        EXPECT_EQ(ZeileEntschluesseln(kKennwort25, z), f.text);
    }
}

TEST_F(Verschluesselung, FuenfergruppenMitLeerzeichen) {
    // Lk 20 gives 23 stored digits, Lk 22 gives 25, for a text shorter than the key.
    const QString z23 = ZeileVerschluesseln(QStringLiteral("ab!#cd$%"), QStringLiteral("x"));
    // 3 header digits + 20 gives 23, so the last group has three digits and no trailing blank.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9]{5} ){4}[0-9]{3}$")).match(z23).hasMatch()) << z23.toStdString();
    const QString z25 = ZeileVerschluesseln(QStringLiteral("ab!#$%&("), QStringLiteral("x"));
    // With 25 digits every group, the last one too, is followed by a blank.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9]{5} ){5}$")).match(z25).hasMatch()) << z25.toStdString();
}

TEST_F(Verschluesselung, LeererTextWirdEinLeerzeichen) {
    // An empty text comes back as a single blank.
    EXPECT_EQ(ZeileEntschluesseln(kKennwort25, ZeileVerschluesseln(kKennwort25, QString())), QStringLiteral(" "));
}

TEST_F(Verschluesselung, ZweimalVerschluesseltVerschiedenGleicherKlartext) {
    const QString t = QStringLiteral("Anna;05.12.26;42;;;0;;;0");
    const QString a = ZeileVerschluesseln(kKennwort25, t);
    const QString b = ZeileVerschluesseln(kKennwort25, t);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.left(20), b.left(20));  // header and scrambled text agree, only the fill differs
    EXPECT_EQ(ZeileEntschluesseln(kKennwort25, a), t);
    EXPECT_EQ(ZeileEntschluesseln(kKennwort25, b), t);
}

TEST_F(Verschluesselung, ZeichenAusserhalbDerTabelleFallenWeg) {
    const QString z = ZeileVerschluesseln(kKennwort25, QStringLiteral("Łukasz;1"));
    EXPECT_EQ(ZeileEntschluesseln(kKennwort25, z), QStringLiteral("ukasz;1"));
}

TEST_F(Verschluesselung, BeschaedigteZeilen) {
    const QString k = Zeichencode(kKennwort25);
    // Builds a stored line by hand, with a chosen header and text digits, so that a single fault
    // can be placed in an otherwise well-formed line.
    auto gespeichert = [&](const QString& kopf, const QString& klarziffern) {
        return kopf + *ZiffernAddieren(klarziffern, k);
    };
    const QString gut = ZeileVerschluesseln(kKennwort25, QStringLiteral("Anna"));
    const QString ziffern = LeerzeichenEntfernen(gut);
    // In the last case a fill of 23 leaves only the text digits 90, and the fill cuts a code short
    // there.
    const QString faelle[] = {
        QString(),
        QStringLiteral("12"),
        QStringLiteral("700"),                                                   // header without body
        gut.left(gut.size() - 3),                                                // body cut short
        gut + QStringLiteral("1"),                                               // one digit too many
        QStringLiteral("x") + gut.mid(1),                                        // not a digit
        gespeichert(QStringLiteral("000"), QString(25, u'2')),                   // no fill
        gespeichert(QStringLiteral("620"), QString(25, u'2')),                   // fill larger than the key
        gespeichert(QStringLiteral("910"), FreierCode() + QString(23, u'0')),  // unassigned code
        gespeichert(QStringLiteral("320"), QStringLiteral("9") + QString(24, u'0')),   // code cut by the fill
    };
    for (const QString& f : faelle) EXPECT_FALSE(ZeileEntschluesseln(kKennwort25, f).has_value()) << f.toStdString();
}

TEST_F(Verschluesselung, ZufallszifferNieEinAbsturz) {
    auto& g = Zufallsgenerator();
    // Random digit strings of 0 to 120 digits, every third one with a blank in the middle, must
    // either fail to decrypt or give only table characters.
    for (int i = 0; i < 2000; ++i) {
        std::uniform_int_distribution<int> laenge(0, 120);
        QString s = Zufallsziffern(laenge(g));
        if (i % 3 == 0) s.insert(s.size() / 2, QLatin1Char(' '));
        const auto klar = ZeileEntschluesseln(kKennwort25, s);
        if (klar) {
            EXPECT_TRUE(NurTabellenzeichen(*klar));
        }
    }
}

}  // namespace
