/*
 * Drives the Koch trainer window frmKoch as a learner would and checks what it shows, sounds, asks
 * and writes. That covers ticking character boxes by lesson, the link between speed and sample
 * rate, sounded and read-aloud runs against the fixture's fake clock, the run log and
 * per-character file with their viewer, the Koch.ini settings file, and typed copies checked by
 * the Mitschrift panel. KochFenster holds the window in a unique_ptr, so Neu replaces it and
 * TearDown destroys it before the base fixture swaps its services back. Ini writes a neutral
 * 78-line Koch.ini with chosen lines changed, and KochMitschrift prepares a typed run with logging
 * on.
 */
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QtCharts/QLineSeries>
#include <cerrno>
#include <gtest/gtest.h>

#include "KochUmgebung.h"
#include "Sonderdateien.h"
#include "kern/Dateien.h"
#include "trainer/Statistik.h"
#include "trainer/Statistikdiagramme.h"
#include "uebung/Zeichenstatistik.h"
#include "trainer/Zeichenstatistikdatei.h"
#include "koch/frmKoch.h"

using namespace tastolin;
using test::Ohne;

namespace {

class KochFenster : public test::KochUmgebung {
protected:
    void SetUp() override {
        KochUmgebung::SetUp();
    }
    void TearDown() override {
        // The window is destroyed first, so it never outlives the sound, dialog and clock services
        // the base fixture restores.
        fenster.reset();
        KochUmgebung::TearDown();
    }
    // The new window is built before the assignment destroys the old one. Tests that need the old
    // window gone first, for example to have its settings written, call fenster.reset() before
    // Neu.
    frmKoch& Neu() {
        fenster = std::make_unique<frmKoch>();
        return *fenster;
    }
    int Angekreuzt(const frmKoch& f) const {
        int n = 0;
        // Sums the ticks over the letter, digit and sign groups, so a result such as 20 after
        // ticking all digits over ten lesson letters counts both rows.
        for (auto g : {Kastengruppe::Buchstaben, Kastengruppe::Ziffern, Kastengruppe::Satzzeichen})
            for (int i = 0; i < Zeichenkaesten::Anzahl(g); ++i) n += f.kaesten->Kasten(g, i)->isChecked();
        return n;
    }
    // A file that is absent or cannot be read gives an empty list, so size checks fail instead of
    // crashing.
    QStringList Datei(const QString& name) const { return TextdateiLesen(Pfad(name)).value_or(QStringList{}); }
    // Raw bytes, for checks on CRLF endings and on files kept byte for byte.
    QByteArray Roh(const QString& name) const {
        QFile f(Pfad(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Koch.ini with the given lines changed from a neutral file.
    void Ini(const std::map<int, QString>& zeilen) {
        QStringList z;
        for (int i = 1; i <= 78; ++i) z << " 0";
        z[63] = " 700";
        z[64] = " 80";
        z[65] = " 2";
        z[66] = " 10";
        z[67] = " 10";
        z[68] = "10";
        z[74] = "benutzerdefiniert";
        z[75] = "00:00:00";
        z[77] = "0";
        // Map keys are one-based line numbers: {65, " 100"} sets z[64].
        for (const auto& [n, t] : zeilen) z[n - 1] = t;
        ASSERT_TRUE(TextdateiSchreiben(Pfad("Koch.ini"), z));
    }

    std::unique_ptr<frmKoch> fenster;
};

}  // namespace

TEST_F(KochFenster, LektionWaehltKaestenAb) {
    frmKoch& f = Neu();
    f.kaesten->cbB[3]->setChecked(true);
    f.txtText->setPlainText("ABC");
    // Choosing a lesson clears the earlier tick and the text box, then ticks exactly the lesson's
    // letters.
    AuswahlSetzen(f.cbKoch, "L03: KMUR");
    // The row shows the lesson's letters, and only them.
    EXPECT_EQ(Angekreuzt(f), 4);
    // The supply follows box order, not the lesson's KMUR, so R comes before U.
    EXPECT_EQ(f.kaesten->Vorrat(), "KMRU");
    EXPECT_EQ(f.cbKoch->currentText(), "L03: KMUR");
    EXPECT_TRUE(f.txtText->toPlainText().isEmpty());

    // A tick by hand switches the lesson to "benutzerdefiniert" but keeps the lesson's four ticks:
    // 4 + 1 = 5.
    f.kaesten->cbB[0]->setChecked(true);  // "A"
    EXPECT_EQ(f.cbKoch->currentText(), "benutzerdefiniert");
    EXPECT_EQ(Angekreuzt(f), 5);
    EXPECT_TRUE(f.kaesten->cbB[0]->isChecked());

    f.kaesten->cbB[1]->setChecked(true);  // ticks add up in "benutzerdefiniert"
    EXPECT_EQ(Angekreuzt(f), 6);
}

TEST_F(KochFenster, AlleKaestenEinerReihe) {
    frmKoch& f = Neu();
    AuswahlSetzen(f.cbKoch, "L10: KMURE SNAPT");
    EXPECT_EQ(Angekreuzt(f), 10);  // the lesson's letters
    // The digit row's "all" box ticks all ten digits on top of the ten lesson letters (20), and
    // unticking it removes only the digits.
    f.kaesten->cbAZ->setChecked(true);
    EXPECT_EQ(f.cbKoch->currentText(), "benutzerdefiniert");
    for (auto* b : f.kaesten->cbZ) EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(Angekreuzt(f), 20);
    f.kaesten->cbAZ->setChecked(false);
    EXPECT_EQ(Angekreuzt(f), 10);
    // Digit boxes run 1 to 9 with 0 last.
    EXPECT_EQ(KastenZeichen(Kastengruppe::Ziffern, 0), '1');
    EXPECT_EQ(KastenZeichen(Kastengruppe::Ziffern, 9), '0');
}

TEST_F(KochFenster, TempoWaehltDieAbtastrate) {
    frmKoch& f = Neu();
    auto* r = f.regler;
    // The rate follows the speed: 79 gives 8000, 80 gives 11025 and 100 gives 22050. The generator
    // takes the same value.
    r->hsbSpeed->setValue(79);
    EXPECT_EQ(r->txtSPps->text(), "8000 Sps");
    r->hsbSpeed->setValue(80);
    EXPECT_EQ(r->txtSPps->text(), "11025 Sps");
    EXPECT_EQ(f.Generator().Abtastrate, 11025);
    r->hsbSpeed->setValue(99);
    r->hsbSpeed->setValue(100);
    EXPECT_EQ(r->txtSPps->text(), "22050 Sps");
    r->hsbSpeed->setValue(110);
    EXPECT_EQ(r->lblWpM->text(), "110 Zpm");
    // A rate set by hand moves neither the speed nor its label. The next speed change, to 115,
    // sets the speed's own rate again.
    r->hsbSPps->setValue(1);  // by hand
    EXPECT_EQ(r->txtSPps->text(), "8000 Sps");
    EXPECT_EQ(f.Generator().Abtastrate, 8000);
    EXPECT_EQ(r->hsbSpeed->value(), 110);
    r->hsbSpeed->setValue(115);
    EXPECT_EQ(f.Generator().Abtastrate, 22050);

    // Slider values are tenths shown with a decimal comma: 35 shows as "3,5" and 2 as "0,2". The
    // generator keeps the raw 35.
    r->hsbBAbstand->setValue(35);
    EXPECT_EQ(r->lblBAbstand->text(), "3,5");
    EXPECT_EQ(f.Generator().BuchstabenAbstand, 35);
    r->hsbSpell->setValue(2);
    EXPECT_EQ(r->lblSpell->text(), "0,2");
    r->hsbFreq->setValue(800);
    EXPECT_EQ(r->lblFreq->text(), "800 Hz");
}

TEST_F(KochFenster, VorratInKastenreihenfolge) {
    frmKoch& f = Neu();
    // The digit 0 is ticked before A, yet the supply is "A0": letters come before digits, in box
    // order.
    f.kaesten->cbZ[9]->setChecked(true);
    f.kaesten->cbB[0]->setChecked(true);
    f.cbAG->setEditText("1");
    f.cbAusgabe_Click();
    EXPECT_EQ(f.Zeichenvorrat, "A0");
    // One group of five characters, each drawn from the supply.
    EXPECT_EQ(f.Uebungstext.size(), 5);
    for (QChar c : f.Uebungstext) EXPECT_TRUE(c == 'A' || c == '0');
}

TEST_F(KochFenster, LeererVorratSpieltNichts) {
    frmKoch& f = Neu();
    // Nothing is ticked, so the supply is empty: no image is queued, the button keeps its idle
    // caption and no output counts as running.
    f.cbAusgabe_Click();
    EXPECT_TRUE(klang->bilder.empty());
    EXPECT_EQ(Ohne(f.cbAusgabe->text()), "Ausgabe als Ton");
    EXPECT_FALSE(Zustand().AusgabeLaeuft);
    // It says why.
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    EXPECT_TRUE(dialoge->gefragt[0].text.contains("keine Lektion gewählt")) << dialoge->gefragt[0].text.toStdString();
}

// A first start offers the course; one click begins L01 with the copy
// typed and the statistics on, and the first lesson sounds, is typed,
// checked, logged and charted. Settings untouched until then.
TEST_F(KochFenster, ErsterStartBietetDenKursAn) {
    {
        frmKoch& f = Neu();
        f.show();
        EXPECT_TRUE(f.kursAngebot->isVisible());
        // Closing before the offer is taken must not write Lernhilfen.ini, and Koch.ini keeps the
        // default lesson and a zero on the checked line.
        f.close();
    }
    fenster.reset();
    EXPECT_FALSE(QFileInfo::exists(Pfad("Lernhilfen.ini")));
    EXPECT_EQ(Datei("Koch.ini").value(74), "benutzerdefiniert");
    EXPECT_EQ(Datei("Koch.ini").value(76).trimmed(), "0");

    frmKoch& f = Neu();
    f.show();
    ASSERT_TRUE(f.kursAngebot->isVisible());
    // The offer's button selects L01, ticks the typed copy and the time totals, and hides the
    // offer.
    QTest::mouseClick(f.btKurs, Qt::LeftButton);
    EXPECT_FALSE(f.kursAngebot->isVisible());
    EXPECT_EQ(f.cbKoch->currentText(), "L01: KM");
    EXPECT_TRUE(f.mitschrift->cbMitschrift->isChecked());
    EXPECT_TRUE(f.cbUZaktiv->isChecked());
    f.cbAG->setEditText("1");
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    EXPECT_FALSE(klang->bilder.empty());
    // The copy is typed exactly and checked with Return, so no error count is asked and the log
    // gets three header lines plus this run.
    QTest::keyClicks(f.mitschrift->txtMitschrift, f.Gruppentext);
    QTest::keyClick(f.mitschrift->txtMitschrift, Qt::Key_Return);
    EXPECT_TRUE(dialoge->gefragt.empty());
    EXPECT_EQ(Datei("Statistik_Koch.txt").size(), 4);
    QTest::mouseClick(f.btStatistik, Qt::LeftButton);
    frmSKoch* s = Fensterverzeichnis::Offen<frmSKoch>();
    ASSERT_NE(s, nullptr);
    auto* erfuellt = qobject_cast<QLineSeries*>(s->diagramme->verlauf->oben->chart()->series().value(1));
    ASSERT_NE(erfuellt, nullptr);
    EXPECT_EQ(erfuellt->count(), 1);
    // A copy without errors charts as 100 percent fulfilled.
    EXPECT_EQ(erfuellt->at(0).y(), 100);
    s->close();
    // Runs the viewer's posted deletion before the main window goes.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.close();
    fenster.reset();
    // A log now exists, so a fresh window counts the course as begun and keeps the offer hidden;
    // isVisibleTo is used because this window is never shown.
    EXPECT_FALSE(Neu().kursAngebot->isVisibleTo(fenster.get()));
}

// The course runs by minutes: the length chosen by key lasts to the next
// start, and a group count typed by hand takes over, and lasts too.
TEST_F(KochFenster, LaufdauerBleibt) {
    {
        frmKoch& f = Neu();
        f.show();
        // Before the course begins, a run lasts by group count; taking the course sets two
        // minutes.
        EXPECT_EQ(f.cbDauer->currentText(), "nach Gruppenzahl");  // no course begun
        QTest::mouseClick(f.btKurs, Qt::LeftButton);
        EXPECT_EQ(f.cbDauer->currentText(), "2 Minuten");
        EXPECT_EQ(f.LaufMinuten(), 2);
        // The down key moves the combo to three minutes, and the next window reads that back.
        QTest::keyClick(f.cbDauer, Qt::Key_Down);
        EXPECT_EQ(f.cbDauer->currentText(), "3 Minuten");
        f.close();
    }
    fenster.reset();
    {
        frmKoch& f = Neu();
        f.show();
        EXPECT_EQ(f.cbDauer->currentText(), "3 Minuten");
        EXPECT_EQ(f.LaufMinuten(), 3);
        // Everything is selected first so the typed 4 replaces the count instead of being appended
        // to it.
        f.cbAG->lineEdit()->selectAll();
        QTest::keyClicks(f.cbAG, "4");
        // A count typed by hand switches the length back to group count, so LaufMinuten is 0 and
        // four groups give 20 characters. The fresh window at the end shows that this choice lasts
        // too.
        EXPECT_EQ(f.cbDauer->currentText(), "nach Gruppenzahl");
        EXPECT_EQ(f.LaufMinuten(), 0);
        f.cbAusgabe_Click();
        EXPECT_EQ(f.Uebungstext.size(), 20);
        f.close();
    }
    fenster.reset();
    EXPECT_EQ(Neu().cbDauer->currentText(), "nach Gruppenzahl");
}

TEST_F(KochFenster, GanzerLaufMitStatistik) {
    frmKoch& f = Neu();
    AuswahlSetzen(f.cbKoch, "L01: KM");
    f.cbAG->setEditText("10");
    f.cbUZaktiv->setChecked(true);
    // The set speed goes into the log, whatever the group count.
    f.regler->hsbSpeed->setValue(60);
    // One page down leaves the letter spacing at 15, which the log shows as the factor x1,5.
    QTest::keyClick(f.regler->hsbBAbstand, Qt::Key_PageDown);
    ASSERT_EQ(f.regler->hsbBAbstand->value(), 15);
    QStringList gezeigt;
    QObject::connect(f.txtText, &QPlainTextEdit::textChanged, f.txtText, [&] { gezeigt << f.txtText->toPlainText(); });
    // The queued answer "3" serves the error-count question asked after the run.
    dialoge->eingaben = {QString("3")};
    f.cbAusgabe_Click();

    // The framed text, shown whole before the output, then one character at a time.
    ASSERT_EQ(f.Ausgabetext.size(), 6 + 60 + 5);
    EXPECT_TRUE(f.Ausgabetext.startsWith("VVVV* "));
    EXPECT_TRUE(f.Ausgabetext.endsWith("  +   "));
    EXPECT_EQ(f.Gruppentext.count(' '), 10);
    for (QChar c : f.Uebungstext) EXPECT_TRUE(c == 'K' || c == 'M');
    EXPECT_TRUE(gezeigt.contains(f.Ausgabetext));
    // The text box first shows the whole framed text, then each character on its own; the last one
    // shown is the final blank.
    EXPECT_EQ(gezeigt.last(), " ");

    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    EXPECT_EQ(dialoge->gefragt[0].art, SkriptDialoge::Frage::Eingabe);
    EXPECT_EQ(dialoge->gefragt[0].titel, "Koch-Trainer");
    EXPECT_EQ(dialoge->gefragt[0].text, "Bitte geben Sie die Anzahl Ihrer Fehler ein.");
    // Ten groups of five give 50 characters; 3 errors are 6 percent, so 94 percent is fulfilled.
    EXPECT_EQ(f.lblGZei->text(), "50");
    EXPECT_EQ(f.lblFehler->text(), "3");
    EXPECT_EQ(f.lblProz->text(), "94");
    EXPECT_FALSE(f.lblBpM->text().isEmpty());
    EXPECT_NE(f.lblDauerG->text(), "00:00:00");
    EXPECT_EQ(Ohne(f.cbAusgabe->text()), "Ausgabe als Ton");
    EXPECT_FALSE(Zustand().AusgabeLaeuft);

    const QStringList zeilen = Datei("Statistik_Koch.txt");
    ASSERT_EQ(zeilen.size(), 4);
    EXPECT_EQ(zeilen.mid(0, 3), StatistikKopf());
    // The logged line ends with errors, error percent, lesson and the set speed with its spacing
    // factor. The CRLF ending is checked on the raw bytes.
    EXPECT_TRUE(zeilen[3].endsWith("|     3|  6,0|    L01| 60 Zpm x1,5|")) << zeilen[3].toStdString();
    EXPECT_TRUE(zeilen[3].contains("|     50|"));
    EXPECT_TRUE(Roh("Statistik_Koch.txt").endsWith("x1,5|\r\n"));
    // The line must also parse back, giving speed 60 and factor 1.5.
    const auto e = StatistikzeileLesen(zeilen[3]);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->soll, (Solltempo{60, 1.5}));

    // Character mode: every character its own image, gaps as silence images.
    EXPECT_EQ(klang->bilder.size(), 2 * static_cast<std::size_t>(f.Ausgabetext.size()) - 1);
}

TEST_F(KochFenster, AbbruchDerFehlerfrageOhneAngabe) {
    frmKoch& f = Neu();
    AuswahlSetzen(f.cbKoch, "L01: KM");
    f.cbUZaktiv->setChecked(true);
    f.lblFehler->setText("7");
    // With no queued input the question counts as cancelled: errors and percent are logged as
    // n.a., and the "7" set beforehand is cleared.
    f.cbAusgabe_Click();  // the input queue is empty: cancel
    const QStringList zeilen = Datei("Statistik_Koch.txt");
    ASSERT_EQ(zeilen.size(), 4);
    EXPECT_TRUE(zeilen[3].contains("|  n.a.| n.a.|    L01|"));
    EXPECT_TRUE(f.lblFehler->text().isEmpty());
}

TEST_F(KochFenster, TastenImFenster) {
    frmKoch& f = Neu();
    f.show();
    // Typing into the text box, the group count field and the slider panel, checked by the shared
    // helpers.
    test::TippfilterPruefen(f.txtText, QString::fromUtf8("aZ5?\\ß°ä\""), QString::fromUtf8("$#!§[~"));
    test::GruppenzahlWieGetippt(f.cbAG);
    test::LeistentastenPruefen(*f.regler);
}

TEST_F(KochFenster, ErsterStartOhneEinstellungen) {
    frmKoch& f = Neu();
    // Without Koch.ini: speed 100, the speed's own rate of 22050, no lesson and no ticks.
    EXPECT_EQ(f.regler->hsbSpeed->value(), 100);
    EXPECT_EQ(f.regler->lblWpM->text(), "100 Zpm");
    EXPECT_EQ(f.cbKoch->currentText(), "benutzerdefiniert");
    EXPECT_EQ(Angekreuzt(f), 0);
    EXPECT_EQ(f.regler->txtSPps->text(), "22050 Sps");  // the speed's own rate
    EXPECT_EQ(f.Generator().Abtastrate, 22050);
    EXPECT_EQ(f.lblGZei->text(), "");
    f.close();
    // Closing writes all 78 lines. The last line stays empty because the total label was empty,
    // not "0".
    EXPECT_EQ(Datei("Koch.ini").size(), 78);
    EXPECT_EQ(Datei("Koch.ini").value(77, "fehlt"), "");  // the total as shown, not "0"
    EXPECT_EQ(f.Einstellungen().Zeilen(), 78);
}

TEST_F(KochFenster, RueckfallBeiKurzerDatei) {
    // A file of two lines: the first line's tick is kept, and everything after it falls back to
    // the defaults.
    ASSERT_TRUE(TextdateiSchreiben(Pfad("Koch.ini"), {" 1", " 0"}));
    frmKoch& f = Neu();
    EXPECT_TRUE(f.kaesten->cbB[0]->isChecked());  // lines read before the gap stay
    EXPECT_EQ(f.regler->hsbSpeed->value(), 100);
    EXPECT_EQ(f.regler->txtSPps->text(), "22050 Sps");
}

TEST_F(KochFenster, RueckfallBeiTempo100BleibtBei8000) {
    // Built in full, then cut to 70 lines. With the later lines missing, the rate ends at 8000
    // with its slider at 1 rather than the speed's own 22050.
    Ini({{65, " 100"}, {66, " 3"}});
    ASSERT_TRUE(TextdateiSchreiben(Pfad("Koch.ini"), Datei("Koch.ini").mid(0, 70)));
    frmKoch& f = Neu();
    EXPECT_EQ(f.regler->txtSPps->text(), "8000 Sps");
    EXPECT_EQ(f.Generator().Abtastrate, 8000);
    EXPECT_EQ(f.regler->hsbSPps->value(), 1);
}

TEST_F(KochFenster, EinstellungenHinUndZurueck) {
    {
        frmKoch& f = Neu();
        test::EinstellungenVerstellen(f);
        f.cbSichtbar->setChecked(true);
        f.lblGZei->setText("1234");
        f.close();
    }
    // Zero-based indices of the written lines, as the next window reads them back.
    const QStringList z = Datei("Koch.ini");
    ASSERT_EQ(z.size(), 78);
    EXPECT_EQ(z[2], " 1");
    EXPECT_EQ(z[62], " 1");
    EXPECT_EQ(z[63], " 900");
    EXPECT_EQ(z[64], " 60");
    EXPECT_EQ(z[65], " 2");
    EXPECT_EQ(z[68], "30");
    EXPECT_EQ(z[74], "benutzerdefiniert");
    EXPECT_EQ(z[75], "26:03:15");
    EXPECT_EQ(z[77], "1234");
    EXPECT_TRUE(Roh("Koch.ini").endsWith("1234\r\n"));

    frmKoch& g = Neu();
    EXPECT_TRUE(g.kaesten->cbB[2]->isChecked());
    EXPECT_TRUE(g.kaesten->cbS[21]->isChecked());
    EXPECT_EQ(Angekreuzt(g), 2);
    EXPECT_EQ(g.regler->hsbSpeed->value(), 60);
    // The stored rate is applied after the speed, so 11025 holds although speed 60 alone would
    // choose another rate.
    EXPECT_EQ(g.regler->txtSPps->text(), "11025 Sps");  // the stored rate wins over the speed's
    EXPECT_EQ(g.Generator().Abtastrate, 11025);
    EXPECT_EQ(g.regler->lblFreq->text(), "900 Hz");
    EXPECT_EQ(g.regler->lblSpell->text(), "2,5");
    EXPECT_EQ(g.regler->lblBAbstand->text(), "1,5");
    EXPECT_EQ(g.cbAG->currentText(), "30");
    EXPECT_TRUE(g.cbSichtbar->isChecked());
    EXPECT_TRUE(g.cbUZaktiv->isChecked());
    EXPECT_EQ(g.lblDauerG->text(), "26:03:15");
    EXPECT_EQ(g.lblGZei->text(), "1234");
}

TEST_F(KochFenster, GespeicherteLektionWaehltKaestenAb) {
    Ini({{1, " 1"}, {5, " 1"}, {33, " 1"}, {75, "L12: KMURE SNAPT LWI"}});
    frmKoch& f = Neu();
    EXPECT_EQ(f.cbKoch->currentText(), "L12: KMURE SNAPT LWI");
    EXPECT_EQ(f.cbKoch->currentIndex(), 12);
    // The saved boxes give way to the lesson's letters.
    EXPECT_EQ(Angekreuzt(f), 13);
    EXPECT_EQ(f.kaesten->Vorrat(), "AEIKLMNPRSTUW");
}

TEST_F(KochFenster, GespeichertesAlleKreuztAlleBuchstabenAn) {
    Ini({{1, " 1"}, {72, " 1"}});
    frmKoch& f = Neu();
    for (auto* b : f.kaesten->cbB) EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(Angekreuzt(f), 31);
    EXPECT_EQ(f.cbKoch->currentText(), "benutzerdefiniert");
}

// The extension chosen in the dialog picks the format; the text goes beside
// as before.
TEST_F(KochFenster, UebungSpeichernAlsFlac) {
    frmKoch& f = Neu();
    AuswahlSetzen(f.cbKoch, "L05: KMURE S");
    QDir().mkpath(Pfad("ablage"));
    // The chosen .flac extension picks the encoder, checked by the four leading bytes. The text
    // file is named after the lesson and placed in the same folder.
    dialoge->dateien = {Pfad("ablage/meine.flac")};
    f.cmdSpeichern_Click();
    const QByteArray flac = Roh("ablage/meine.flac");
    ASSERT_GT(flac.size(), 4);
    EXPECT_EQ(flac.left(4), "fLaC");
    EXPECT_EQ(Roh("ablage/Koch_L05.txt"), (f.Ausgabetext + "\r\n").toUtf8());
    EXPECT_FALSE(QFileInfo::exists(Pfad("ablage/meine.wav")));
}

TEST_F(KochFenster, UebungSpeichernInLektion) {
    frmKoch& f = Neu();
    AuswahlSetzen(f.cbKoch, "L05: KMURE S");
    QDir().mkpath(Pfad("ablage"));
    dialoge->dateien = {Pfad("ablage/meine.wav")};
    f.cmdSpeichern_Click();

    // One save dialog, offering the lesson's default name and the filter for all five formats.
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    const auto& frage = dialoge->gefragt[0];
    EXPECT_EQ(frage.art, SkriptDialoge::Frage::Speichern);
    EXPECT_EQ(frage.optionen.dateiname, "Koch_L05.wav");
    EXPECT_EQ(frage.optionen.titel, "Save");
    EXPECT_EQ(frage.optionen.filter, "Wave files|*.wav|FLAC|*.flac|Ogg Vorbis|*.ogg|Opus|*.opus|MP3|*.mp3");
    EXPECT_EQ(frage.optionen.standardErweiterung, ".wav");

    // Played once in one piece; that image is what the file holds.
    ASSERT_EQ(klang->bilder.size(), 1u);
    const QByteArray wav = Roh("ablage/meine.wav");
    EXPECT_EQ(wav, QByteArray(reinterpret_cast<const char*>(klang->bilder[0].data()),
                              static_cast<qsizetype>(klang->bilder[0].size())));
    EXPECT_EQ(Roh("ablage/Koch_L05.txt"), (f.Ausgabetext + "\r\n").toUtf8());
    // Afterwards the text is visible and selected whole, and the whole-output flag is cleared
    // again.
    EXPECT_TRUE(f.cbSichtbar->isChecked());
    EXPECT_FALSE(f.Gesamtausgabe);
    EXPECT_EQ(f.txtText->textCursor().selectedText(), f.Ausgabetext);
}

TEST_F(KochFenster, UebungSpeichernAbbrechen) {
    frmKoch& f = Neu();
    AuswahlSetzen(f.cbKoch, "L05: KMURE S");
    // With no answer queued the dialog counts as cancelled. The exercise was still played once,
    // and no .wav or .txt appears.
    f.cmdSpeichern_Click();  // no answer queued: cancel
    EXPECT_EQ(klang->bilder.size(), 1u);
    EXPECT_FALSE(f.Gesamtausgabe);
    EXPECT_TRUE(QDir(ordner.path()).entryList({"*.wav", "*.txt"}).isEmpty());
}

TEST_F(KochFenster, SpeichernameBenutzerdefiniert) {
    frmKoch& f = Neu();
    f.txtText->setPlainText("VVVV* ABCDE FGHIJ  +   ");
    // The two cases pin the name derived from the shown text, leading blanks included.
    EXPECT_EQ(f.SpeicherName(), "VVVVBC");
    f.txtText->setPlainText("  VVVV* 1Z.?A  +   ");
    EXPECT_EQ(f.SpeicherName(), "VVVVZ");
}

TEST_F(KochFenster, VorlesenNachDemLauf) {
    frmKoch& f = Neu();
    AuswahlSetzen(f.cbKoch, "L01: KM");
    f.cbAG->setEditText("2");
    f.cbGVorlesen->setChecked(true);
    // Reading aloud follows the sounded run; the text box ends showing the groups.
    f.cbAusgabe_Click();
    EXPECT_EQ(f.txtText->toPlainText(), f.Gruppentext);
    QStringList namen;
    // One sound file per exercise character in order, each named by its character under sounds/. A
    // group pause follows each of the two groups.
    for (const QString& p : klang->dateien) namen << QFileInfo(p).completeBaseName();
    EXPECT_EQ(namen.join(""), QString(f.Uebungstext));
    EXPECT_EQ(klang->dateien.at(0), Pfad("sounds/" + f.Uebungstext.left(1) + ".wav"));
    EXPECT_EQ(std::count(pausen.begin(), pausen.end(), kGruppenpauseMs), 2);
    EXPECT_EQ(Ohne(f.cbVorlesen->text()), "Gruppen vorlesen");
    EXPECT_FALSE(Zustand().AusgabeLaeuft);
}

TEST_F(KochFenster, VorlesenStoppen) {
    frmKoch& f = Neu();
    f.Ausgabetext = "VVVV* KMKMM KKMMK  +   ";
    // Pressing the button again at the third recorded pause stops reading, so exactly three files
    // were played.
    nachPause = [&](std::size_t n) {
        if (n == 3) f.cbVorlesen_Click();
    };
    f.cbVorlesen_Click();
    EXPECT_EQ(klang->dateien.size(), 3u);
    EXPECT_EQ(f.txtText->toPlainText(), "KMKMM KKMMK ");
    EXPECT_FALSE(f.cbVorlesenBeenden->isChecked());
    EXPECT_EQ(Ohne(f.cbVorlesen->text()), "Gruppen vorlesen");
}

TEST_F(KochFenster, EnglischeZiffern) {
    frmKoch& f = Neu();
    f.Ausgabetext = "5";
    // With English ticked a digit plays its file with an "e" suffix; without it the plain file
    // plays.
    f.cbEN->setChecked(true);
    f.cbVorlesen_Click();
    f.cbEN->setChecked(false);
    f.cbVorlesen_Click();
    ASSERT_EQ(klang->dateien.size(), 2);
    EXPECT_TRUE(klang->dateien[0].endsWith("/sounds/5e.wav"));
    EXPECT_TRUE(klang->dateien[1].endsWith("/sounds/5.wav"));
}

TEST_F(KochFenster, StatistikZuruecksetzenArchiviert) {
    frmKoch& f = Neu();
    ASSERT_TRUE(TextdateiSchreiben(Pfad("Statistik_Koch.txt"), StatistikKopf()));
    f.lblDauerG->setText("01:00:00");
    f.lblGZei->setText("500");
    // The first confirmation is answered no, so nothing is reset.
    dialoge->meldungen = {Antwort::Nein};
    f.btStatistikClear_Click();
    EXPECT_EQ(f.lblGZei->text(), "500");
    EXPECT_EQ(dialoge->gefragt.at(0).titel, "Statistik löschen");

    dialoge->meldungen = {Antwort::Ja};
    // A fixed time names the archive: the log is moved under a time-stamped name, and the totals
    // reset to zero.
    const QDateTime jetzt(QDate(2026, 12, 5), QTime(11, 22, 12));
    EXPECT_TRUE(StatistikZuruecksetzen(&f, KochStatistik(), f.lblDauerG, f.lblGZei, jetzt));
    EXPECT_EQ(f.lblDauerG->text(), "00:00:00");
    EXPECT_EQ(f.lblGZei->text(), "0");
    EXPECT_FALSE(QFileInfo::exists(Pfad("Statistik_Koch.txt")));
    EXPECT_EQ(Datei("05.12.2026_11-22-12_Statistik_Koch.txt"), StatistikKopf());
}

TEST_F(KochFenster, StatistikfensterOhneDatei) {
    frmKoch& f = Neu();
    f.btStatistik_Click();
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    // Neither log nor per-character file exists, so the viewer does not open and a message names
    // the log.
    EXPECT_EQ(dialoge->gefragt[0].text, "Statistik-Datei Statistik_Koch.txt nicht gefunden.");
    EXPECT_EQ(Fensterverzeichnis::Offen<frmSKoch>(), nullptr);
}

// The first-start settings: statistics off, the copy typed. The viewer
// opens on the per-character counts and says why the table is empty; the
// reset archives the per-character file with the log.
TEST_F(KochFenster, StatistikfensterNurMitZeichendatei) {
    frmKoch& f = Neu();
    f.show();
    AuswahlSetzen(f.cbKoch, "L01: KM");
    f.cbAG->setEditText("1");
    // Time totals are off, so the run writes no log, while the typed copy still fills the
    // per-character file.
    ASSERT_FALSE(f.cbUZaktiv->isChecked());
    QTest::mouseClick(f.mitschrift->cbMitschrift, Qt::LeftButton);
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    QTest::keyClicks(f.mitschrift->txtMitschrift, f.Gruppentext);
    QTest::keyClick(f.mitschrift->txtMitschrift, Qt::Key_Return);
    ASSERT_FALSE(QFileInfo::exists(Pfad("Statistik_Koch.txt")));
    ASSERT_TRUE(QFileInfo::exists(Pfad("Zeichen_Koch.csv")));

    QTest::mouseClick(f.btStatistik, Qt::LeftButton);
    EXPECT_TRUE(dialoge->gefragt.empty());
    frmSKoch* s = Fensterverzeichnis::Offen<frmSKoch>();
    ASSERT_NE(s, nullptr);
    // With only the per-character file, the viewer opens on the Zeichen tab, explains the empty
    // table and cannot save.
    EXPECT_EQ(s->reiter->currentWidget(), s->diagramme->zeichen);
    EXPECT_FALSE(s->lblOhneProtokoll->isHidden());
    EXPECT_TRUE(s->lblOhneProtokoll->text().contains("Addition der Übungszeit aktivieren"));
    EXPECT_FALSE(s->btSpeichern->isEnabled());
    s->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    dialoge->meldungen = {Antwort::Ja};
    const QDateTime jetzt(QDate(2026, 12, 5), QTime(11, 22, 12));
    // The reset also archives the per-character file under the same time stamp.
    EXPECT_TRUE(StatistikZuruecksetzen(&f, KochStatistik(), f.lblDauerG, f.lblGZei, jetzt));
    EXPECT_FALSE(QFileInfo::exists(Pfad("Zeichen_Koch.csv")));
    EXPECT_TRUE(QFileInfo::exists(Pfad("05.12.2026_11-22-12_Zeichen_Koch.csv")));
    // Now neither file: the message as ever.
    dialoge->gefragt.clear();
    f.btStatistik_Click();
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    EXPECT_EQ(dialoge->gefragt[0].text, "Statistik-Datei Statistik_Koch.txt nicht gefunden.");
}

TEST_F(KochFenster, StatistikfensterZeigtUndSpeichert) {
    ASSERT_TRUE(TextdateiSchreiben(Pfad("Statistik_Koch.txt"), StatistikKopf() + QStringList{"eins|", "zwei|"}));
    frmKoch& f = Neu();
    f.btStatistik_Click();
    frmSKoch* s = Fensterverzeichnis::Offen<frmSKoch>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), "Statistik für Koch-Trainer");
    // The viewer shows the lines after the three-line header.
    EXPECT_EQ(s->txtStatistik->toPlainText(), "eins|\nzwei|");
    s->txtStatistik->setPlainText("eins|");
    s->btSpeichern_Click();
    EXPECT_EQ(Datei("Statistik_Koch.txt"), StatistikKopf() + QStringList{"eins|"});

