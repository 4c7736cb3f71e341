/*
 * Tests the windows of the alternative Koch trainers A and B, built as frmKochA and frmKochB
 * behind their common type frmAltKoch, inside the scripted surroundings of test::KochUmgebung.
 * Those surroundings supply a temporary folder (Pfad, ordner), scripted dialogs (dialoge, which
 * record what was asked and feed back answers, inputs and file names) and a sound recorder (klang,
 * which keeps each played WAV image in bilder and each read-aloud file in dataien). Each test
 * writes its lesson files first, builds a window through A() or B(), and drives it by clicks or by
 * calling its slots directly. It then checks the text boxes, labels, settings and statistics files
 * and what was sounded.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <cstring>
#include <unistd.h>
#include <gtest/gtest.h>

#include "KochUmgebung.h"
#include "Sonderdateien.h"
#include "trainer/AltStatistik.h"
#include "altkoch/frmAltKoch.h"
#include "kern/Dateien.h"
#include "uebung/Lektionen.h"
#include "uebung/Zeichenstatistik.h"
#include "trainer/Zeichenstatistikdatei.h"

using namespace tastolin;
using test::Ohne;

namespace {

// Turns a WAV image into its 16-bit samples by skipping the 44-byte header; the image must hold at
// least 44 bytes, and an odd trailing byte is dropped.
std::vector<std::int16_t> Daten(const std::vector<std::uint8_t>& bild) {
    std::vector<std::int16_t> s((bild.size() - 44) / 2);
    std::memcpy(s.data(), bild.data() + 44, s.size() * 2);
    return s;
}

// Sample indices where a tone starts after a stretch of silence.
std::vector<std::size_t> Einsaetze(const std::vector<std::int16_t>& s) {
    // Onset positions are what two renderings of the same exercise must share, so rounding at
    // piece boundaries only shows up as offsets of a sample or so.
    std::vector<std::size_t> e;
    // Starts as if long silence came before, so a tone in the very first sample counts as an
    // onset.
    std::size_t stille = 1000;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == 0) {
            ++stille;
            continue;
        }
        // Sixteen zero samples are needed before a tone counts as new. Example: twenty zeros, then
        // 5, 3, 0, 7 gives one onset, at index 20, because the 7 follows only one zero.
        if (stille >= 16) e.push_back(i);
        stille = 0;
    }
    return e;
}

class AltKochFenster : public test::KochUmgebung {
protected:
    void SetUp() override {
        KochUmgebung::SetUp();
        // Links opened by the window are collected in geoeffnet instead of being sent to a
        // browser.
        WebseitenOeffnerSetzen([this](const QString& a) { geoeffnet << a; });
    }
    void TearDown() override {
        // The text-change hook set up by Gespielt goes first, so nothing the window does while it
        // is destroyed still writes into gespielt.
        QObject::disconnect(verbindung);
        fenster.reset();
        // Puts back an opener that does nothing, so later tests cannot reach this fixture's
        // geoeffnet after it is gone.
        WebseitenOeffnerSetzen([](const QString&) {});
        KochUmgebung::TearDown();
    }
    frmAltKoch& A() {
        // The new window is built before the old one held in fenster is destroyed; a reference
        // from an earlier A() or B() is invalid after this call.
        fenster = std::make_unique<frmKochA>();
        return *fenster;
    }
    frmAltKoch& B() {
        fenster = std::make_unique<frmKochB>();
        return *fenster;
    }
    // A lesson file in the delivered folder of trainer A or B.
    void Lektion(const QString& name, const QString& inhalt, const QString& ordner = "Morsetexte_AltKochA") {
        // An ASSERT in this void helper only leaves the helper, so the calling test goes on after
        // a failed write.
        QDir().mkpath(Pfad(ordner));
        ASSERT_TRUE(TextdateiSchreiben(Pfad(ordner + "/" + name), {inhalt}));
    }
    void Lesson(const QString& name, const QString& inhalt) {  // both trainers
        // Lesson writes the same file into the delivered folders of both trainers, so one text
        // serves loops over A and B.
        Lektion(name + ".txt", inhalt, "Morsetexte_AltKochA");
        Lektion(name + ".txt", inhalt, "Morsetexte_AltKochB");
    }
    int Angekreuzt(const frmAltKoch& f) const {
        int n = 0;
        // Adds up the ticked boxes over letters, digits and punctuation; lesson selection is
        // expected to bring this to zero.
        for (auto g : {Kastengruppe::Buchstaben, Kastengruppe::Ziffern, Kastengruppe::Satzzeichen})
            for (int i = 0; i < Zeichenkaesten::Anzahl(g); ++i) n += f.kaesten->Kasten(g, i)->isChecked();
        return n;
    }
    QStringList Eintraege(const frmAltKoch& f) const {
        QStringList l;
        for (int i = 0; i < f.cbKoch->count(); ++i) l << f.cbKoch->itemText(i);
        return l;
    }
    // A missing or unreadable file reads as an empty list, so size checks also cover "not
    // written".
    QStringList Datei(const QString& name) const { return TextdateiLesen(Pfad(name)).value_or(QStringList{}); }
    // Raw bytes, for checks of line endings and for byte-for-byte comparison with rendered WAV
    // images.
    QByteArray Roh(const QString& name) const {
        QFile f(Pfad(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The characters the run put into the rendered box, one by one.
    void Gespielt(frmAltKoch& f) {
        QObject::disconnect(verbindung);
        // A fresh string for each call, so texts from earlier runs in the same test do not pile
        // up.
        gespielt = std::make_unique<QString>();
        // Each change appends the box's whole content. The result therefore equals the played text
        // only when the box holds one character at a time, as a character-wise run sets it, blanks
        // included.
        verbindung = QObject::connect(f.txtText1, &QPlainTextEdit::textChanged, f.txtText1,
                                      [text = gespielt.get(), t = f.txtText1] { *text += t->toPlainText(); });
    }

    std::unique_ptr<frmAltKoch> fenster;
    std::unique_ptr<QString> gespielt;
    QMetaObject::Connection verbindung;
    QStringList geoeffnet;
};

}  // namespace

// The list shows "benutzerdefiniert" followed by every file of the folder without its extension,
// the .dat file too, but nothing from a subfolder.
TEST_F(AltKochFenster, LektionslisteAusDemOrdner) {
    Lektion("L01_01_Koch.txt", "KMKMK");
    Lektion("L02_01_Koch.txt", "KMUUR");
    Lektion("Notizen.dat", "egal");
    QDir().mkpath(Pfad("Morsetexte_AltKochA/Unterordner"));
    Lektion("Unterordner/L09_01_Koch.txt", "XYZ");
    frmAltKoch& f = A();
    EXPECT_EQ(Eintraege(f), (QStringList{"benutzerdefiniert", "L01_01_Koch", "L02_01_Koch", "Notizen"}));
    EXPECT_EQ(f.windowTitle(), "Tastolin als Alternative A zur Methode nach Koch");
    EXPECT_FALSE(f.cbTon->isVisibleTo(&f));

    // A name with another extension opens the file of that name with ".txt".
    AuswahlSetzen(f.cbKoch, "Notizen");
    EXPECT_TRUE(f.txtText->toPlainText().isEmpty());
    EXPECT_TRUE(f.Lektionstext.isEmpty());
    Lektion("Notizen.txt", "ABCDE");
    // The detour through another lesson makes the reselection of "Notizen" a real change, so the
    // new file is read.
    AuswahlSetzen(f.cbKoch, "L01_01_Koch");
    AuswahlSetzen(f.cbKoch, "Notizen");
    EXPECT_EQ(f.Lektionstext, "ABCDE");
}

TEST_F(AltKochFenster, TastenInAundB) {
    for (bool b : {false, true}) {
        frmAltKoch& f = b ? B() : A();
        SCOPED_TRACE(f.Art().fenstername);
        f.show();
        // Runs the same shared key checks for both windows. The window is shown first, and fenster
        // is reset at the end of each pass, so the A window is gone before B is checked.
        test::TippfilterPruefen(f.txtText, QString::fromUtf8("aZ5?\\ä\""), QString::fromUtf8("$#!ß°§"));
        test::GruppenzahlWieGetippt(f.cbAG);
        test::LeistentastenPruefen(*f.regler);
        fenster.reset();
    }
}

TEST_F(AltKochFenster, OhneOrdnerNurBenutzerdefiniert) {
    EXPECT_EQ(Eintraege(A()), QStringList{"benutzerdefiniert"});
    EXPECT_EQ(Eintraege(B()), QStringList{"benutzerdefiniert"});
}

TEST_F(AltKochFenster, LektionswechselLiestDasErsteFeld) {
    // Only the first line up to its comma becomes the lesson text: "KMKMK MMKKM,KKKMM\r\nzweite
    // Zeile" gives "KMKMK MMKKM".
    Lektion("Zwei.txt", "KMKMK MMKKM,KKKMM\r\nzweite Zeile");
    Lektion("L16_01_Zeichen1.txt", "steht nur da");
    frmAltKoch& f = A();
    f.kaesten->cbB[3]->setChecked(true);
    AuswahlSetzen(f.cbKoch, "Zwei");
    EXPECT_EQ(f.Lektionstext, "KMKMK MMKKM");
    EXPECT_EQ(f.txtText->toPlainText(), "KMKMK MMKKM");
    // Choosing a lesson clears the box ticked before it and switches to lesson mode, which shows
    // the text-only box and its label.
    EXPECT_EQ(Angekreuzt(f), 0);
    EXPECT_TRUE(f.Lektionsbetrieb);
    EXPECT_TRUE(f.cbTon->isVisibleTo(&f));
    EXPECT_TRUE(f.lblTon->isVisibleTo(&f));

    AuswahlSetzen(f.cbKoch, "L16_01_Zeichen1");
    // L16_01_Zeichen1 is a built-in lesson: the file's "steht nur da" is ignored, and the built-in
    // text of 20 blank-separated fields is shown.
    EXPECT_EQ(f.txtText->toPlainText(), *EingebauteLektion("L16_01_Zeichen1"));
    EXPECT_EQ(f.txtText->toPlainText().split(' ').size(), 20);

    // An edited name with no file behind it empties the text quietly; no dialog is raised.
    f.cbKoch->setEditText("Fehlt");  // no such file: quietly empty
    EXPECT_TRUE(f.txtText->toPlainText().isEmpty());
    EXPECT_TRUE(f.Lektionstext.isEmpty());
    EXPECT_TRUE(dialoge->gefragt.empty());
}

TEST_F(AltKochFenster, KaestenAusEinerLektion) {
    Lesson("L01_01_Koch", "KMKMK");
    for (bool b : {false, true}) {
        SCOPED_TRACE(b ? "B" : "A");
        frmAltKoch& f = b ? B() : A();
        AuswahlSetzen(f.cbKoch, "L01_01_Koch");
        f.kaesten->cbZ[3]->setChecked(true);
        // A tick made while a lesson is chosen switches the list to "benutzerdefiniert". It keeps
        // only that tick, since the lesson had cleared the others, and leaves lesson mode.
        EXPECT_EQ(f.cbKoch->currentText(), "benutzerdefiniert");
        EXPECT_EQ(Angekreuzt(f), 1);
        EXPECT_TRUE(f.kaesten->cbZ[3]->isChecked());
        EXPECT_FALSE(f.Lektionsbetrieb);
        f.kaesten->cbZ[4]->setChecked(true);  // ticks add up in "benutzerdefiniert"
        EXPECT_EQ(Angekreuzt(f), 2);

        // An "all" box ticked in a lesson ticks its whole row.
        AuswahlSetzen(f.cbKoch, "L01_01_Koch");
        f.kaesten->cbAB->setChecked(true);
        EXPECT_EQ(f.cbKoch->currentText(), "benutzerdefiniert");
        // Thirty-one is the count after cbAB ticks its whole row, taken from this test. Unticking
        // it brings the count back to zero.
        EXPECT_EQ(Angekreuzt(f), 31);
        EXPECT_TRUE(f.kaesten->cbAB->isChecked());
        f.kaesten->cbAB->setChecked(false);
        EXPECT_EQ(Angekreuzt(f), 0);
    }
}

TEST_F(AltKochFenster, TempoUndAbtastrate) {
    frmAltKoch& f = A();
    EXPECT_EQ(f.regler->hsbSpeed->value(), 100);
    // The default speed of 100 is shown as "100 Zpm" and starts with 8000 samples per second.
    EXPECT_EQ(f.regler->lblWpM->text(), "100 Zpm");
    EXPECT_EQ(f.regler->txtSPps->text(), "8000 Sps");
    EXPECT_EQ(f.Generator().Abtastrate, 8000);
    f.regler->hsbSpeed->setValue(85);
    // A speed change moves the rate: 85 gives 11025 and a return to 100 gives 22050, although 100
    // started at 8000. The rate follows speed changes, not the speed value alone.
    EXPECT_EQ(f.regler->txtSPps->text(), "11025 Sps");
    f.regler->hsbSpeed->setValue(100);
    EXPECT_EQ(f.regler->txtSPps->text(), "22050 Sps");
    // Moving the rate slider to 1 sets the generator to 8000 and leaves the speed where it was.
    f.regler->hsbSPps->setValue(1);
    EXPECT_EQ(f.Generator().Abtastrate, 8000);
    EXPECT_EQ(f.regler->hsbSpeed->value(), 100);
}

TEST_F(AltKochFenster, LektionsartenTextUndZahl) {
    Lesson("L22_09_Mischtext", "steht nur da");
    Lesson("L18_01_Worte", "ABC DEF GHI");
    Lesson("L19_01_QSO", "CQ CQ DE DL2ABC  PSE K");
    Lesson("L01_01_Koch", "KMKMK MMKKM KK");
    // L22_09_Mischtext is built in, so its expected text comes from EingebauteLektion, not from
    // the file written above.
    const QString misch = *EingebauteLektion("L22_09_Mischtext");
    const struct {
        const char* lektion;
        QString text;
        int zahl;
    } faelle[] = {
        {"L22_09_Mischtext", "VVVV* " + misch + "  +   ", 250},
        {"L18_01_Worte", "VVVV* ABC DEF GHI +   ", 9},
        {"L19_01_QSO", "CQ CQ DE DL2ABC  PSE K", 16},
        {"L01_01_Koch", "VVVV* KMKMK MMKKM KK +   ", 12},
    };
    frmAltKoch& f = A();
    f.cbUZaktiv->setChecked(true);
    // Ninety groups would give a far longer text; the expected texts show that lessons ignore the
    // group count.
    f.cbAG->setCurrentText("90");  // not used by lessons
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.lektion);
        AuswahlSetzen(f.cbKoch, fall.lektion);
        // Cleared each pass, so the check that sound was produced belongs to this lesson alone.
        klang->bilder.clear();
        Gespielt(f);
        // Each run ends by asking for the error count; "0" answers it.
        dialoge->eingaben = {QString("0")};
        f.cbAusgabe_Click();
        EXPECT_EQ(f.txtText->toPlainText(), fall.text);
        EXPECT_EQ(*gespielt, fall.text);  // character by character, blanks too
        EXPECT_EQ(f.Zeichenzahl, fall.zahl);
        // The total in lblGZei grows over the passes, so it is only checked to be at least this
        // lesson's count.
        EXPECT_EQ(f.lblGZei->text().toInt() >= fall.zahl, true);
        EXPECT_FALSE(klang->bilder.empty());
        EXPECT_EQ(Ohne(f.cbAusgabe->text()), "Ausgabe als Ton");
        EXPECT_FALSE(Zustand().AusgabeLaeuftA);
    }
}

TEST_F(AltKochFenster, BenutzerdefiniertZufallsgruppen) {
    frmAltKoch& f = A();
    f.kaesten->cbB[10]->setChecked(true);  // K
    f.kaesten->cbB[12]->setChecked(true);  // M
    f.cbAG->setCurrentText("20");
    f.cbAusgabe_Click();
    EXPECT_EQ(f.Zeichenvorrat, "KM");
    // Twenty groups of five make 100 characters.
    ASSERT_EQ(f.Uebungstext.size(), 100);
    EXPECT_EQ(f.Uebungstext.count('K') + f.Uebungstext.count('M'), 100);
    // More than 25 of each is a loose check that both K and M are drawn, not one alone.
    EXPECT_GT(f.Uebungstext.count('K'), 25);
    EXPECT_GT(f.Uebungstext.count('M'), 25);
    EXPECT_EQ(f.Gruppentext.count(' '), 20);
    // Gruppentext ends with a blank after its last group, so A's frame "VVVV* " and " +   " leaves
    // two blanks before the "+".
    EXPECT_EQ(f.txtText->toPlainText(), "VVVV* " + f.Gruppentext + " +   ");
    EXPECT_EQ(f.Zeichenzahl, 100);
    EXPECT_FALSE(f.lblBpM->text().isEmpty());
}

TEST_F(AltKochFenster, RahmenUndNullVonB) {
    frmAltKoch& f = B();
    // The zero box of B puts "Ø" into the store instead of "0".
    f.kaesten->cbZ[9]->setChecked(true);  // the zero box
    f.cbAG->setCurrentText("2");
    Gespielt(f);
    f.cbAusgabe_Click();
    EXPECT_EQ(f.Zeichenvorrat, QString::fromUtf8("\xC3\x98"));
    const QString text = f.txtText->toPlainText();
    // B's frame is "VVV * " before and " +" after, with no trailing blanks, unlike A's.
    EXPECT_EQ(text, QString::fromUtf8("VVV * \xC3\x98\xC3\x98\xC3\x98\xC3\x98\xC3\x98 "
                                      "\xC3\x98\xC3\x98\xC3\x98\xC3\x98\xC3\x98 +"));
    EXPECT_EQ(*gespielt, text);
    // Two groups of five give 10; the frame's V, V, V, * and + are left out.
    EXPECT_EQ(f.Zeichenzahl, 10);  // the frame's five signs are not counted
    // "Ø" sounds as the digit zero.
    const auto bild = [&](const char32_t* zeichen) {
        // A fresh generator for each character renders it alone at speed 100 and 700 Hz, so equal
        // images mean equal keying.
        Morsegenerator g(Variante::TrainerB);
        Aenderungsmarken m;
        std::u32string t = zeichen;
        g.TonAktualisieren(m, 100, 700, t);
        return g.WavBild;
    };
    EXPECT_EQ(bild(U"\u00D8"), bild(U"0"));
    EXPECT_EQ(f.OhneRahmen(text), QString::fromUtf8("\xC3\x98\xC3\x98\xC3\x98\xC3\x98\xC3\x98 "
                                                    "\xC3\x98\xC3\x98\xC3\x98\xC3\x98\xC3\x98"));
}

TEST_F(AltKochFenster, ZaehlungMitRahmen) {
    frmAltKoch& a = A();
    EXPECT_EQ(a.ZeichenZaehlen("VVVV* KMKMK  +   "), 5);
    // A does not know B's frame. All ten non-blank signs of "VVV * KMKMK +" count: three V, the
    // star, five letters and the plus.
    EXPECT_EQ(a.ZeichenZaehlen("VVV * KMKMK +"), 10);  // not A's frame
    EXPECT_EQ(a.OhneRahmen("VVVV* KMKMK MKMKM  +   "), "KMKMK MKMKM");
    // Text without a frame passes through unchanged.
    EXPECT_EQ(a.OhneRahmen("KMKMK"), "KMKMK");
    frmAltKoch& b = B();
    EXPECT_EQ(b.ZeichenZaehlen("VVVV* KMKMK  +   "), 5);
    // B recognises both frames and counts 5 for each.
    EXPECT_EQ(b.ZeichenZaehlen("VVV * KMKMK +"), 5);
    EXPECT_EQ(b.OhneRahmen("VVV * KMKMK MKMKM +"), "KMKMK MKMKM");
}

TEST_F(AltKochFenster, BSpieltDenBearbeitetenText) {
    Lesson("L22_01_Mischtext", "ABCDE FGHIJ");
    frmAltKoch& f = B();
    AuswahlSetzen(f.cbKoch, "L22_01_Mischtext");
    EXPECT_EQ(f.txtText->toPlainText(), "ABCDE FGHIJ");
    // The text-only button of B is hidden while a lesson is chosen.
    EXPECT_FALSE(f.btNurText->isVisibleTo(&f));
    f.txtText->setPlainText("AB  CD E");
    Gespielt(f);
    f.cbAusgabe_Click();
    // B plays the text as edited, blanks and all, and takes it as the new lesson text. It counts 5
    // non-blank characters out of "AB  CD E".
    EXPECT_EQ(*gespielt, "AB  CD E");
    EXPECT_EQ(f.txtText->toPlainText(), "AB  CD E");
    EXPECT_EQ(f.Zeichenzahl, 5);
    EXPECT_EQ(f.Lektionstext, "AB  CD E");
}

TEST_F(AltKochFenster, StoppVorDemNaechstenZeichen) {
    Lesson("L01_01_Koch", "KMKMK MMKKM");
    frmAltKoch& f = A();
    AuswahlSetzen(f.cbKoch, "L01_01_Koch");
    f.cbUZaktiv->setChecked(true);
    // The stop press comes while the fourth character is playing, so no fifth image is rendered.
    klang->nachBild = [&](std::size_t n) {
        if (n == 4) f.cbAusgabe_Click();
    };
    f.cbAusgabe_Click();
    EXPECT_EQ(klang->bilder.size(), 4u);
    // A stopped run records nothing: no speed, no error-count question, no statistics file.
    EXPECT_TRUE(f.lblBpM->text().isEmpty());
    EXPECT_TRUE(dialoge->gefragt.empty());
    EXPECT_FALSE(QFileInfo::exists(Pfad("Statistik_KochA.txt")));
    EXPECT_EQ(Ohne(f.cbAusgabe->text()), "Ausgabe als Ton");
}

TEST_F(AltKochFenster, NurTextOhneTon) {
    Lesson("L01_01_Koch", "KMKMK MMKKM");
    frmAltKoch& f = A();
    AuswahlSetzen(f.cbKoch, "L01_01_Koch");
    // In lesson mode this box turns the output into text only, and the button caption follows it.
    f.cbTon->setChecked(true);
    EXPECT_EQ(Ohne(f.cbAusgabe->text()), "Ausgabe als Text");
    // Text-only output also ticks the visibility box, so the text can be seen.
    EXPECT_TRUE(f.cbSichtbar->isChecked());
    f.cbAusgabe_Click();
    EXPECT_EQ(f.txtText->toPlainText(), "VVVV* KMKMK MMKKM  +   ");
    EXPECT_TRUE(klang->bilder.empty());
    // The text is written at once without sound, yet the run counts as still going until the
    // button is pressed again.
    EXPECT_EQ(Ohne(f.cbAusgabe->text()), "Ausgabe Stopp");
    EXPECT_TRUE(Zustand().AusgabeLaeuftA);
    f.cbAusgabe_Click();
    EXPECT_EQ(Ohne(f.cbAusgabe->text()), "Ausgabe als Text");
    EXPECT_FALSE(Zustand().AusgabeLaeuftA);

    // The box only counts while a lesson is chosen (it is hidden otherwise).
    AuswahlSetzen(f.cbKoch, "benutzerdefiniert");
    // Back in "benutzerdefiniert" the box is hidden and no longer applies, so the same window
    // sounds its groups again.
    EXPECT_FALSE(f.cbTon->isVisibleTo(&f));
    EXPECT_EQ(Ohne(f.cbAusgabe->text()), "Ausgabe als Ton");
    f.kaesten->cbB[0]->setChecked(true);
    f.cbAusgabe_Click();
    EXPECT_FALSE(klang->bilder.empty());
}

TEST_F(AltKochFenster, LeererVorratEndetStill) {
    frmAltKoch& f = A();
    f.cbAusgabe_Click();
    EXPECT_TRUE(klang->bilder.empty());
    EXPECT_TRUE(dialoge->gefragt.empty());
    // With nothing ticked the run ends without sound or message, but the button stays at stop
    // until the next press.
    EXPECT_EQ(Ohne(f.cbAusgabe->text()), "Ausgabe Stopp");  // until the next press
    f.cbAusgabe_Click();
    EXPECT_EQ(Ohne(f.cbAusgabe->text()), "Ausgabe als Ton");
}

TEST_F(AltKochFenster, NurTextKnopfVonB) {
    Lesson("L01_01_Koch", "KMKMK");
    frmAltKoch& f = B();
    EXPECT_TRUE(f.btNurText->isVisibleTo(&f));
    AuswahlSetzen(f.cbKoch, "L01_01_Koch");
    f.btNurText_Click();
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    // Text-only output of B works only in "benutzerdefiniert"; in a lesson it says so and leaves
    // the lesson text and run state alone.
    EXPECT_EQ(dialoge->gefragt[0].text, "Diese Option funktioniert nur, wenn benutzerdefiniert gewählt wurde.");
    EXPECT_EQ(f.txtText->toPlainText(), "KMKMK");
    EXPECT_FALSE(Zustand().AusgabeLaeuftB);

    AuswahlSetzen(f.cbKoch, "benutzerdefiniert");
    f.kaesten->cbB[0]->setChecked(true);
    f.cbAG->setCurrentText("3");
    f.btNurText_Click();
    // Three groups of A in B's frame, written without sound.
    EXPECT_EQ(f.txtText->toPlainText(), "VVV * AAAAA AAAAA AAAAA +");
    EXPECT_TRUE(klang->bilder.empty());
    EXPECT_EQ(Ohne(f.cbAusgabe->text()), "Ausgabe Stopp");
    // Pressed again: a new text, not a stop; then the tone button sounds.
    f.txtText->clear();
    // Pressed while the button shows stop, the text-only button makes a new text again instead of
    // stopping.
    f.btNurText_Click();
    EXPECT_EQ(f.txtText->toPlainText(), "VVV * AAAAA AAAAA AAAAA +");
    EXPECT_TRUE(klang->bilder.empty());
    // The first press stops the text-only run; only the second sounds.
    f.cbAusgabe_Click();  // stop
    f.cbAusgabe_Click();
    EXPECT_FALSE(klang->bilder.empty());
    EXPECT_FALSE(Zustand().AusgabeLaeuftB);
}

TEST_F(AltKochFenster, OrdnerwahlVonB) {
    Lesson("L01_01_Koch", "KMKMK");
    QDir().mkpath(Pfad("Eigene"));
    ASSERT_TRUE(TextdateiSchreiben(Pfad("Eigene/Meine_Worte.txt"), {"HALLO WELT"}));
    ASSERT_TRUE(TextdateiSchreiben(Pfad("Eigene/Zweite.txt"), {"ABCDE"}));
    {
        frmAltKoch& f = B();
        // The delivered folder is kept with a trailing slash.
        EXPECT_EQ(f.Lektionsordner, Pfad("Morsetexte_AltKochB/"));
        EXPECT_EQ(Eintraege(f), (QStringList{"benutzerdefiniert", "L01_01_Koch"}));

        f.show();
        EXPECT_EQ(f.lblDateipfad->text(), QDir::toNativeSeparators(f.Lektionsordner));
        // The scripted dialog has no file to give, which counts as cancel. The folder stays, but
        // the label shows the empty name returned.
        QTest::mouseClick(f.btOrdnerWaehlen, Qt::LeftButton);  // cancelled: the label shows the empty name
        EXPECT_EQ(dialoge->gefragt.at(0).optionen.titel, "Beliebige Datei aus dem neuen Lektionsordner auswählen");
        // The file dialog opens in the test's temporary folder.
        EXPECT_EQ(dialoge->gefragt.at(0).optionen.ordner, ordner.path());
        EXPECT_EQ(f.Lektionsordner, Pfad("Morsetexte_AltKochB/"));
        EXPECT_EQ(f.lblDateipfad->text(), "");
        EXPECT_EQ(Eintraege(f), (QStringList{"benutzerdefiniert", "L01_01_Koch"}));

        dialoge->dateien = {Pfad("Eigene/Meine_Worte.txt")};
        // A file chosen in another folder moves the whole list there: its files are listed, the
        // chosen one is selected and its text shown.
        f.btOrdnerWaehlen_Click();
        EXPECT_EQ(f.Lektionsordner, Pfad("Eigene/"));
        EXPECT_EQ(f.lblDateipfad->text(), QDir::toNativeSeparators(Pfad("Eigene/")));
        EXPECT_EQ(Eintraege(f), (QStringList{"benutzerdefiniert", "Meine_Worte", "Zweite"}));
        EXPECT_EQ(f.cbKoch->currentText(), "Meine_Worte");
        EXPECT_EQ(f.txtText->toPlainText(), "HALLO WELT");
        Gespielt(f);
        f.cbAusgabe_Click();  // played as shown, without frame
        EXPECT_EQ(*gespielt, "HALLO WELT");
        f.close();
    }
    const QStringList ini = Datei("KochB.ini");
    ASSERT_EQ(ini.size(), 79);
    EXPECT_EQ(ini[63], Pfad("Eigene/"));
    EXPECT_EQ(ini[72], "Meine_Worte");

    // The next start uses the delivered folder again.
    frmAltKoch& g = B();
    // The chosen folder is written but not reused at start: the delivered folder comes back, while
    // the stored name stays as the list's text and shows no text.
    EXPECT_EQ(g.Lektionsordner, Pfad("Morsetexte_AltKochB/"));
    EXPECT_EQ(Eintraege(g), (QStringList{"benutzerdefiniert", "L01_01_Koch"}));
    EXPECT_EQ(g.cbKoch->currentText(), "Meine_Worte");
    EXPECT_TRUE(g.txtText->toPlainText().isEmpty());
    // Its lesson is not there: the output says why and does not stay red.
    g.show();
    g.cbUZaktiv->setChecked(true);
    dialoge->gefragt.clear();
    klang->bilder.clear();
    // The stored lesson is missing from this folder, so the run ends with one message that names
    // the lesson and points to choosing the practice folder.
    QTest::mouseClick(g.cbAusgabe, Qt::LeftButton);
    EXPECT_TRUE(klang->bilder.empty());
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    EXPECT_TRUE(dialoge->gefragt[0].text.contains("keine Zeichen"));
    EXPECT_TRUE(dialoge->gefragt[0].text.contains("„Meine_Worte“"));
    EXPECT_TRUE(dialoge->gefragt[0].text.contains("Übungsordner wählen"));
    // After that message the button returns to its idle caption and no run or statistics line
    // remains.
    EXPECT_EQ(Ohne(g.cbAusgabe->text()), "Ausgabe als Ton");
    EXPECT_FALSE(g.Laeuft());
    EXPECT_FALSE(QFileInfo::exists(Pfad("Statistik_KochB.txt")));
}

TEST_F(AltKochFenster, EinstellungenVonA) {
    Lesson("L01_01_Koch", "KMKMK");
    {
        frmAltKoch& f = A();
        f.close();
    }
    // Closing writes the full 78-line file of A even when nothing was changed.
    ASSERT_EQ(Datei("KochA.ini").size(), 78);
    {
        frmAltKoch& f = A();
        EXPECT_EQ(f.Einstellungen().Zeilen(), 78);
        test::EinstellungenVerstellen(f);
        f.lblGZei->clear();
        f.close();
    }
    const QStringList z = Datei("KochA.ini");
    ASSERT_EQ(z.size(), 78);
    EXPECT_EQ(z[0], " 900");
    EXPECT_EQ(z[1], " 60");
    EXPECT_EQ(z[2], " 2");
    EXPECT_EQ(z[3], " 25");
    EXPECT_EQ(z[4], " 15");
    EXPECT_EQ(z[5], "30");
    EXPECT_EQ(z[8], "benutzerdefiniert");
    EXPECT_EQ(z[9], "26:03:15");
    EXPECT_EQ(z[10], " 1");
    // The total label was cleared before closing; an empty total is written as "0", without the
    // leading blank.
    EXPECT_EQ(z[11], "0");  // empty total written as 0
    EXPECT_EQ(z[15 + 2], " 1");
    EXPECT_EQ(z[77], " 1");
    // The file ends with a CRLF after its last line.
    EXPECT_TRUE(Roh("KochA.ini").endsWith(" 1\r\n"));

    frmAltKoch& g = A();
    EXPECT_TRUE(g.kaesten->cbB[2]->isChecked());
    EXPECT_TRUE(g.kaesten->cbS[21]->isChecked());
    EXPECT_EQ(Angekreuzt(g), 2);
    EXPECT_EQ(g.regler->hsbSpeed->value(), 60);
    // The stored speed of 60 brings its own sample rate of 11025 back at start.
    EXPECT_EQ(g.regler->txtSPps->text(), "11025 Sps");
    EXPECT_EQ(g.Generator().Abtastrate, 11025);
    EXPECT_EQ(g.regler->lblSpell->text(), "2,5");
    EXPECT_EQ(g.regler->lblBAbstand->text(), "1,5");
    EXPECT_EQ(g.cbAG->currentText(), "30");
    EXPECT_EQ(g.lblDauerG->text(), "26:03:15");
    EXPECT_EQ(g.lblGZei->text(), "0");

    // A stored lesson is chosen again, its text shown.
    AuswahlSetzen(g.cbKoch, "L01_01_Koch");
    g.close();
    frmAltKoch& h = A();
    EXPECT_EQ(h.cbKoch->currentText(), "L01_01_Koch");
    EXPECT_EQ(h.txtText->toPlainText(), "KMKMK");
    EXPECT_EQ(h.Lektionstext, "KMKMK");
    EXPECT_EQ(Angekreuzt(h), 0);
    h.close();

    // Ticked boxes after the lesson line: the lesson wins, as a lesson
    // change it unticks them, and the next close keeps it.
    QStringList mitKaesten = Datei("KochA.ini");
    ASSERT_EQ(mitKaesten.size(), 78);
    mitKaesten[15] = " 1";
    mitKaesten[77] = " 1";
    ASSERT_TRUE(TextdateiSchreiben(Pfad("KochA.ini"), mitKaesten));
    frmAltKoch& k = A();
    EXPECT_EQ(k.cbKoch->currentText(), "L01_01_Koch");
    EXPECT_EQ(k.txtText->toPlainText(), "KMKMK");
    EXPECT_EQ(Angekreuzt(k), 0);
    k.close();
    EXPECT_EQ(Datei("KochA.ini").value(8), "L01_01_Koch");
}

TEST_F(AltKochFenster, EinstellungenVonB) {
    Lesson("L16_01_Zeichen1", "nicht gelesen");
    {
        frmAltKoch& f = B();
        EXPECT_EQ(f.Einstellungen().Zeilen(), 79);
        f.kaesten->cbB[0]->setChecked(true);
        f.kaesten->cbZ[9]->setChecked(true);
        f.regler->hsbFreq->setValue(650);
        f.cbGVorlesen->setChecked(true);
        f.close();
    }
    QStringList z = Datei("KochB.ini");
    ASSERT_EQ(z.size(), 79);
    EXPECT_EQ(z[0], " 1");
    EXPECT_EQ(z[40], " 1");
    EXPECT_EQ(z[63], Pfad("Morsetexte_AltKochB/"));
    EXPECT_EQ(z[64], " 650");
    EXPECT_EQ(z[71], " 1");
    EXPECT_EQ(z[72], "benutzerdefiniert");
    EXPECT_EQ(z[73], "00:00:00");
    {
        frmAltKoch& g = B();
        EXPECT_TRUE(g.kaesten->cbB[0]->isChecked());
        EXPECT_TRUE(g.kaesten->cbZ[9]->isChecked());
        EXPECT_EQ(Angekreuzt(g), 2);
        EXPECT_EQ(g.regler->lblFreq->text(), "650 Hz");
        EXPECT_TRUE(g.cbGVorlesen->isChecked());
        // Ticks are restored, but the store stays empty until a run builds it.
        EXPECT_EQ(g.Zeichenvorrat, "");
        // The "all" boxes work right after the start.
        g.kaesten->cbAZ->setChecked(true);
        // cbAZ ticks all ten digits, one of them already ticked, so with the letter box the count
        // is 11.
        EXPECT_EQ(Angekreuzt(g), 11);
        g.kaesten->cbAZ->setChecked(false);
        AuswahlSetzen(g.cbKoch, "L16_01_Zeichen1");
        g.close();
    }
    // A built-in lesson shows its own text after the start, not the file's.
    frmAltKoch& h = B();
    EXPECT_EQ(h.cbKoch->currentText(), "L16_01_Zeichen1");
    // A built-in lesson chosen at start shows its own text and leaves Lektionstext empty.
    EXPECT_EQ(h.txtText->toPlainText(), *EingebauteLektion("L16_01_Zeichen1"));
    EXPECT_TRUE(h.Lektionstext.isEmpty());
    EXPECT_FALSE(h.btNurText->isVisibleTo(&h));
    EXPECT_TRUE(h.cbTon->isVisibleTo(&h));
    h.close();
    // A saved lesson that is no longer in the folder (A's fixed list) is no
    // bad line: nothing is said or kept aside, the other lines count.
    A().close();
    z = Datei("KochA.ini");
    // The lesson line is found by its value, so its position in A's file need not be known here.
    const qsizetype lektion = z.indexOf("benutzerdefiniert");
    ASSERT_GE(lektion, 0);
    z[lektion] = "Gibt_es_nicht";
    ASSERT_TRUE(TextdateiSchreiben(Pfad("KochA.ini"), z));
    dialoge->gefragt.clear();
    A();
    // An unknown stored lesson raises no message and puts no damaged copy of the file aside.
    EXPECT_TRUE(dialoge->gefragt.empty()) << dialoge->gefragt[0].text.toStdString();
    EXPECT_TRUE(QDir(ordner.path()).entryList({"KochA_beschädigt_*"}).isEmpty());
}

TEST_F(AltKochFenster, KurzeEinstellungsdatei) {
    // A two-line file sets frequency and speed; the missing lines keep their defaults, and the
    // lesson falls back to "benutzerdefiniert".
    ASSERT_TRUE(TextdateiSchreiben(Pfad("KochA.ini"), {" 800", " 60"}));
    frmAltKoch& f = A();
    EXPECT_EQ(f.regler->lblFreq->text(), "800 Hz");
    EXPECT_EQ(f.regler->hsbSpeed->value(), 60);  // lines read before the gap stay
    EXPECT_EQ(f.cbKoch->currentText(), "benutzerdefiniert");
}

TEST_F(AltKochFenster, StatistikzeileMitLektion) {
    Lesson("L22_09_Mischtext", "steht nur da");
    frmAltKoch& f = A();
    AuswahlSetzen(f.cbKoch, "L22_09_Mischtext");
    f.cbUZaktiv->setChecked(true);
    dialoge->eingaben = {QString("5")};
    f.cbAusgabe_Click();
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    EXPECT_EQ(dialoge->gefragt[0].titel, "Alternativer Koch-Trainer");
    EXPECT_EQ(dialoge->gefragt[0].text, "Bitte geben Sie die Anzahl Ihrer Fehler ein.");
    EXPECT_EQ(f.lblGZei->text(), "250");
    EXPECT_EQ(f.lblFehler->text(), "5");
    // 250 characters with 5 errors give (250 - 5) / 250 = 98 percent.
    EXPECT_EQ(f.lblProz->text(), "98");
    const QStringList zeilen = Datei("Statistik_KochA.txt");
    ASSERT_EQ(zeilen.size(), 4);
    // The statistics file starts with the three head lines of StatistikKopf, then one data line
    // per run.
    EXPECT_EQ(zeilen.mid(0, 3), StatistikKopf());
    EXPECT_TRUE(zeilen[3].contains("|    250|")) << zeilen[3].toStdString();
    // The error rate 5 / 250 is written as "2,0" with a decimal comma, and the lesson as its first
    // six signs, "L22_09".
    EXPECT_TRUE(zeilen[3].contains("|     5|  2,0| L22_09|")) << zeilen[3].toStdString();

    AuswahlSetzen(f.cbKoch, "benutzerdefiniert");
    f.kaesten->cbB[0]->setChecked(true);
    f.cbAG->setCurrentText("10");
    // No error count is scripted, so the question is cancelled and the line holds "n.a." with the
    // lesson written as "ben.".
    f.cbAusgabe_Click();  // cancel: n.a.
    const QStringList danach = Datei("Statistik_KochA.txt");
    ASSERT_EQ(danach.size(), 5);
    EXPECT_TRUE(danach[4].contains("|  n.a.| n.a.|   ben.|")) << danach[4].toStdString();
    // Ten groups of A add 50 characters to the 250 before.
    EXPECT_EQ(f.lblGZei->text(), "300");
}

TEST_F(AltKochFenster, StatistikVonBInEigenerDatei) {
    frmAltKoch& f = B();
    f.kaesten->cbB[0]->setChecked(true);
    f.cbUZaktiv->setChecked(true);
    f.lblGZei->clear();  // an empty total counts as 0
    dialoge->eingaben = {QString("1")};
    f.cbAusgabe_Click();
    // With the total cleared, this run's 50 characters alone make the new total.
    EXPECT_EQ(f.lblGZei->text(), "50");
    EXPECT_FALSE(QFileInfo::exists(Pfad("Statistik_KochA.txt")));
    const QStringList zeilen = Datei("Statistik_KochB.txt");
    ASSERT_EQ(zeilen.size(), 4);
    // One error in 50 characters gives "2,0" percent, written only to B's own statistics file.
    EXPECT_TRUE(zeilen[3].contains("|     1|  2,0|   ben.|")) << zeilen[3].toStdString();
}

TEST_F(AltKochFenster, StatistikfensterUndZuruecksetzen) {
    for (bool b : {false, true}) {
        const QString datei = b ? "Statistik_KochB.txt" : "Statistik_KochA.txt";
        SCOPED_TRACE(datei.toStdString());
        dialoge->gefragt.clear();
        frmAltKoch& f = b ? B() : A();
        f.btStatistik_Click();
        ASSERT_EQ(dialoge->gefragt.size(), 1u);
        // Without a statistics file the window only reports it missing.
        EXPECT_EQ(dialoge->gefragt[0].text, "Statistik-Datei " + datei + " nicht gefunden.");

        ASSERT_TRUE(TextdateiSchreiben(Pfad(datei), StatistikKopf() + QStringList{"eins|"}));
        f.btStatistik_Click();
        StatistikFenster* s = b ? static_cast<StatistikFenster*>(Fensterverzeichnis::Offen<frmSKochB>())
                                : static_cast<StatistikFenster*>(Fensterverzeichnis::Offen<frmSKochA>());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->windowTitle(), "Statistik für alternativen Koch-Trainer");
        // The window shows the lines after the three head lines.
        EXPECT_EQ(s->txtStatistik->toPlainText(), "eins|");
        s->close();
        // Runs the pending deferred deletions, so the closed statistics window is gone before the
        // next pass opens the other one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        f.lblGZei->setText("500");
        // The reset is confirmed with Ja.
        dialoge->meldungen = {Antwort::Ja};
        f.btStatistikClear_Click();
        EXPECT_EQ(f.lblGZei->text(), "0");
        EXPECT_EQ(f.lblDauerG->text(), "00:00:00");
        EXPECT_FALSE(QFileInfo::exists(Pfad(datei)));
        // The removed file is kept aside as exactly one copy whose name ends in "_" plus its own
        // name.
        EXPECT_EQ(QDir(ordner.path()).entryList({"*_" + datei}).size(), 1);
    }
}

TEST_F(AltKochFenster, VorlesenOhneRahmen) {
    frmAltKoch& a = A();
    a.kaesten->cbB[21]->setChecked(true);  // V
    a.kaesten->cbB[10]->setChecked(true);  // K
    a.cbAG->setCurrentText("2");
    a.cbGVorlesen->setChecked(true);
    a.cbAusgabe_Click();
    // After reading aloud, the box shows the groups without frame or trailing blank.
    EXPECT_EQ(a.txtText->toPlainText(), a.Gruppentext.trimmed());
    QStringList namen;
    for (const QString& p : klang->dateien) namen << QFileInfo(p).completeBaseName();
    // One sound file per practised character: two groups of five give ten names that spell
    // Uebungstext, with no V of the frame, no "+" and no blanks.
    EXPECT_EQ(namen.join(""), a.Uebungstext);  // no V of the frame, no "+"
    EXPECT_EQ(namen.size(), 10);
    EXPECT_FALSE(Zustand().AusgabeLaeuftA);

    // Trainer B reads its zero as "0", also with English digits.
    klang->dateien.clear();
    frmAltKoch& b = B();
    // The text is set by hand, so reading aloud works on what the box holds.
    b.txtText->setPlainText(QString::fromUtf8("VVV * \xC3\x98" "5 +"));
    b.cbEN->setChecked(true);
    b.cbVorlesen_Click();
    ASSERT_EQ(klang->dateien.size(), 2);
    EXPECT_TRUE(klang->dateien[0].endsWith("/sounds/0.wav"));
    // With English digits the digit 5 uses 5e.wav, but Ø is read as the plain 0.wav.
    EXPECT_TRUE(klang->dateien[1].endsWith("/sounds/5e.wav"));
    EXPECT_EQ(b.txtText->toPlainText(), QString::fromUtf8("\xC3\x98" "5"));
}

TEST_F(AltKochFenster, VorlesenEinerLektionInA) {
    Lesson("L01_01_Koch", "KM MK");
    frmAltKoch& f = A();
    AuswahlSetzen(f.cbKoch, "L01_01_Koch");
    f.txtText->setPlainText("VVVV* KMMK  +   ");
    f.cbVorlesen_Click();
    // Reading a lesson strips A's frame from the box, and the four letters of "KMMK" give four
    // files; blanks are not read.
    EXPECT_EQ(f.txtText->toPlainText(), "KM MK");
    EXPECT_EQ(klang->dateien.size(), 4);
}

TEST_F(AltKochFenster, RufzeichenFuerDenNaechstenLauf) {
    Lesson("L19_01_QSO", "CQ DE DL2ABC K");
    for (bool b : {false, true}) {
        SCOPED_TRACE(b ? "B" : "A");
        dialoge->gefragt.clear();
        frmAltKoch& f = b ? B() : A();
        AuswahlSetzen(f.cbKoch, "L19_01_QSO");
        // Changing the group count keeps A in its lesson; B leaves it, so B selects the lesson
        // again below.
        f.cbAG->setCurrentText("10");  // A stays in its lesson
        if (b) AuswahlSetzen(f.cbKoch, "L19_01_QSO");
        // With no file scripted, the save dialog is cancelled, but the callsign words are still
        // made and shown.
        f.btRufzeichen_Click();  // save dialog cancelled
        ASSERT_EQ(dialoge->gefragt.size(), 1u);
        const auto& o = dialoge->gefragt[0].optionen;
        EXPECT_EQ(o.titel, "Rufzeichen speichern");
        EXPECT_EQ(o.ordner, Pfad("Morsetexte"));
        EXPECT_EQ(o.standardErweiterung, ".txt");
        EXPECT_EQ(o.filter, "Text (*.txt)|*.txt|alle Dateien (*.*)|*.*");
        EXPECT_TRUE(o.dateiname.isEmpty());
        const QString woerter = f.txtText->toPlainText();
        // Ten callsign words, each followed by a blank, so the text ends with a blank; they also
        // become the lesson text and mark a callsign template.
        EXPECT_EQ(woerter.count(' '), 10);
        EXPECT_TRUE(woerter.endsWith(' '));
        EXPECT_EQ(f.Lektionstext, woerter);
        EXPECT_TRUE(f.RufzeichenVorlage);
        EXPECT_EQ(f.cbKoch->currentText(), "L19_01_QSO");
        EXPECT_EQ(Angekreuzt(f), 0);

        Gespielt(f);
        f.cbAusgabe_Click();
        // B frames the callsigns for its run; A plays them bare because a QSO lesson has no frame.
        const QString erwartet = b ? "VVV * " + woerter + "+" : woerter;  // A: a QSO lesson has no frame
        EXPECT_EQ(*gespielt, erwartet);
        // The template mark lasts for one run only.
        EXPECT_FALSE(f.RufzeichenVorlage);
    }
    // Saved as one line where the dialog says; benutzerdefiniert frames them.
    frmAltKoch& f = A();
    dialoge->dateien = {Pfad("rufe.txt")};
    f.btRufzeichen_Click();
    // The saved file holds the words as one line.
    EXPECT_EQ(Datei("rufe.txt"), QStringList{f.txtText->toPlainText()});
    const QString woerter = f.txtText->toPlainText();
    f.cbAusgabe_Click();
    // In "benutzerdefiniert" A puts its frame around the callsign words.
    EXPECT_EQ(f.txtText->toPlainText(), "VVVV* " + woerter + " +   ");
    // The count is the words' length without blanks.
    EXPECT_EQ(f.Zeichenzahl, QString(woerter).remove(' ').size());
}

TEST_F(AltKochFenster, RufzeichenOhneZahl) {
    for (bool b : {false, true}) {
        frmAltKoch& f = b ? B() : A();
        SCOPED_TRACE(f.Art().fenstername);
        const QString statistik = f.Art().statistik().datei;
        f.show();
        dialoge->gefragt.clear();
        f.kaesten->cbB[0]->setChecked(true);
        f.cbAG->lineEdit()->selectAll();
        // Typed letters make the group count no number.
        QTest::keyClicks(f.cbAG, "viele");
        QTest::mouseClick(f.btRufzeichen, Qt::LeftButton);
        // Without a number no callsign words are made, the ticks are cleared, and no message
        // appears.
        EXPECT_TRUE(f.txtText->toPlainText().isEmpty());
        EXPECT_EQ(Angekreuzt(f), 0);
        EXPECT_TRUE(dialoge->gefragt.empty());
        EXPECT_FALSE(f.RufzeichenVorlage);  // the failure leaves nothing for the next run

        // The next run practises the ticked boxes and counts normally.
        f.cbAG->lineEdit()->selectAll();
        QTest::keyClicks(f.cbAG, "2");
        // Clicking the box ticks it again after the failed attempt cleared all ticks.
        QTest::mouseClick(f.kaesten->cbB[1], Qt::LeftButton);
        f.cbUZaktiv->setChecked(true);
        dialoge->eingaben = {QString("1")};
        QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
        // Two groups of five make 10 characters, answered with one error; the statistics file gets
        // one data line after its head.
        EXPECT_EQ(f.Zeichenzahl, 10);
        ASSERT_EQ(dialoge->gefragt.size(), 1u);  // the error count only, no failure box
        EXPECT_EQ(Datei(statistik).size(), 4);
        EXPECT_EQ(f.lblGZei->text(), "10");
        fenster.reset();
    }
}

TEST_F(AltKochFenster, LaufOhneZeichenZaehltNichts) {
    // A lesson file of blanks only, written for both trainers.
    Lesson("L22_01_Worte", "   ");
    for (bool b : {false, true}) {
        frmAltKoch& f = b ? B() : A();
        SCOPED_TRACE(f.Art().fenstername);
        const QString statistik = f.Art().statistik().datei;
        f.show();
        dialoge->gefragt.clear();
        klang->bilder.clear();
        f.cbUZaktiv->setChecked(true);
        const QString dauer = f.lblDauerG->text(), zeichen = f.lblGZei->text();
        AuswahlSetzen(f.cbKoch, "L22_01_Worte");
        // A run with no characters asks nothing about errors. It says so once, sounds nothing,
        // leaves totals and statistics untouched and ends the run.
        auto nichtsGezaehlt = [&] {
            ASSERT_EQ(dialoge->gefragt.size(), 1u);
            EXPECT_TRUE(dialoge->gefragt[0].text.startsWith("Der Übungstext enthält keine Zeichen."));
            EXPECT_TRUE(klang->bilder.empty());
            EXPECT_EQ(f.lblDauerG->text(), dauer);
            EXPECT_EQ(f.lblGZei->text(), zeichen);
            EXPECT_FALSE(QFileInfo::exists(Pfad(statistik)));
            EXPECT_EQ(Ohne(f.cbAusgabe->text()), "Ausgabe als Ton");
            EXPECT_FALSE(f.Laeuft());
        };
        QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);  // a lesson text of blanks
        nichtsGezaehlt();
        // This part runs only for a trainer whose lesson is not played as shown: its callsign
        // words, once removed, must lead to the same message.
        if (!f.Art().lektionWieAngezeigt) {
            // Callsign words made and then removed by the user.
            QTest::mouseClick(f.btRufzeichen, Qt::LeftButton);
            f.txtText->clear();
            dialoge->gefragt.clear();
            QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
            nichtsGezaehlt();
        }
        fenster.reset();
    }
}

TEST_F(AltKochFenster, UnlesbareLektionWirdMitGrundGenannt) {
    // Trainer B lists every file of its folder; one that is gone by the
    // click, or too big to be a lesson, is named as it is.
    struct Fall {
        const char* name;
        bool zuGross;
        const char* erwartet;
        const char* nicht;
    };
    const Fall faelle[] = {
        {"geloescht", false, "liegt nicht im Lektionsordner", "Lektionsdatei"},
        {"zu groß", true, "ist zu groß (mehr als 1 MB)", "liegt nicht im Lektionsordner"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // One more than kHoechstensLektion characters makes the file too big to be a lesson.
        Lesson("L22_02_Worte", fall.zuGross ? QString(kHoechstensLektion + 1, QLatin1Char('E')) : QString("EEE"));
        frmAltKoch& f = B();
        f.show();
        AuswahlSetzen(f.cbKoch, "L22_02_Worte");
        // Removing the file after choosing it and clearing the box makes the run read the file
        // again and meet it gone.
        if (!fall.zuGross) QFile::remove(Pfad("Morsetexte_AltKochB/L22_02_Worte.txt"));
        f.txtText->clear();
        dialoge->gefragt.clear();
        klang->bilder.clear();
        QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
        ASSERT_EQ(dialoge->gefragt.size(), 1u);
        const QString text = dialoge->gefragt[0].text;
        // Each reason is named on its own: a missing file is not called too big, and a big one is
        // not called missing.
        EXPECT_TRUE(text.contains(fall.erwartet)) << text.toStdString();
        EXPECT_FALSE(text.contains(fall.nicht)) << text.toStdString();
        EXPECT_TRUE(klang->bilder.empty());
        fenster.reset();
    }
}

TEST_F(AltKochFenster, KursseiteImBrowser) {
    frmAltKoch& f = A();
    f.imgLCWO->click();
    // The click goes through the recorded opener, so no browser is started.
    EXPECT_EQ(geoeffnet, QStringList{Kursadresse()});
    EXPECT_EQ(Kursadresse(), "https://lcwo.net/");
}

TEST_F(AltKochFenster, GespeicherteUebungKlingtWieDieZeichenweise) {
    Lesson("L22_09_Mischtext", "steht nur da");
    for (bool b : {false, true}) {
        SCOPED_TRACE(b ? "B" : "A");
        klang->bilder.clear();
        dialoge->gefragt.clear();
        frmAltKoch& f = b ? B() : A();
        // Speed 85 gives 11025 samples per second; the dit length there does not fall on a whole
        // sample, so rounding shows in the comparison.
        f.regler->hsbSpeed->setValue(85);  // 11025 Sps, an odd dit length
        f.regler->hsbBAbstand->setValue(25);
        AuswahlSetzen(f.cbKoch, "L22_09_Mischtext");
        QDir().mkpath(Pfad("ablage"));
        dialoge->dateien = {Pfad("ablage/uebung.wav")};
        f.cmdSpeichern_Click();
        ASSERT_EQ(dialoge->gefragt.size(), 1u);
        // The suggested name holds the lesson's number, and the exercise is rendered once as one
        // image.
        EXPECT_EQ(dialoge->gefragt[0].optionen.dateiname, "Koch_L22.wav");
        EXPECT_EQ(dialoge->gefragt[0].optionen.titel, "Save");
        ASSERT_EQ(klang->bilder.size(), 1u);  // played once, in one piece
        const auto ganz = klang->bilder[0];
        const QByteArray wav = Roh("ablage/uebung.wav");
        // The saved WAV is exactly the image that was played.
        EXPECT_EQ(wav, QByteArray(reinterpret_cast<const char*>(ganz.data()), static_cast<qsizetype>(ganz.size())));
        // The text shown is saved beside it under the suggested name with .txt, ending with CRLF.
        EXPECT_EQ(Roh("ablage/Koch_L22.txt"), (f.txtText->toPlainText() + "\r\n").toUtf8());
        EXPECT_FALSE(f.AusgabeAmStueck);
        // After saving, the whole text in the box is selected.
        EXPECT_EQ(f.txtText->textCursor().selectedText(), f.txtText->toPlainText());

        // The same exercise character by character.
        klang->bilder.clear();
        f.cbAusgabe_Click();
        std::vector<std::int16_t> gehoert;
        for (const auto& bild : klang->bilder) {
            const auto d = Daten(bild);
            gehoert.insert(gehoert.end(), d.begin(), d.end());
        }
        const auto soll = Daten(ganz);
        // Each image starts with its own header, and Daten strips them, so the joined samples may
        // differ from the whole by at most one sample.
        EXPECT_LE(std::llabs(static_cast<long long>(gehoert.size()) - static_cast<long long>(soll.size())), 1);
        const auto e1 = Einsaetze(gehoert), e2 = Einsaetze(soll);
        ASSERT_EQ(e1.size(), e2.size());
        // Over 500 onsets make sure a long exercise is compared, not a short one.
        ASSERT_GT(e1.size(), 500u);
        for (std::size_t i = 0; i < e1.size(); ++i)
            ASSERT_LE(std::llabs(static_cast<long long>(e1[i]) - static_cast<long long>(e2[i])), 1) << "element " << i;
    }
}

TEST_F(AltKochFenster, SpeichernBenutzerdefiniertNachNurText) {
    Lesson("L01_01_Koch", "KMKMK");
    frmAltKoch& f = A();
    AuswahlSetzen(f.cbKoch, "L01_01_Koch");
    f.cbTon->setChecked(true);
    f.cbAusgabe_Click();  // text only: the button stays at stop
    dialoge->dateien = {Pfad("x.wav")};
    f.cmdSpeichern_Click();
    // Text-only mode also keeps saving silent: the file is written, nothing is played.
    EXPECT_TRUE(klang->bilder.empty());  // text only, also when saving
    // The file holds the image of the text shown.
    Morsegenerator g(Variante::TrainerA);
    g.Abtastrate = f.Generator().Abtastrate;
    Aenderungsmarken m;
    std::u32string t = f.txtText->toPlainText().toStdU32String();
    g.TonAktualisieren(m, f.regler->hsbSpeed->value(), f.regler->hsbFreq->value(), t);
    EXPECT_EQ(Roh("x.wav"), QByteArray(reinterpret_cast<const char*>(g.WavBild.data()),
                                       static_cast<qsizetype>(g.WavBild.size())));
    EXPECT_FALSE(f.AusgabeAmStueck);

    f.txtText->setPlainText("  VVVV* 1Z.?A  +   ");
    AuswahlSetzen(f.cbKoch, "benutzerdefiniert");
    f.txtText->setPlainText("VVVV* ABCDE FGHIJ  +   ");
    // The name comes from the text set after the switch to "benutzerdefiniert", not from the one
    // before it.
    EXPECT_EQ(f.SpeicherName(), "VVVVBC");
}

// Pictures of the windows for a look by eye: TASTOLIN_BILDER=<folder>.
TEST_F(AltKochFenster, Bildschirmfotos) {
    const QString ziel = qEnvironmentVariable("TASTOLIN_BILDER");
    // Without the folder variable the test is skipped, so normal runs write no pictures.
    if (ziel.isEmpty()) GTEST_SKIP() << "TASTOLIN_BILDER not set";
    for (const QString& name : LektionsNamen(QString(TASTOLIN_DATENQUELLE) + "/Morsetexte_AltKochA"))
        Lesson(name, *ErstesFeld(LektionsDatei(QString(TASTOLIN_DATENQUELLE) + "/Morsetexte_AltKochA", name)));
    const QString zeile = " 05.12.2026| 11:22:12|   00:12:30|    350|       2,53|    250|       99|     5|  2,0| L22_09|";
    for (bool b : {false, true}) {
        frmAltKoch& f = b ? B() : A();
        AuswahlSetzen(f.cbKoch, "L18_02_Worte");
        f.lblBpM->setText("58");
        f.lblGZei->setText("1250");
        f.show();
        QApplication::processEvents();
        const QString name = b ? "frmKochB" : "frmKochA";
        EXPECT_TRUE(f.grab().save(ziel + "/" + name + ".png"));

        const QString datei = b ? "Statistik_KochB.txt" : "Statistik_KochA.txt";
        // One sample line fills the statistics window for its picture.
        ASSERT_TRUE(TextdateiSchreiben(Pfad(datei), StatistikKopf() + QStringList{zeile}));
        f.btStatistik_Click();
        QWidget* s = b ? static_cast<QWidget*>(Fensterverzeichnis::Offen<frmSKochB>())
                       : static_cast<QWidget*>(Fensterverzeichnis::Offen<frmSKochA>());
        ASSERT_NE(s, nullptr);
        QApplication::processEvents();
        EXPECT_TRUE(s->grab().save(ziel + (b ? "/frmSKochB.png" : "/frmSKochA.png")));
        s->close();
        // Deletes the closed statistics window before the next pass opens the other trainer's.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A typed run in trainers A and B: the copy is checked with Enter, the
// counted errors fill the log line, each trainer has its own per-character
// file and its own tick.
TEST_F(AltKochFenster, GetippteMitschriftInAundB) {
    for (bool b : {false, true}) {
        SCOPED_TRACE(b ? "B" : "A");
        frmAltKoch& f = b ? B() : A();
        f.show();
        f.kaesten->cbB[10]->setChecked(true);  // K
        f.kaesten->cbB[12]->setChecked(true);  // M
        f.cbAG->setCurrentText("2");
        f.cbUZaktiv->setChecked(true);
        // Ticks the copy box before the run, so the copy field is open when the groups have
        // played.
        QTest::mouseClick(f.mitschrift->cbMitschrift, Qt::LeftButton);
        QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
        ASSERT_TRUE(f.mitschrift->Offen());
        // Both groups without the blank between them, and one character
        // too many at the end.
        QTest::keyClicks(f.mitschrift->txtMitschrift, f.Gruppentext.simplified().remove(' ').toLower() + "k");
        QTest::keyClick(f.mitschrift->txtMitschrift, Qt::Key_Enter);
        EXPECT_TRUE(dialoge->gefragt.empty());
        // That typing counts as one error in 10 characters: 90 percent, and "10,0" percent in the
        // log line.
        EXPECT_EQ(f.lblFehler->text(), "1");
        EXPECT_EQ(f.lblProz->text(), "90");
        const QStringList zeilen = Datei(b ? "Statistik_KochB.txt" : "Statistik_KochA.txt");
        ASSERT_EQ(zeilen.size(), 4);
        EXPECT_TRUE(zeilen[3].contains("|     1| 10,0|   ben.|")) << zeilen[3].toStdString();
        const auto z = ZeichenstatistikLaden(&f, b ? kZeichenKochB : kZeichenKochA);
        ASSERT_TRUE(z.has_value());
        qint64 richtig = 0;
        for (const auto& [c, w] : z->zeichen) richtig += w.richtig;
        // The per-character file of each trainer records all ten characters as right.
        EXPECT_EQ(richtig, 10);
        f.close();
    }
    // The copy tick is stored per trainer in one shared file.
    EXPECT_EQ(Datei("Lernhilfen.ini"), (QStringList{"MitschriftKochA=1", "MitschriftKochB=1"}));
}

// Trainer B: the frame the learner copies along is not judged, and extra
// blanks typed do not regroup what "Gesendet:" shows.
TEST_F(AltKochFenster, RahmenInDerMitschriftVonB) {
    frmAltKoch& f = B();
    f.show();
    f.kaesten->cbB[10]->setChecked(true);  // K
    f.kaesten->cbB[12]->setChecked(true);  // M
    f.cbAG->setCurrentText("2");
    f.cbUZaktiv->setChecked(true);
    QTest::mouseClick(f.mitschrift->cbMitschrift, Qt::LeftButton);
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    ASSERT_TRUE(f.mitschrift->Offen());
    const QString gruppen = f.Gruppentext.trimmed();
    // Two groups of five with a blank between them make 11 characters.
    ASSERT_EQ(gruppen.size(), 11);
    // "VVV", the groups with a blank too many inside the first, and "+".
    QString getippt = "vvv " + gruppen.left(2) + " " + gruppen.mid(2) + " +";
    QTest::keyClicks(f.mitschrift->txtMitschrift, getippt.toLower());
    QTest::keyClick(f.mitschrift->txtMitschrift, Qt::Key_Return);
    EXPECT_EQ(f.lblFehler->text(), "0");
    EXPECT_EQ(f.lblProz->text(), "100");
    const QString vergleich = f.mitschrift->txtVergleich->toPlainText();
    EXPECT_TRUE(vergleich.contains("Gesendet: " + gruppen)) << vergleich.toStdString();
    // The comparison shows the sent groups as grouped, without the frame.
    EXPECT_FALSE(vergleich.contains("VVV")) << vergleich.toStdString();
}

// A lesson folder names what it holds but cannot offer, with the reason: a
// FIFO, a link to a device, a file of 200 MB, one without read permission
// (for a normal user; root reads it). A lesson that goes bad after the
// list was made is named with its reason when chosen.
TEST_F(AltKochFenster, LektionsordnerNenntWasErNichtAnbietet) {
    using test::Sonderart;
    // Root reads files without read permission, so the locked file is listed then and not named as
    // a lack.
    const bool root = ::geteuid() == 0;
    Lektion("L01_01_Koch.txt", "KMKMK");
    Lektion("L06_01_Koch.txt", "KMUUR");
    const QString o = Pfad("Morsetexte_AltKochA/");
    ASSERT_TRUE(test::SonderdateiAnlegen(o + "L02_Fifo.txt", Sonderart::Fifo));
    ASSERT_TRUE(test::SonderdateiAnlegen(o + "L03_Geraet.txt", Sonderart::Geraet));
    // A file of 200 MiB, so size alone keeps it out of the list.
    ASSERT_TRUE(test::SonderdateiAnlegen(o + "L04_Gross.txt", Sonderart::Riesig, qint64{200} << 20));
    ASSERT_TRUE(test::SonderdateiAnlegen(o + "L05_Gesperrt.txt", Sonderart::OhneRecht));
    frmAltKoch& f = A();
    QStringList erwartet{"benutzerdefiniert", "L01_01_Koch"};
    if (root) erwartet << "L05_Gesperrt";
    erwartet << "L06_01_Koch";
    EXPECT_EQ(Eintraege(f), erwartet);
    // Everything left out is named in one message when the window is built.
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    const QString m = dialoge->gefragt[0].text;
    for (const char* teil : {"L02_Fifo.txt", "L03_Geraet.txt", "keine gewöhnliche Datei", "L04_Gross.txt", "zu groß"})
        EXPECT_TRUE(m.contains(teil)) << teil << "\n" << m.toStdString();
    EXPECT_EQ(m.contains("L05_Gesperrt.txt"), !root) << m.toStdString();

    // As a normal user the file without permission is named too.
    if (root) {
        QTemporaryDir offen;
        // The temporary folder is opened for others to read and enter, so a normal user can reach
        // the locked file inside it.
        ASSERT_TRUE(QFile::setPermissions(offen.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                             QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                             QFileDevice::ExeOther));
        ASSERT_TRUE(test::SonderdateiAnlegen(offen.filePath("L05_Gesperrt.txt"), Sonderart::OhneRecht));
        // The folder is read in a child process running as a normal user, which returns 0 when the
        // locked file is named as unreadable and nothing is listed.
        const int kind = test::AlsNormalerNutzer([&] {
            const Lektionsangebot l = LektionsordnerLesen(offen.path());
            return l.namen.isEmpty() && l.maengel.size() == 1 && l.maengel[0].contains("keine Leseberechtigung") ? 0 : 1;
        });
        // A negative result means the child could not run as a normal user; the check is then
        // skipped.
        if (kind >= 0) EXPECT_EQ(kind, 0);
    }

    // Gone bad after the list was made: named with the reason, not only
    // "keine Zeichen".
    dialoge->gefragt.clear();
    // The listed lesson grows to 200 MiB after the list was made.
    ASSERT_EQ(::truncate(QFile::encodeName(o + "L06_01_Koch.txt").constData(), qint64{200} << 20), 0);
    AuswahlSetzen(f.cbKoch, "L06_01_Koch");
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    // Choosing it names the file and the reason, and leaves the lesson text empty.
    EXPECT_TRUE(dialoge->gefragt[0].text.contains("L06_01_Koch.txt") && dialoge->gefragt[0].text.contains("zu groß"))
        << dialoge->gefragt[0].text.toStdString();
    EXPECT_TRUE(f.Lektionstext.isEmpty());
}
