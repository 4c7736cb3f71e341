/*
 * Checks the character table that maps each character to a packed codeword and the text helpers
 * built on it. Lookups go through CodewortSuchen, either directly or after Gross upper-cases the
 * character, and Muster or ElementeAus expand the result into dits and dahs. The sonder flag
 * decides whether ß, ° and § are found. Further tests cover which characters each window variant
 * accepts, how TextBereinigen replaces the rest, the prosign legend and UTF-8 conversion.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/Morsecode.h"

using namespace tastolin;

namespace {

// Upper-cases first, so 'a' and 'ä' find the entries of 'A' and 'Ä'. A missing codeword yields
// "<keins>", so a failed expectation prints readable text instead of dereferencing an empty
// optional.
std::string MusterVon(char32_t c, bool sonder = true) {
    const auto w = CodewortSuchen(Gross(c), sonder);
    return w ? Muster(*w) : std::string("<keins>");
}

}  // namespace

TEST(Morsetabelle, MusterDerZeichen) {
    struct Fall {
        char32_t zeichen;
        const char* muster;
    } faelle[] = {
        {U'E', "."},       {U'T', "-"},       {U'A', ".-"},      {U'0', "-----"},   {U'9', "----."},
        {U'5', "....."},   {U'$', "-...-.-"}, {U'%', "...-.-"},  {U'&', ".-..."},   {U'*', "-.-.-"},
        {U'+', ".-.-."},   {U'<', "-.--."},   {U'(', "-.--."},   {U')', "-.--.-"},  {U'=', "-...-"},
        {U'>', "...-."},   {U'?', "..--.."},  {U'@', ".--.-."},  {U'_', "..--.-"},  {U'"', ".-..-."},
        {U'\'', ".----."}, {U',', "--..--"},  {U'-', "-....-"},  {U'.', ".-.-.-"},  {U'/', "-..-."},
        {U':', "---..."},  {U';', "-.-.-."},  {U'Q', "--.-"},    {U'Y', "-.--"},    {U'Z', "--.."},
        {U'ä', ".-.-"},    {U'Ä', ".-.-"},    {U'ö', "---."},    {U'ü', "..--"},    {U'ß', "...--.."},
        {U'°', "----"},    {U'§', "......."}, {U'a', ".-"},
    };
    // The code point goes into the failure message because a char32_t does not print as a
    // character.
    for (const auto& f : faelle) EXPECT_EQ(MusterVon(f.zeichen), f.muster) << static_cast<unsigned>(f.zeichen);
}

TEST(Morsetabelle, SonderzeichenNurInTrainern) {
    // With the sonder flag off, ß, ° and § have no codeword, while umlauts such as Ä are still
    // found.
    for (char32_t c : {U'ß', U'°', U'§'}) EXPECT_FALSE(CodewortSuchen(c, false).has_value());
    EXPECT_TRUE(CodewortSuchen(U'Ä', false).has_value());
}

TEST(Morsetabelle, OhneCode) {
    // 33 and 96 sit just outside the range 34 to 95 that the table covers (see the index
    // arithmetic below).
    for (char32_t c : {U' ', U'!', U'`', U'{', U'é', U'€', char32_t(33), char32_t(96)})
        EXPECT_FALSE(CodewortSuchen(c, true).has_value()) << static_cast<unsigned>(c);
}

TEST(Morsetabelle, PlatzhalterNurFuerErsetzteZeichen) {
    const auto& t = MorsetabelleBauen();
    std::set<char32_t> platzhalter;
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == kPlatzhalter) platzhalter.insert(static_cast<char32_t>(34 + i));
    // Exactly these five slots are placeholders. Every variant that is tested turns each of them
    // into a single space.
    EXPECT_EQ(platzhalter, (std::set<char32_t>{U'#', U'[', U'\\', U']', U'^'}));
    for (char32_t c : platzhalter)
        for (auto v : {Variante::Hauptfenster, Variante::Koch, Variante::TrainerB})
            EXPECT_EQ(TextBereinigen(std::u32string(1, c), v, false), U" ");
}

// Every sendable pattern belongs to exactly one character, except the known
// pair "(" / "<" (KN).
TEST(Morsetabelle, MusterEindeutig) {
    std::map<std::string, char32_t> gesehen;
    // '(' comes before '<' in this string, so emplace keeps '(' and the later '<' is the only
    // duplicate allowed.
    std::u32string alle = U"\"$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ_ÄÖÜß°§";
    for (char32_t c : alle) {
        const std::string m = MusterVon(c);
        auto [it, neu] = gesehen.emplace(m, c);
        if (!neu) {
            EXPECT_TRUE((it->second == U'(' && c == U'<')) << m;
        }
    }
}

TEST(Elementerweiterung, StartbitUndReihenfolge) {
    // The tests below expect the highest set bit to be a start marker and the bits under it to be
    // the elements. 0x02 gives one dot, 0x80 gives seven dots, and 0xFF gives seven dahs. 0x00 and
    // 0x01 give nothing.
    EXPECT_EQ(ElementeAus(0x02).anzahl, 1);
    EXPECT_FALSE(ElementeAus(0x02).strich[0]);
    EXPECT_EQ(ElementeAus(0x80).anzahl, 7);
    EXPECT_EQ(Muster(0x80), ".......");
    EXPECT_EQ(Muster(0xFF), "-------");
    EXPECT_EQ(ElementeAus(0x00).anzahl, 0);
    EXPECT_EQ(ElementeAus(0x01).anzahl, 0);
}

TEST(ZeichenPruefen, ErlaubteZeichenJeFenster) {
    struct Fall {
        char32_t zeichen;
        bool haupt, koch, einzel, a, b;
    } faelle[] = {
        {U'a', 1, 1, 1, 1, 1},  {U'A', 1, 1, 1, 1, 1},  {U'ä', 1, 1, 1, 1, 1},  {U'Ü', 1, 1, 1, 1, 1},
        {U'$', 1, 0, 0, 0, 0},  {U'\\', 0, 1, 1, 1, 1}, {U'ß', 0, 1, 0, 0, 0},  {U'°', 0, 1, 0, 0, 0},
        {U'!', 0, 0, 0, 0, 0},  {U'#', 0, 0, 0, 0, 0},  {U'\r', 0, 0, 0, 0, 0}, {U' ', 1, 1, 1, 1, 1},
        {U'"', 1, 1, 1, 1, 1},  {U'_', 1, 1, 1, 1, 1},  {U'§', 0, 0, 0, 0, 0},  {U'[', 0, 0, 0, 0, 0},
    };
    const Variante v[] = {Variante::Hauptfenster, Variante::Koch, Variante::Einzelzeichen, Variante::TrainerA,
                          Variante::TrainerB};
    for (const auto& f : faelle) {
        const bool erwartet[] = {f.haupt, f.koch, f.einzel, f.a, f.b};
        // ZeichenPruefen returns the character itself when the window allows it and 0 otherwise.
        // The column order of the cases matches the order of the variants in v.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(ZeichenPruefen(f.zeichen, v[i]), erwartet[i] ? f.zeichen : 0)
                << "Zeichen " << static_cast<unsigned>(f.zeichen) << " Fenster " << i;
    }
}

// With the extra flag, the main window puts one space after every character once replacements are
// done: "A B" becomes "A " + "  " + "B ", and "A!" becomes "A" + " " + " " + " ".
TEST(TextBereinigen, ErsetzungenJeFenster) {
    struct Fall {
        std::u32string ein;
        Variante v;
        bool extra;
        std::u32string aus;
    } faelle[] = {
        {U"A\r\nB", Variante::Hauptfenster, false, U"A  B"},
        {U"a!b\\c[d]e~f#g|h^i²j³kµl{m}n\to", Variante::Koch, false, U"a b c d e f g h i j k l m n o"},
        {U"ß°§", Variante::Hauptfenster, false, U"   "},
        {U"ß°§", Variante::Koch, false, U"ß°§"},
        {U"Ø1", Variante::TrainerB, false, U"01"},
        {U"Ø1", Variante::TrainerA, false, U"Ø1"},
        {U"AB", Variante::Hauptfenster, true, U"A B "},
        {U"A B", Variante::Hauptfenster, true, U"A   B "},
        {U"A!", Variante::Hauptfenster, true, U"A   "},
        {U"AB", Variante::Koch, true, U"AB"},  // only the main window has the step
        {U"  ", Variante::Koch, false, U"  "},
    };
    for (const auto& f : faelle) EXPECT_EQ(TextBereinigen(f.ein, f.v, f.extra), f.aus) << NachUtf8(f.ein);
}

TEST(TextBereinigen, GrossschreibungLaesstSzStehen) {
    // Only a–z and the umlauts change. ß, ° and é keep their case.
    EXPECT_EQ(Gross(std::u32string(U"abzäöüß°é")), U"ABZÄÖÜß°é");
}

TEST(Prosignlegende, WortlautUndEinzeiler) {
    const std::u32string l = ProsignLegende();
    EXPECT_EQ(NachUtf8(l),
              "$ = BK (Unterbrechung); % = SK (Verkehrsende); & = AS (Wartezeichen); * = KA (Spruchbeginn); "
              "+ = AR (Spruchende); < = KN; = = BT (Trennung) ; > = VE (Verstanden)");
}

TEST(Utf8, HinUndZurueck) {
    const std::u32string t = U"CQ ÄÖÜß°§ € 😀";
    EXPECT_EQ(AusUtf8(NachUtf8(t)), t);
    // A stray 0xFF byte and a lone lead byte with no continuation each become U+FFFD, and decoding
    // carries on.
    EXPECT_EQ(AusUtf8("A\xFF" "B"), U"A\uFFFDB");
    EXPECT_EQ(AusUtf8("\xC3"), U"\uFFFD");
}