    s->txtStatistik->clear();
    s->btSpeichern_Click();
    // Saving an empty table writes the header and then one empty line: two CRLFs at the end.
    EXPECT_EQ(Roh("Statistik_Koch.txt"), (StatistikKopf().join("\r\n") + "\r\n\r\n").toUtf8());
    s->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {
long KeinPlatz(int, const void*, unsigned long) {
    errno = ENOSPC;
    return -1;
}
// While this guard lives, every write fails with ENOSPC. The destructor restores the real writer
// even when an ASSERT leaves the scope early.
struct VollerDatentraeger {
    VollerDatentraeger() { SchreibfunktionSetzen(KeinPlatz); }
    ~VollerDatentraeger() { SchreibfunktionSetzen(nullptr); }
};
}  // namespace

// A viewer opened before a run shows that run's line when raised again,
// and never saves over lines it has not shown.
TEST_F(KochFenster, StatistikfensterUeberschreibtKeineNeuerenZeilen) {
    ASSERT_TRUE(TextdateiSchreiben(Pfad("Statistik_Koch.txt"), StatistikKopf() + QStringList{"eins|"}));
    frmKoch& f = Neu();
    f.show();
    QTest::mouseClick(f.btStatistik, Qt::LeftButton);
    frmSKoch* s = Fensterverzeichnis::Offen<frmSKoch>();
    ASSERT_NE(s, nullptr);
    // A line appended behind the open viewer appears when the viewer is raised again from the main
    // window.
    ASSERT_TRUE(ZeilenAnhaengen(Pfad("Statistik_Koch.txt"), {"zwei|"}));
    QTest::mouseClick(f.btStatistik, Qt::LeftButton);
    EXPECT_EQ(s->txtStatistik->toPlainText(), "eins|\nzwei|");

    // Edited here while another run is logged: saving asks and, told no,
    // leaves the file alone.
    s->txtStatistik->moveCursor(QTextCursor::End);
    QTest::keyClicks(s->txtStatistik, " bearbeitet");
    ASSERT_TRUE(ZeilenAnhaengen(Pfad("Statistik_Koch.txt"), {"drei|"}));
    // Raising it again keeps the unsaved edit rather than reloading.
    QTest::mouseClick(f.btStatistik, Qt::LeftButton);  // edits are kept when raised
    EXPECT_EQ(s->txtStatistik->toPlainText(), "eins|\nzwei| bearbeitet");
    dialoge->meldungen = {Antwort::Nein};
    // The file has lines the viewer has not shown, so saving asks; told no, the file keeps all
    // three lines.
    QTest::mouseClick(s->btSpeichern, Qt::LeftButton);
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    EXPECT_TRUE(dialoge->gefragt[0].text.contains("wurde geändert")) << dialoge->gefragt[0].text.toStdString();
    EXPECT_EQ(Datei("Statistik_Koch.txt"), (StatistikKopf() + QStringList{"eins|", "zwei|", "drei|"}));
    // Told yes, it loads the file; then a save writes what is shown.
    dialoge->meldungen = {Antwort::Ja};
    // Told yes, the file is loaded instead of saved. The next save then writes the table as shown
    // without asking, so the count stays at two.
    QTest::mouseClick(s->btSpeichern, Qt::LeftButton);
    EXPECT_EQ(s->txtStatistik->toPlainText(), "eins|\nzwei|\ndrei|");
    s->txtStatistik->setPlainText("drei|");
    QTest::mouseClick(s->btSpeichern, Qt::LeftButton);
    EXPECT_EQ(Datei("Statistik_Koch.txt"), StatistikKopf() + QStringList{"drei|"});
    EXPECT_EQ(dialoge->gefragt.size(), 2u);
    s->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A full disk: the run's line and the settings are not written, the user is
// told, the old files stay whole and the totals show what the file holds.
TEST_F(KochFenster, VollerDatentraegerWirdGemeldet) {
    ASSERT_TRUE(TextdateiSchreiben(Pfad("Statistik_Koch.txt"), StatistikKopf() + QStringList{"eins|"}));
    Ini({});
    const QByteArray ini = Roh("Koch.ini");
    frmKoch& f = Neu();
    f.lblDauerG->setText("01:00:00");
    f.lblGZei->setText("500");
    dialoge->eingaben = {QStringLiteral("2")};
    {
        VollerDatentraeger voll;
        // Logs a run directly while writes fail. The close inside the scope fails to write
        // Koch.ini as well, which is why two messages are expected.
        StatistikEintragen(&f, KochStatistik(), {f.lblDauerG, f.lblGZei, f.lblFehler, f.lblProz}, 2.5, 50, "20",
                           "L05: KMURE S");
        f.close();
    }
    // The totals keep their old values, since they must match what the file holds.
    EXPECT_EQ(f.lblDauerG->text(), "01:00:00");
    EXPECT_EQ(f.lblGZei->text(), "500");
    EXPECT_EQ(Datei("Statistik_Koch.txt"), StatistikKopf() + QStringList{"eins|"});
    EXPECT_EQ(Roh("Koch.ini"), ini);
    QStringList meldungen;
    for (const auto& g : dialoge->gefragt)
        if (g.art == SkriptDialoge::Frage::Meldung) meldungen << g.text;
    ASSERT_EQ(meldungen.size(), 2) << meldungen.join("\n").toStdString();
    EXPECT_TRUE(meldungen[0].contains("Statistik_Koch.txt") && meldungen[0].contains("Der Datenträger ist voll.") &&
                meldungen[0].contains("nicht in die Statistik eingetragen"))
        << meldungen[0].toStdString();
    EXPECT_TRUE(meldungen[1].contains("Koch.ini") && meldungen[1].contains("Der Datenträger ist voll."))
        << meldungen[1].toStdString();
}

// One bad line ("700 Hz" where a number belongs) costs only its own value:
// the lines after it, the practice totals among them, are still read; the
// file is kept aside before the window writes over it, and the learner is
// told what was kept, where, and what is used instead.
TEST_F(KochFenster, SchlechteZeileKostetNurIhrenWert) {
    Ini({{64, "700 Hz"}, {65, " 60"}, {76, "12:34:56"}, {78, "9999"}});
    const QByteArray vorher = Roh("Koch.ini");
    frmKoch& f = Neu();
    EXPECT_EQ(f.regler->hsbSpeed->value(), 60);
    EXPECT_EQ(f.lblDauerG->text(), "12:34:56");
    EXPECT_EQ(f.lblGZei->text(), "9999");
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    const QString text = dialoge->gefragt[0].text;
    EXPECT_TRUE(text.startsWith("Die Einstellungsdatei „Koch.ini“ ist beschädigt (Zeile 64). Sie wurde als "
                                "„Koch_beschädigt_"))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(ordner.path())));
    EXPECT_TRUE(text.endsWith("für diese Zeile gilt die Grundeinstellung, alle anderen Zeilen gelten.")) << text.toStdString();
    // The untouched file is kept aside under a Koch_beschädigt_ name, byte for byte.
    const QStringList beiseite = QDir(ordner.path()).entryList({"Koch_beschädigt_*.ini"}, QDir::Files);
    ASSERT_EQ(beiseite.size(), 1);
    EXPECT_EQ(Roh(beiseite[0]), vorher);
    f.close();
    // Closing writes a full Koch.ini with the values read, and the copy kept aside stays
    // untouched.
    const QStringList z = Datei("Koch.ini");
    ASSERT_EQ(z.size(), 78);
    EXPECT_EQ(z[64], " 60");
    EXPECT_EQ(z[75], "12:34:56");
    EXPECT_EQ(z[77], "9999");
    EXPECT_EQ(Roh(beiseite[0]), vorher);  // the kept file is not the one written
}

// A settings file that cannot be read as a whole: an empty, garbage or huge
// one is kept aside (the defaults apply), one that is no regular file is
// said and never written over.
TEST_F(KochFenster, UnbrauchbareEinstellungsdatei) {
    using test::Sonderart;
    struct Fall {
        const char* name;
        std::function<bool(const QString&)> anlegen;
        const char* meldung;
        bool beiseite;
    } faelle[] = {
        {"leer", [](const QString& p) { return DateiSchreiben(p, {}); }, "„Koch.ini“ ist beschädigt (leer). Sie wurde",
         true},
        {"Unsinn", [](const QString& p) { return DateiSchreiben(p, QByteArray("\x89PNG\r\n\x1a\n\0\xff\xfe", 11)); },
         "„Koch.ini“ ist beschädigt (Zeilen 1, 2, 3). Sie wurde", true},
        {"100 MB",
         [](const QString& p) { return test::SonderdateiAnlegen(p, Sonderart::Riesig); },
         "„Koch.ini“ ist beschädigt (größer als 1 MB). Sie wurde", true},
        {"FIFO", [](const QString& p) { return test::SonderdateiAnlegen(p, Sonderart::Fifo); },
         "Koch.ini“ ist keine gewöhnliche Datei", false},
        {"/dev/zero", [](const QString& p) { return test::SonderdateiAnlegen(p, Sonderart::Geraet); },
         "Koch.ini“ ist keine gewöhnliche Datei", false},
        {"Ordner", [](const QString& p) { return test::SonderdateiAnlegen(p, Sonderart::Ordner); },
         "Koch.ini“ ist keine gewöhnliche Datei", false},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QDir(ordner.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(ordner.path()));
        dialoge->gefragt.clear();
        ASSERT_TRUE(fall.anlegen(Pfad("Koch.ini")));
        const QFileInfo vorher(Pfad("Koch.ini"));
        frmKoch& f = Neu();
        // Every case falls back to the default speed.
        EXPECT_EQ(f.regler->hsbSpeed->value(), 100);  // the fallback
        ASSERT_EQ(dialoge->gefragt.size(), 1u);
        EXPECT_TRUE(dialoge->gefragt[0].text.contains(QString::fromUtf8(fall.meldung)))
            << dialoge->gefragt[0].text.toStdString();
        const QStringList beiseite = QDir(ordner.path()).entryList({"Koch_beschädigt_*.ini"}, QDir::Files);
        EXPECT_EQ(beiseite.size(), fall.beiseite ? 1 : 0);
        f.close();
        if (fall.beiseite) {
            EXPECT_EQ(Datei("Koch.ini").size(), 78);  // written anew after keeping the old
        } else {
            // Left as it was, and nothing more said.
            EXPECT_TRUE(dialoge->gefragt[0].text.contains("Sie bleibt unverändert; es gelten die Grundeinstellungen"));
            EXPECT_EQ(dialoge->gefragt.size(), 1u);
            const QFileInfo nachher(Pfad("Koch.ini"));
            // The entry keeps its kind: no link replaced, no folder turned into a file.
            EXPECT_EQ(nachher.isSymLink(), vorher.isSymLink());
            EXPECT_EQ(nachher.isDir(), vorher.isDir());
            EXPECT_EQ(nachher.isFile(), vorher.isFile());
        }
        fenster.reset();
    }
}

// A log without its three header lines: the viewer shows every run, and
// saving without an edit keeps the file aside before it adds the header.
TEST_F(KochFenster, StatistikOhneKopfBehaeltAlleLaeufe) {
    ASSERT_TRUE(TextdateiSchreiben(Pfad("Statistik_Koch.txt"), {"eins|", "zwei|", "drei|", "vier|"}));
    const QByteArray vorher = Roh("Statistik_Koch.txt");
    frmKoch& f = Neu();
    QTest::mouseClick(f.btStatistik, Qt::LeftButton);
    frmSKoch* s = Fensterverzeichnis::Offen<frmSKoch>();
    ASSERT_NE(s, nullptr);
    // Without the header, every line counts as a run and none is hidden as header.
    EXPECT_EQ(s->txtStatistik->toPlainText(), "eins|\nzwei|\ndrei|\nvier|");
    EXPECT_TRUE(dialoge->gefragt.empty());
    QTest::mouseClick(s->btSpeichern, Qt::LeftButton);  // Ctrl+S on a desktop
    // The save keeps the original aside and writes the header in front of the four lines.
    EXPECT_EQ(Datei("Statistik_Koch.txt"), (StatistikKopf() + QStringList{"eins|", "zwei|", "drei|", "vier|"}));
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    EXPECT_TRUE(dialoge->gefragt[0].text.startsWith(
        "Die Statistik-Datei „Statistik_Koch.txt“ ist beschädigt (ihre drei Kopfzeilen fehlen). Sie wurde als "
        "„Statistik_Koch_beschädigt_"))
        << dialoge->gefragt[0].text.toStdString();
    const QStringList beiseite = QDir(ordner.path()).entryList({"Statistik_Koch_beschädigt_*.txt"}, QDir::Files);
    ASSERT_EQ(beiseite.size(), 1);
    EXPECT_EQ(Roh(beiseite[0]), vorher);
    // Whole now: the next save keeps nothing more aside.
    QTest::mouseClick(s->btSpeichern, Qt::LeftButton);
    EXPECT_EQ(dialoge->gefragt.size(), 1u);
    s->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A log that is no regular file opens the trainer at once, is said in the
// viewer and never written over, by Ctrl+S nor by a run.
TEST_F(KochFenster, StatistikdateiDieKeineDateiIst) {
    using test::Sonderart;
    for (const Sonderart art : {Sonderart::Fifo, Sonderart::Geraet, Sonderart::Ordner}) {
        SCOPED_TRACE(test::SonderName(art));
        QDir(ordner.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(ordner.path()));
        dialoge->gefragt.clear();
        ASSERT_TRUE(test::SonderdateiAnlegen(Pfad("Statistik_Koch.txt"), art));
        const QFileInfo vorher(Pfad("Statistik_Koch.txt"));
        frmKoch& f = Neu();
        // The next-lesson hint comes from the log's tail; a log that is no ordinary file leaves it
        // empty.
        EXPECT_TRUE(f.lblBereit->text().isEmpty());
        // Said as the window opens: it reads the log's tail for its hint.
        ASSERT_EQ(dialoge->gefragt.size(), 1u);
        EXPECT_TRUE(dialoge->gefragt[0].text.contains("Statistik_Koch.txt“ ist keine gewöhnliche Datei"))
            << dialoge->gefragt[0].text.toStdString();
        dialoge->gefragt.clear();
        QTest::mouseClick(f.btStatistik, Qt::LeftButton);
        frmSKoch* s = Fensterverzeichnis::Offen<frmSKoch>();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->txtStatistik->toPlainText().isEmpty());
        ASSERT_EQ(dialoge->gefragt.size(), 1u);
        EXPECT_TRUE(dialoge->gefragt[0].text.contains("Statistik_Koch.txt“ ist keine gewöhnliche Datei") &&
                    dialoge->gefragt[0].text.endsWith("sie wird hier nicht gezeigt und nicht gespeichert."))
            << dialoge->gefragt[0].text.toStdString();
        // Saving is refused with its own message, and a logged run afterwards must also leave the
        // entry's kind unchanged.
        QTest::mouseClick(s->btSpeichern, Qt::LeftButton);
        ASSERT_EQ(dialoge->gefragt.size(), 2u);
        EXPECT_TRUE(dialoge->gefragt[1].text.endsWith("es wird nichts gespeichert.")) << dialoge->gefragt[1].text.toStdString();
        dialoge->eingaben = {QStringLiteral("0")};
        StatistikEintragen(&f, KochStatistik(), {f.lblDauerG, f.lblGZei, f.lblFehler, f.lblProz}, 2.5, 50, "20",
                           "L05: KMURE");
        const QFileInfo nachher(Pfad("Statistik_Koch.txt"));
        EXPECT_EQ(nachher.isSymLink(), vorher.isSymLink());
        EXPECT_EQ(nachher.isDir(), vorher.isDir());
        EXPECT_EQ(nachher.isFile(), vorher.isFile());
        s->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fenster.reset();
    }
}

// The next-lesson hint reads the log's tail only: a 16 MB log behind the
// last runs still gives it (the time this takes is in bench_lesen).
TEST_F(KochFenster, HinweisAusDemEndeEinesGrossenProtokolls) {
    Statistikwerte w;
    w.zeit = QDateTime(QDate(2026, 12, 5), QTime(11, 22, 12));
    w.dauerGesamt = "00:12:30";
    w.zeichenGesamt = "350";
    w.minuten = 5.0;
    w.zeichen = 100;  // a run of real length counts for the hint
    w.tempo = "20";
    w.fehler = "20";
    w.lektion = "L05";
    // A bad line with 20 errors in 100 characters, then a clean one with 0; both are 100-character
    // runs, so either counts for the hint.
    const QByteArray schlecht = (StatistikZeile(w) + "\r\n").toUtf8();
    w.fehler = "0";
    const QByteArray gut = (StatistikZeile(w) + "\r\n").toUtf8();
    QByteArray log = (StatistikKopf().join("\r\n") + "\r\n").toUtf8();
    while (log.size() < (16 << 20)) log += schlecht;
    // Over 16 MB of bad runs followed by three clean ones. The hint for the next lesson appears
    // only if the tail is read.
    log += gut + gut + gut;
    ASSERT_TRUE(DateiSchreiben(Pfad("Statistik_Koch.txt"), log));
    Ini({{75, "L05: KMURE"}});
    frmKoch& f = Neu();
    EXPECT_EQ(f.cbKoch->currentText(), "L05: KMURE");
    EXPECT_EQ(f.lblBereit->text(), "Bereit für L06");
}

// A statistics log of more than 16 MB is neither shown nor saved over.
TEST_F(KochFenster, UebergrosseStatistikdatei) {
    // One byte over 16 MB after the header: the viewer shows nothing, and saving leaves the bytes
    // unchanged.
    const QByteArray gross = (StatistikKopf().join("\r\n") + "\r\n").toUtf8() + QByteArray((16 << 20) + 1, 'x');
    ASSERT_TRUE(DateiSchreiben(Pfad("Statistik_Koch.txt"), gross));
    frmKoch& f = Neu();
    QTest::mouseClick(f.btStatistik, Qt::LeftButton);
    frmSKoch* s = Fensterverzeichnis::Offen<frmSKoch>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->txtStatistik->toPlainText().isEmpty());
    QTest::mouseClick(s->btSpeichern, Qt::LeftButton);
    EXPECT_EQ(Roh("Statistik_Koch.txt"), gross);
    // Two messages: one when the viewer opens and one when saving is refused.
    ASSERT_EQ(dialoge->gefragt.size(), 2u);
    EXPECT_TRUE(dialoge->gefragt[0].text.contains("zu groß")) << dialoge->gefragt[0].text.toStdString();
    s->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A typed run in the window: what is typed during the output and after it is
// checked with Enter, the counted errors go into the window and the log,
// and the per-character file learns which character was taken for which.
TEST_F(KochFenster, GetippteMitschriftZaehltDieFehler) {
    frmKoch& f = Neu();
    f.show();
    AuswahlSetzen(f.cbKoch, "L01: KM");
    f.cbAG->setEditText("2");
    f.cbUZaktiv->setChecked(true);
    QTest::mouseClick(f.mitschrift->cbMitschrift, Qt::LeftButton);
    ASSERT_TRUE(f.mitschrift->cbMitschrift->isChecked());
    EXPECT_TRUE(f.mitschrift->isVisible());

    // The first group while the output still sounds.
    klang->nachBild = [&](std::size_t n) {
        // Twenty images into the output, the first group is typed in lower case while sound
        // continues; the copy shows it in upper case.
        if (n == 20) QTest::keyClicks(f.mitschrift->txtMitschrift, f.Gruppentext.left(5).toLower());
    };
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    klang->nachBild = nullptr;
    EXPECT_EQ(Ohne(f.cbAusgabe->text()), "Ausgabe als Ton");
    EXPECT_TRUE(f.mitschrift->Offen());
    // Nothing is logged until the copy is checked.
    EXPECT_FALSE(QFileInfo::exists(Pfad("Statistik_Koch.txt")));  // not before the check
    EXPECT_EQ(f.mitschrift->txtMitschrift->toPlainText(), f.Gruppentext.left(5));

    // The second group after it, its third character wrong, then Enter.
    QString zweite = f.Gruppentext.mid(6, 5);
    // The third character of the second group is swapped between K and M; in the whole text it
    // sits at 6 + 2 = 8.
    zweite[2] = zweite[2] == 'K' ? QChar('M') : QChar('K');
    QTest::keyClick(f.mitschrift->txtMitschrift, Qt::Key_Space);
    QTest::keyClicks(f.mitschrift->txtMitschrift, zweite);
    QTest::keyClick(f.mitschrift->txtMitschrift, Qt::Key_Return);

    EXPECT_FALSE(f.mitschrift->Offen());
    EXPECT_TRUE(dialoge->gefragt.empty());  // no error-count question
    // One error in 10 characters: 10,0 percent, 90 fulfilled, with no question asked.
    EXPECT_EQ(f.lblFehler->text(), "1");
    EXPECT_EQ(f.lblProz->text(), "90");
    const QStringList zeilen = Datei("Statistik_Koch.txt");
    ASSERT_EQ(zeilen.size(), 4);
    EXPECT_TRUE(zeilen[3].contains("|     1| 10,0|    L01|")) << zeilen[3].toStdString();
    EXPECT_TRUE(f.mitschrift->txtVergleich->isVisible());
    // The comparison marks the wrong character in this colour in its HTML.
    EXPECT_TRUE(f.mitschrift->txtVergleich->toHtml().contains("#ff8080"));

    const auto z = ZeichenstatistikLaden(&f, kZeichenKoch);
    ASSERT_TRUE(z.has_value());
    const char32_t gesendet = f.Gruppentext[8].unicode(), getippt = zweite[2].unicode();
    qint64 summe = 0;
    for (const auto& [c, w] : z->zeichen) summe += w.gesendet;
    // Ten characters were sent in total. The one sent at the swapped position is recorded once as
    // confused with the typed character.
    EXPECT_EQ(summe, 10);
    EXPECT_EQ(z->zeichen.at(gesendet).verwechselt.at(getippt), 1);
    // The Mitschrift tick is saved as the only line of Lernhilfen.ini.
    EXPECT_EQ(Datei("Lernhilfen.ini"), QStringList{"MitschriftKoch=1"});
}

// Nothing typed: every character missed. Three clean runs of a lesson bring
// the next-lesson hint; the tick survives a new window.
TEST_F(KochFenster, MitschriftLeerUndHinweisAufDieNaechsteLektion) {
    {
        frmKoch& f = Neu();
        f.show();
        AuswahlSetzen(f.cbKoch, "L02: KMU");
        f.cbAG->setEditText("1");
        f.cbUZaktiv->setChecked(true);
        f.mitschrift->cbMitschrift->setChecked(true);
        QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
        // Return on an empty copy counts all five characters as missed: 5 errors, 0 percent.
        QTest::keyClick(f.mitschrift->txtMitschrift, Qt::Key_Return);
        EXPECT_EQ(f.lblFehler->text(), "5");
        EXPECT_EQ(f.lblProz->text(), "0");
        EXPECT_TRUE(f.lblBereit->text().isEmpty());
        // Clean runs of a single group are too short to show a lesson learnt.
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
            QTest::keyClicks(f.mitschrift->txtMitschrift, f.Gruppentext);
            QTest::mouseClick(f.mitschrift->btPruefen, Qt::LeftButton);
            EXPECT_EQ(f.lblFehler->text(), "0");
        }
        EXPECT_TRUE(f.lblBereit->text().isEmpty());
        // Three clean one-group runs give no hint, and the tooltip names the 100-character
        // minimum.
        EXPECT_TRUE(f.lblBereit->toolTip().contains("100 Zeichen"));
        // Runs of 100 characters are.
        f.cbAG->setEditText("20");
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
            QTest::keyClicks(f.mitschrift->txtMitschrift, f.Gruppentext);
            QTest::mouseClick(f.mitschrift->btPruefen, Qt::LeftButton);
            EXPECT_EQ(f.lblFehler->text(), "0");
            EXPECT_EQ(f.lblBereit->text(), i < 2 ? "" : "Bereit für L03");
        }
        EXPECT_TRUE(dialoge->gefragt.empty());
        AuswahlSetzen(f.cbKoch, "L01: KM");
        // The hint belongs to its lesson: choosing another lesson clears it.
        EXPECT_TRUE(f.lblBereit->text().isEmpty());
        f.close();
    }
    fenster.reset();
    frmKoch& g = Neu();
    EXPECT_TRUE(g.mitschrift->cbMitschrift->isChecked());
    // The new window reads the tick back and finds the hint again from the log.
    AuswahlSetzen(g.cbKoch, "L02: KMU");
    EXPECT_EQ(g.lblBereit->text(), "Bereit für L03");
}

// A stop press during a typed run leaves nothing to check and writes
// nothing.
TEST_F(KochFenster, MitschriftNachStoppOhneAuswertung) {
    frmKoch& f = Neu();
    f.show();
    AuswahlSetzen(f.cbKoch, "L01: KM");
    f.cbUZaktiv->setChecked(true);
    f.mitschrift->cbMitschrift->setChecked(true);
    klang->nachBild = [&](std::size_t n) {
        // The button is pressed again at the eighth image, which stops the run. The copy then
        // stays closed and cannot be checked, and neither file is written.
        if (n == 8) QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    };
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    EXPECT_FALSE(f.mitschrift->Offen());
    EXPECT_FALSE(f.mitschrift->btPruefen->isEnabled());
    QTest::keyClicks(f.mitschrift->txtMitschrift, "km");
    QTest::keyClick(f.mitschrift->txtMitschrift, Qt::Key_Return);
    EXPECT_TRUE(dialoge->gefragt.empty());
    EXPECT_FALSE(QFileInfo::exists(Pfad("Statistik_Koch.txt")));
    EXPECT_FALSE(QFileInfo::exists(Pfad("Zeichen_Koch.csv")));
}

// Typed runs that go wrong in ways a learner meets: far too many keys, CH
// typed as C and H, a copy never checked, Enter during the closing sign.
class KochMitschrift : public KochFenster {
protected:
    frmKoch& Bereit(const QString& lektion, const QString& gruppen) {
        frmKoch& f = Neu();
        f.show();
        // With no lesson given, only box 30 (CH) is ticked.
        if (lektion.isEmpty()) f.kaesten->cbB[30]->setChecked(true);  // CH alone
        else AuswahlSetzen(f.cbKoch, lektion);
        f.cbAG->setEditText(gruppen);
        f.cbUZaktiv->setChecked(true);
        QTest::mouseClick(f.mitschrift->cbMitschrift, Qt::LeftButton);
        return f;
    }
    // The log lines after the three-line header.
    QStringList Daten() const { return Datei("Statistik_Koch.txt").mid(3); }
};

TEST_F(KochMitschrift, ErfuelltBleibtZwischenNullUndHundert) {
    frmKoch& f = Bereit("L01: KM", "1");
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    // Forty extra keys count as 40 errors but are weighted as 5, the characters sent, so percent
    // fulfilled stays at 0 rather than going negative.
    QTest::keyClicks(f.mitschrift->txtMitschrift, f.Gruppentext + QString(40, 'k'));
    QTest::keyClick(f.mitschrift->txtMitschrift, Qt::Key_Return);
    EXPECT_EQ(f.mitschrift->Letzter().Fehler(), 40);
    EXPECT_EQ(f.lblFehler->text(), "5");
    EXPECT_EQ(f.lblProz->text(), "0");
    ASSERT_EQ(Daten().size(), 1);
    EXPECT_TRUE(Daten()[0].contains("|     5|100,0|    L01|")) << Daten()[0].toStdString();
    const QString vergleich = f.mitschrift->txtVergleich->toPlainText();
    EXPECT_TRUE(vergleich.contains("40 Fehler (gewertet 5")) << vergleich.toStdString();
}

TEST_F(KochMitschrift, ChAlsCUndH) {
    frmKoch& f = Bereit("", "2");
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    // CH is sent as one character, shown in the group text as a degree sign.
    ASSERT_EQ(f.Gruppentext, QString::fromUtf8("°°°°° °°°°° "));
    // Nine typed as C then H, one only as C.
    QTest::keyClicks(f.mitschrift->txtMitschrift, "chchchchch chchchchc");
    QTest::keyClick(f.mitschrift->txtMitschrift, Qt::Key_Return);
    EXPECT_EQ(f.lblFehler->text(), "1");
    EXPECT_EQ(f.lblProz->text(), "90");
    const QString vergleich = f.mitschrift->txtVergleich->toPlainText();
    // The comparison writes CH out and never shows the degree sign.
    EXPECT_FALSE(vergleich.contains(QChar(0x00B0))) << vergleich.toStdString();
    EXPECT_TRUE(vergleich.contains("Gesendet: CHCHCHCHCH CHCHCHCHCH")) << vergleich.toStdString();
    EXPECT_TRUE(vergleich.contains("Getippt:  CHCHCHCHCH CHCHCHCHC")) << vergleich.toStdString();
    EXPECT_TRUE(vergleich.contains("1 falsch")) << vergleich.toStdString();
    EXPECT_TRUE(vergleich.contains("0 fehlen")) << vergleich.toStdString();
    const auto z = ZeichenstatistikLaden(&f, kZeichenKoch);
    ASSERT_TRUE(z.has_value());
    // Only CH was sent, so it is the only entry, and it is recorded as taken for C once.
    ASSERT_EQ(z->zeichen.size(), 1u);
    EXPECT_EQ(z->zeichen.at(U'°').richtig, 9);
    EXPECT_EQ(z->zeichen.at(U'°').verwechselt.at(U'C'), 1);
}

TEST_F(KochMitschrift, UngepruefteMitschriftZaehltBeimNaechstenLauf) {
    frmKoch& f = Bereit("L01: KM", "2");
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    const QString erste = f.Gruppentext;
    QTest::keyClicks(f.mitschrift->txtMitschrift, erste.left(5));
    // No Enter: the next run checks the copy as it stands.
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    ASSERT_EQ(Daten().size(), 1);
    EXPECT_TRUE(Daten()[0].contains("|     5| 50,0|    L01|")) << Daten()[0].toStdString();
    EXPECT_TRUE(dialoge->gefragt.empty());
    EXPECT_EQ(f.lblGZei->text(), "10");
    // The new run opens its own empty copy.
    EXPECT_TRUE(f.mitschrift->Offen());  // the new run waits for its own copy
    EXPECT_TRUE(f.mitschrift->txtMitschrift->toPlainText().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(Pfad("Zeichen_Koch.csv")));

    // Closing the window checks it too, and the totals reach Koch.ini.
    QTest::keyClicks(f.mitschrift->txtMitschrift, f.Gruppentext);
    // Closing checks the pending copy, logs it and writes the total of 20 characters to Koch.ini.
    f.close();
    ASSERT_EQ(Daten().size(), 2);
    EXPECT_TRUE(Daten()[1].contains("|     0|  0,0|    L01|")) << Daten()[1].toStdString();
    EXPECT_EQ(Datei("Koch.ini").value(77), "20");
}

TEST_F(KochMitschrift, EnterWaehrendDesSchlusszeichens) {
    frmKoch& f = Bereit("L01: KM", "1");
    bool gedrueckt = false;
    // When the closing sign is shown, the copy is typed and Return pressed. The hint label
    // appears, because the run has not ended yet.
    QObject::connect(f.txtText, &QPlainTextEdit::textChanged, &f, [&] {
        if (f.txtText->toPlainText() == "+" && !gedrueckt) {
            gedrueckt = true;
            QTest::keyClicks(f.mitschrift->txtMitschrift, f.Gruppentext.trimmed());
            QTest::keyClick(f.mitschrift->txtMitschrift, Qt::Key_Return);
            EXPECT_TRUE(f.mitschrift->lblHinweis->isVisible());
            EXPECT_FALSE(f.mitschrift->lblHinweis->text().isEmpty());
        }
    });
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    ASSERT_TRUE(gedrueckt);
    // Once the output ends, the copy that was waiting is checked: no errors, one line logged, hint
    // hidden.
    EXPECT_FALSE(f.mitschrift->Offen());
    EXPECT_FALSE(f.mitschrift->lblHinweis->isVisible());
    EXPECT_EQ(f.mitschrift->txtMitschrift->toPlainText(), f.Gruppentext.trimmed());
    EXPECT_EQ(f.lblFehler->text(), "0");
    ASSERT_EQ(Daten().size(), 1);
}

// Enter between groups while they sound is still a blank.
TEST_F(KochMitschrift, EnterWaehrendDerGruppenIstEinBlank) {
    frmKoch& f = Bereit("L01: KM", "2");
    klang->nachBild = [&](std::size_t n) {
        if (n == 14) {
            // After fourteen images, k, m and Return are typed. While the groups still sound,
            // Return becomes a blank, so the copy reads "KM " and stays open.
            QTest::keyClicks(f.mitschrift->txtMitschrift, "km");
            QTest::keyClick(f.mitschrift->txtMitschrift, Qt::Key_Return);
        }
    };
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    klang->nachBild = nullptr;
    EXPECT_TRUE(f.mitschrift->Offen());
    EXPECT_EQ(f.mitschrift->txtMitschrift->toPlainText(), "KM ");
}

// The copy box has the keys when a typed run starts; Tab leaves the text
// window; the "all" boxes have a name a screen reader can say.
TEST_F(KochMitschrift, TastaturUndNamen) {
    frmKoch& f = Bereit("L01: KM", "1");
    f.activateWindow();
    f.cbAusgabe->setFocus();
    std::optional<QWidget*> fokus;
    // Records the focus when the first image plays. The copy box must already have it.
    klang->nachBild = [&](std::size_t) {
        if (!fokus) fokus = QApplication::focusWidget();
    };
    QTest::keyClick(f.cbAusgabe, Qt::Key_Space);
    klang->nachBild = nullptr;
    ASSERT_TRUE(fokus.has_value());
    EXPECT_EQ(*fokus, f.mitschrift->txtMitschrift);
    EXPECT_EQ(f.focusWidget(), f.mitschrift->txtMitschrift);

    f.txtText->setPlainText("KM");
    f.txtText->setFocus();
    // Tab moves focus out of the text box instead of inserting a tab character.
    QTest::keyClick(f.txtText, Qt::Key_Tab);
    EXPECT_EQ(f.txtText->toPlainText(), "KM");
    EXPECT_NE(f.focusWidget(), f.txtText);

    for (QCheckBox* alle : {f.kaesten->cbAB, f.kaesten->cbAZ, f.kaesten->cbAS})
        EXPECT_EQ(alle->accessibleName(), "Alle");
    // Each box is named by its character, signs also by their spoken name.
    const std::pair<QCheckBox*, const char*> namen[] = {
        {f.kaesten->cbB[10], "Buchstabe K"},   {f.kaesten->cbB[26], "Buchstabe Ä"},
        {f.kaesten->cbB[30], "CH"},            {f.kaesten->cbZ[4], "Ziffer 5"},
        {f.kaesten->cbZ[9], "Ziffer 0"},       {f.kaesten->cbS[5], "Zeichen /, Bruchstrich und Slash"},
        {f.kaesten->cbS[16], "Zeichen &, Wartezeichen"}, {f.kaesten->cbS[21], "Zeichen Irrung"}};
    // The accessible name read through QAccessible must match each given name exactly.
    for (const auto& [kasten, name] : namen)
        EXPECT_EQ(QAccessible::queryAccessibleInterface(kasten)->text(QAccessible::Name), QString::fromUtf8(name));
}

// A run of 50 groups wraps between groups: no line is wider than the box.
TEST_F(KochMitschrift, LangerVergleichUmbrochen) {
    frmKoch& f = Bereit("L01: KM", "50");
    // A fixed width, so fifty groups need several lines.
    f.resize(737, 700);
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    QTest::keyClicks(f.mitschrift->txtMitschrift, f.Gruppentext);
    QTest::keyClick(f.mitschrift->txtMitschrift, Qt::Key_Return);
    QApplication::processEvents();
    QTextEdit* v = f.mitschrift->txtVergleich;
    // Neither the document's ideal width nor a horizontal scroll range may exceed the viewport.
    EXPECT_LE(v->document()->idealWidth(), v->viewport()->width()) << v->toPlainText().toStdString();
    EXPECT_EQ(v->horizontalScrollBar()->maximum(), 0);
    const QStringList zeilen = v->toPlainText().split('\n');
    int gesendet = 0;
    for (const QString& z : zeilen) {
        if (!z.startsWith("Gesendet: ")) continue;
        ++gesendet;
        // Whole groups only.
        for (const QString& g : z.mid(10).split(' ', Qt::SkipEmptyParts)) EXPECT_EQ(g.size(), 5) << z.toStdString();
    }
    // However wide the window must be (the band panel sets its least width).
    EXPECT_GE(gesendet, 2);
}

// Without the tick the error count is asked as ever.
TEST_F(KochFenster, OhneMitschriftWirdGefragt) {
    frmKoch& f = Neu();
    AuswahlSetzen(f.cbKoch, "L01: KM");
    f.cbUZaktiv->setChecked(true);
    dialoge->eingaben = {QString("2")};
    f.cbAusgabe_Click();
    // Without the Mitschrift tick, the error count is asked through an input dialog, and no
    // per-character file is written.
    EXPECT_FALSE(f.mitschrift->Offen());
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    EXPECT_EQ(dialoge->gefragt[0].art, SkriptDialoge::Frage::Eingabe);
    EXPECT_FALSE(QFileInfo::exists(Pfad("Zeichen_Koch.csv")));
}

// Pictures of the windows for a look by eye: TASTOLIN_BILDER=<folder>.
TEST_F(KochFenster, Bildschirmfotos) {
    const QString ziel = qEnvironmentVariable("TASTOLIN_BILDER");
    // Skipped unless the variable names a folder for the pictures.
    if (ziel.isEmpty()) GTEST_SKIP() << "TASTOLIN_BILDER not set";
    frmKoch& f = Neu();
    AuswahlSetzen(f.cbKoch, "L05: KMURE S");
    f.txtText->setPlainText("VVVV* KMURE SSKEM RRUKE  +   ");
    f.lblBpM->setText("58");
    f.lblGZei->setText("1250");
    f.show();
    QApplication::processEvents();
    EXPECT_TRUE(f.grab().save(ziel + "/frmKoch.png"));
    f.cbAusgabe->setText("&Ausgabe Stopp");
    // Shows the running state of the output button for the second picture.
    KnopfLaeuft(f.cbAusgabe, true);
    QApplication::processEvents();
    EXPECT_TRUE(f.grab().save(ziel + "/frmKoch_laeuft.png"));

    ASSERT_TRUE(TextdateiSchreiben(
        Pfad("Statistik_Koch.txt"),
        StatistikKopf() + QStringList{" 05.12.2026| 11:22:12|   00:12:30|    350|       2,53|     50|       20|     3|  6,0|    L05|"}));
    f.btStatistik_Click();
    frmSKoch* s = Fensterverzeichnis::Offen<frmSKoch>();
    ASSERT_NE(s, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(s->grab().save(ziel + "/frmSKoch.png"));
    s->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
