#include <QApplication>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTest>
#include <QValidator>
#include <cmath>
#include <gtest/gtest.h>
#include <deque>
#include <map>

#include "kern/Uhr.h"
#include "KochUmgebung.h"
#include "kern/Dateien.h"
#include "trainer/Statistik.h"
#include "trainer/Statistikdiagramme.h"
#include "uebung/Zeichenstatistik.h"
#include "trainer/Zeichenstatistikdatei.h"
#include "uebung/Drill.h"
#include "varspeed/frmVarSpeed.h"

using namespace tastolin;
using test::Ohne;

namespace {

// The image the window's engine gives for a text at a speed and rate.
std::vector<std::uint8_t> Bild(const QString& text, int zpm, int rate, int frequenz = 700) {
    Morsegenerator g(Variante::Einzelzeichen);
    g.Abtastrate = rate;
    Aenderungsmarken m;
    std::u32string t = text.toStdU32String();
    EXPECT_EQ(g.TonAktualisieren(m, zpm, frequenz, t), Renderergebnis::Gerendert);
    return g.WavBild;
}

class VarSpeedFenster : public test::KochUmgebung {
protected:
    void TearDown() override {
        fenster.reset();
        KochUmgebung::TearDown();
    }
    frmVarSpeed& Neu() {
        fenster = std::make_unique<frmVarSpeed>();
        return *fenster;
    }
    // A window drilling the given lesson at 60 Zpm and 8000 Sps.
    frmVarSpeed& Uebung(const QString& lektion = "L01: KM", int zpm = 60) {
        frmVarSpeed& f = Neu();
        f.opx[0]->setChecked(true);  // the normal pause: the ticks these tests count
        AuswahlSetzen(f.cbKoch, lektion);
        f.regler->hsbSpeed->setValue(zpm);
        f.regler->hsbSPps->setValue(1);
        return f;
    }
    // Starts the drill; from then on the test gives the ticks.
    void Starten(frmVarSpeed& f) {
        f.cbStart_Click();
        ASSERT_TRUE(f.Timer1->isActive());
        f.Timer1->stop();
    }
    // One tick, with the answer typed before it.
    void Takt(frmVarSpeed& f, const QString& antwort) {
        f.txtHoertext->setText(antwort);
        f.Timer1_Timer();
    }
    void Richtig(frmVarSpeed& f) { Takt(f, f.txtAusgabe->text()); }
    void Falsch(frmVarSpeed& f) { Takt(f, f.txtAusgabe->text() == "K" ? "M" : "K"); }

    int Angekreuzt(const frmVarSpeed& f) const {
        int n = 0;
        for (auto g : {Kastengruppe::Buchstaben, Kastengruppe::Ziffern, Kastengruppe::Satzzeichen})
            for (int i = 0; i < Zeichenkaesten::Anzahl(g); ++i) n += f.kaesten->Kasten(g, i)->isChecked();
        return n;
    }
    QStringList Datei(const QString& name) const { return TextdateiLesen(Pfad(name)).value_or(QStringList{}); }
    QByteArray Roh(const QString& name) const {
        QFile f(Pfad(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Einzelzeichen.ini with the given lines changed from a neutral file.
    void Ini(const std::map<int, QString>& zeilen) {
        QStringList z;
        for (int i = 1; i <= 82; ++i) z << " 0";
        z[0] = "benutzerdefiniert";
        z[65] = " 700";
        z[66] = " 80";
        z[67] = " 2";
        z[69] = "3";
        z[70] = "min";
        z[73] = "True";
        for (int i = 74; i < 79; ++i) z[i] = "False";
        for (const auto& [n, t] : zeilen) z[n - 1] = t;
        ASSERT_TRUE(TextdateiSchreiben(Pfad("Einzelzeichen.ini"), z));
    }
    // A voice sample of the given length at 22050 Hz, 16 bit mono.
    void Probe(const QString& name, int ms) {
        QDir().mkpath(Pfad("sounds"));
        std::vector<std::uint8_t> b(44 + static_cast<std::size_t>(ms) * 44100 / 1000, 0);
        WavKopfSchreiben(b.data(), b.size(), 22050);
        QFile f(Pfad("sounds/" + name + ".wav"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<qint64>(b.size()));
    }

    std::unique_ptr<frmVarSpeed> fenster;
};

}  // namespace

// ---- Window and character choice ----

TEST_F(VarSpeedFenster, LektionKreuztIhreZeichenAn) {
    frmVarSpeed& f = Neu();
    EXPECT_EQ(f.windowTitle(), "Morseübungen - Einzelzeichen");
    AuswahlSetzen(f.cbKoch, "L02: KMU");
    EXPECT_EQ(Angekreuzt(f), 3);
    for (int i : {10, 12, 20}) EXPECT_TRUE(f.kaesten->cbB[i]->isChecked()) << i;

    AuswahlSetzen(f.cbKoch, "L05: KMURE S");
    EXPECT_EQ(f.kaesten->Vorrat(), "EKMRSU");
    f.kaesten->cbB[0]->setChecked(true);  // "A"
    EXPECT_EQ(f.cbKoch->currentText(), "benutzerdefiniert");
    EXPECT_EQ(Angekreuzt(f), 7);

    AuswahlSetzen(f.cbKoch, "L40: KMURE SNAPT LWI.J Z=FOY ,VG5/ Q92H3 8B?47 C1D60 X");
    EXPECT_EQ(Angekreuzt(f), 41);
    EXPECT_EQ(f.kaesten->Vorrat().size(), 41);

    // Picking "benutzerdefiniert" from the list unticks everything, also
    // when it is shown already.
    f.kaesten->cbS[2]->setChecked(true);  // ":"
    EXPECT_EQ(f.cbKoch->currentText(), "benutzerdefiniert");
    EXPECT_EQ(Angekreuzt(f), 42);
    emit f.cbKoch->activated(0);
    EXPECT_EQ(Angekreuzt(f), 0);
}

TEST_F(VarSpeedFenster, AlleKaestenEinerReihe) {
    frmVarSpeed& f = Neu();
    EXPECT_EQ(f.kaesten->cbAB->text(), "Alle");
    EXPECT_EQ(f.kaesten->cbAS->toolTip(), "alle Verkehrs- und Satzzeichen");
    AuswahlSetzen(f.cbKoch, "L10: KMURE SNAPT");
    f.kaesten->cbAZ->setChecked(true);
    EXPECT_EQ(f.cbKoch->currentText(), "benutzerdefiniert");
    EXPECT_EQ(Angekreuzt(f), 10);
    EXPECT_EQ(f.kaesten->Vorrat(), "1234567890");
    f.kaesten->cbAZ->setChecked(false);
    EXPECT_EQ(Angekreuzt(f), 0);
    f.kaesten->cbAS->setChecked(true);
    EXPECT_EQ(Angekreuzt(f), 22);
}

TEST_F(VarSpeedFenster, DauerEinheitUndSichtbarkeit) {
    frmVarSpeed& f = Neu();
    EXPECT_FALSE(f.cbDauer->isEnabled());
    EXPECT_FALSE(f.cbGM->isEnabled());
    f.cbDauer1->setChecked(true);
    EXPECT_TRUE(f.cbDauer->isEnabled());
    EXPECT_TRUE(f.cbGM->isEnabled());
    f.cbDauer1->setChecked(false);
    EXPECT_FALSE(f.cbGM->isEnabled());

    AuswahlSetzen(f.cbGM, "Gr");
    EXPECT_TRUE(f.cb5er->isChecked());
    AuswahlSetzen(f.cbGM, "min");
    EXPECT_FALSE(f.cb5er->isChecked());
    f.cb5er->setChecked(true);
    f.cbGM->setEditText("Stunden");  // any other text leaves the box
    EXPECT_TRUE(f.cb5er->isChecked());

    f.cbSichtbar->setChecked(true);
    EXPECT_TRUE(f.txtAusgabe->isVisibleTo(&f));
    EXPECT_EQ(f.txtHoertext->x(), 6360 / 15);
    f.cbSichtbar->setChecked(false);
    EXPECT_FALSE(f.txtAusgabe->isVisibleTo(&f));
    EXPECT_EQ(f.txtHoertext->x(), 3240 / 15);
}

TEST_F(VarSpeedFenster, TempoUndAbtastrate) {
    frmVarSpeed& f = Neu();
    auto* r = f.regler;
    EXPECT_EQ(r->hsbSpeed->maximum(), 150);
    EXPECT_EQ(r->hsbSPps->maximum(), 4);
    r->hsbSpeed->setValue(79);
    EXPECT_EQ(r->txtSPps->text(), "8000 Sps");
    EXPECT_EQ(f.Zpm(), 79);
    r->hsbSpeed->setValue(80);
    EXPECT_EQ(r->txtSPps->text(), "11025 Sps");
    r->hsbSpeed->setValue(150);
    EXPECT_EQ(r->txtSPps->text(), "22050 Sps");
    EXPECT_EQ(r->lblWpM->text(), "150 Zpm");
    r->hsbSPps->setValue(4);  // by hand
    EXPECT_EQ(r->txtSPps->text(), "44100 Sps");
    EXPECT_EQ(f.Generator().Abtastrate, 44100);
    r->hsbSpeed->setValue(140);
    EXPECT_EQ(f.Generator().Abtastrate, 22050);
    EXPECT_TRUE(r->hsbBAbstand->isHidden());
    EXPECT_TRUE(r->hsbSpell->isHidden());
}

// ---- The drill ----

TEST_F(VarSpeedFenster, StartSpieltVorspannUndStelltDenTakt) {
    frmVarSpeed& f = Uebung();
    f.Timer1->stop();
    f.cbStart_Click();
    EXPECT_TRUE(f.Timer1->isActive());
    f.Timer1->stop();
    EXPECT_EQ(f.Timer1->interval(), 294);
    EXPECT_EQ(Ohne(f.cbStart->text()), "Stop");
    EXPECT_TRUE(f.btVorlesen->isHidden());
    EXPECT_EQ(f.lblGesamt->text(), "0");
    EXPECT_EQ(f.focusWidget(), f.txtHoertext);
    // The preamble with its trailing blanks, at the current speed even on
    // the first start.
    ASSERT_EQ(klang->bilder.size(), 1u);
    EXPECT_EQ(klang->bilder[0], Bild("VVVV *     ", 60, 8000));
    EXPECT_TRUE(f.txtAusgabe->text().isEmpty());

    // The first character follows at the first tick.
    f.Timer1_Timer();
    ASSERT_EQ(klang->bilder.size(), 2u);
    const QString z = f.txtAusgabe->text();
    ASSERT_TRUE(z == "K" || z == "M");
    EXPECT_EQ(klang->bilder[1], Bild(z, 60, 8000));
    EXPECT_TRUE(f.ZeichenGegeben());
    EXPECT_EQ(f.GegebeneZeichen(), z);
}

TEST_F(VarSpeedFenster, FuenffachePauseBei60) {
    frmVarSpeed& f = Uebung();
    f.opx[3]->setChecked(true);
    EXPECT_EQ(f.Vielfaches(), 5);
    EXPECT_EQ(f.opx[3]->text().remove('&'), "fünffache Normpause");
    Starten(f);
    EXPECT_EQ(f.Timer1->interval(), 1471);
}

TEST_F(VarSpeedFenster, RichtigeAntwortenHebenDasTempo) {
    frmVarSpeed& f = Uebung();
    Starten(f);
    f.Timer1_Timer();
    for (int i = 0; i < 3; ++i) Richtig(f);
    EXPECT_EQ(f.Zpm(), 63);
    EXPECT_EQ(f.regler->hsbSpeed->value(), 63);
    EXPECT_EQ(f.regler->lblWpM->text(), "63 Zpm");
    // Count and percentage describe the same, judged characters.
    EXPECT_EQ(f.lblRichtige->text(), "3");
    EXPECT_EQ(f.lblGesamt->text(), "3");
    EXPECT_EQ(f.lblResult->text(), "100");
    // The interval of a tick comes from the speed before its answer.
    EXPECT_EQ(f.Timer1->interval(), IntervallMs(PausenlaengeMs(1, 62)));
    // The character given last sounds at the new speed.
    EXPECT_EQ(klang->bilder.back(), Bild(f.txtAusgabe->text(), 63, 8000));

    Falsch(f);
    EXPECT_EQ(f.Zpm(), 62);
    EXPECT_EQ(f.lblResult->text(), "75");
    Takt(f, "");  // no answer counts as wrong
    EXPECT_EQ(f.Zpm(), 61);
    EXPECT_EQ(f.lblRichtige->text(), "3");
    EXPECT_EQ(f.lblGesamt->text(), "5");
    EXPECT_EQ(f.lblResult->text(), "60");
    EXPECT_TRUE(f.txtHoertext->text().isEmpty());
    EXPECT_EQ(f.focusWidget(), f.txtHoertext);
}

TEST_F(VarSpeedFenster, KonstantesTempo) {
    frmVarSpeed& f = Uebung();
    f.cbZpmConst->setChecked(true);
    Starten(f);
    f.Timer1_Timer();
    Richtig(f);
    Richtig(f);
    Falsch(f);
    EXPECT_EQ(f.Zpm(), 60);
    EXPECT_EQ(f.regler->hsbSpeed->value(), 60);
    EXPECT_EQ(f.lblRichtige->text(), "2");
    EXPECT_EQ(f.lblResult->text(), "66,7");
}

TEST_F(VarSpeedFenster, TempoBleibtInDenGrenzen) {
    const struct {
        int start;
        bool richtig;
        int ende;
    } tabelle[] = {{148, true, 150}, {150, true, 150}, {27, false, 25}, {25, false, 25}};
    for (const auto& z : tabelle) {
        frmVarSpeed& f = Uebung("L01: KM", z.start);
        Starten(f);
        f.Timer1_Timer();
        for (int i = 0; i < 4; ++i) z.richtig ? Richtig(f) : Falsch(f);
        EXPECT_EQ(f.Zpm(), z.ende) << z.start;
        EXPECT_EQ(f.regler->hsbSpeed->value(), z.ende) << z.start;
    }
}

TEST_F(VarSpeedFenster, AntwortGrossUndNurEinZeichen) {
    frmVarSpeed& f = Uebung("L01: KM");
    f.kaesten->cbB[12]->setChecked(false);  // only "K" left
    QTest::keyClicks(f.txtHoertext, "km");
    EXPECT_EQ(f.txtHoertext->text(), "K");
    f.txtHoertext->clear();
    QTest::keyClicks(f.txtHoertext, "k");
    EXPECT_EQ(f.txtHoertext->text(), "K");
    EXPECT_EQ(f.txtHoertext->cursorPosition(), 1);

    Starten(f);
    f.Timer1_Timer();
    ASSERT_EQ(f.txtAusgabe->text(), "K");
    QTest::keyClicks(f.txtHoertext, "k");
    f.Timer1_Timer();
    EXPECT_EQ(f.Richtige(), 1);
    EXPECT_EQ(f.Zpm(), 61);
}

TEST_F(VarSpeedFenster, GruppenpauseNachDemVierten) {
    frmVarSpeed& f = Uebung();
    f.cb5er->setChecked(true);
    Starten(f);
    f.Timer1_Timer();
    f.cbZpmConst->setChecked(true);
    std::vector<int> intervalle;
    for (int i = 0; i < 14; ++i) {
        Richtig(f);
        intervalle.push_back(f.Timer1->interval());
    }
    const int k = 294, g = 686;
    // The group position starts at 1: the long gap is set with the fourth
    // answer, then with every fifth.
    EXPECT_EQ(intervalle, (std::vector<int>{k, k, k, g, k, k, k, k, g, k, k, k, k, g}));
    EXPECT_EQ(f.GegebeneZeichen().size(), 15 + 3);
    EXPECT_EQ(f.GegebeneZeichen().at(5), ' ');

    f.cb5er->setChecked(false);
    for (int i = 0; i < 5; ++i) {
        Richtig(f);
        EXPECT_EQ(f.Timer1->interval(), k);
    }
}

TEST_F(VarSpeedFenster, GruppenzahlBeendetDieUebung) {
    frmVarSpeed& f = Uebung();
    f.cbDauer1->setChecked(true);
    AuswahlSetzen(f.cbGM, "Gr");
    AuswahlSetzen(f.cbDauer, "3");
    Starten(f);
    EXPECT_EQ(f.lblEndgruppen->text(), "3");
    int takte = 0;
    while (f.Uebt() && takte < 100) {
        ++takte;
        Richtig(f);
    }
    EXPECT_EQ(takte, 15);
    // The tick that completes the third group judges and ends: no character
    // is given that nobody would judge.
    EXPECT_EQ(f.GegebeneZeichen().size(), 14 + 2);
    EXPECT_EQ(Ohne(f.cbStart->text()), "Start");
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_FALSE(f.btVorlesen->isHidden());
    EXPECT_EQ(Ohne(f.btVorlesen->text()), "Zeichen vorlesen");
    // The closing sign sounds last; the results stay.
    EXPECT_EQ(klang->bilder.back(), Bild("     +", 74, 8000));
    EXPECT_EQ(f.lblGesamt->text(), "14");
    EXPECT_EQ(f.lblRichtige->text(), "14");
    EXPECT_FALSE(f.lblZpM->text().isEmpty());
    EXPECT_TRUE(f.txtAusgabe->text().isEmpty());
}

TEST_F(VarSpeedFenster, MinutenBeendenDieUebung) {
    frmVarSpeed& f = Uebung();
    f.cbDauer1->setChecked(true);
    AuswahlSetzen(f.cbDauer, "2");
    Starten(f);
    EXPECT_EQ(f.lblEndgruppen->text(), "2");
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(f.lblStartzeit->text()).hasMatch())
        << f.lblStartzeit->text().toStdString();
    f.Timer1_Timer();
    uhrMs += 60000;
    Richtig(f);
    EXPECT_TRUE(f.Uebt());
    uhrMs += 61000;
    Richtig(f);
    EXPECT_FALSE(f.Uebt());
    EXPECT_EQ(Ohne(f.cbStart->text()), "Start");
}

TEST_F(VarSpeedFenster, StoppZeigtEffektivesTempo) {
    frmVarSpeed& f = Uebung();
    Starten(f);
    uhrMs += 60000;
    f.cbStart_Click();
    EXPECT_FALSE(f.Uebt());
    EXPECT_EQ(f.lblZpM->text(), "3");  // (1 + 2) characters in one minute
    EXPECT_EQ(f.lblGesamt->text(), "0");
    EXPECT_FALSE(f.ZeichenGegeben());
    EXPECT_FALSE(f.btVorlesen->isHidden());
}

TEST_F(VarSpeedFenster, StoppInDerErstenSekunde) {
    UhrSetzen([] { return 5000.0; });  // no time passes
    frmVarSpeed& f = Uebung();
    f.cbStart_Click();
    f.Timer1_Timer();
    f.cbStart_Click();
    EXPECT_FALSE(f.Uebt());
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_EQ(Ohne(f.cbStart->text()), "Start");
    EXPECT_TRUE(f.lblZpM->text().isEmpty());
    EXPECT_FALSE(f.btVorlesen->isHidden());
    EXPECT_TRUE(dialoge->gefragt.empty());
}

TEST_F(VarSpeedFenster, OhneZeichenEineMeldung) {
    frmVarSpeed& f = Neu();
    Starten(f);
    f.Timer1_Timer();  // draws nothing
    EXPECT_TRUE(f.txtAusgabe->text().isEmpty());
    f.Timer1_Timer();
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    EXPECT_EQ(dialoge->gefragt[0].text, "Bitte mindestens ein Zeichen zum Üben auswählen!");
    EXPECT_EQ(Ohne(f.cbStart->text()), "Start");
    EXPECT_FALSE(f.Uebt());
    EXPECT_FALSE(f.ZeichenGegeben());
    EXPECT_FALSE(f.btVorlesen->isHidden());
    f.Timer1_Timer();
    EXPECT_EQ(dialoge->gefragt.size(), 1u);
    EXPECT_EQ(klang->bilder.size(), 1u);  // the preamble only
    EXPECT_TRUE(f.GegebeneZeichen().isEmpty());
}

// A tick that comes due while the character still sounds waits for it;
// a key typed meanwhile is in the box when the tick judges.
TEST_F(VarSpeedFenster, TaktWartetAufDasZeichenUndNimmtDieGetippteAntwort) {
    frmVarSpeed& f = Uebung();
    Starten(f);
    f.Timer1_Timer();
    const QString z = f.txtAusgabe->text();
    klang->klingt = true;
    f.Timer1_Timer();
    EXPECT_EQ(f.GegebeneZeichen().size(), 1);
    QTest::keyClick(f.txtHoertext, z.toLower().at(0).toLatin1());
    EXPECT_EQ(f.txtHoertext->text(), z);
    QTest::qWait(30);
    EXPECT_EQ(f.GegebeneZeichen().size(), 1) << "kein Takt, solange das Zeichen klingt";
    klang->klingt = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.GegebeneZeichen().size() == 2; }, 2000));
    EXPECT_EQ(f.lblRichtige->text(), "1");
    EXPECT_EQ(f.lblGesamt->text(), "1");
    EXPECT_EQ(f.Zpm(), 61);
}

// Stop acts at once, while a character sounds: that character ends, the
// closing sign follows, and the held tick never comes.
TEST_F(VarSpeedFenster, StoppWaehrendEinZeichenKlingt) {
    frmVarSpeed& f = Uebung();
    Starten(f);
    f.Timer1_Timer();
    Richtig(f);
    klang->klingt = true;
    f.Timer1_Timer();  // held: the character still sounds
    const int abbrueche = klang->abbrueche;
    QTest::mouseClick(f.cbStart, Qt::LeftButton);
    EXPECT_FALSE(f.Uebt());
    EXPECT_FALSE(f.ZeichenGegeben());
    EXPECT_GT(klang->abbrueche, abbrueche);
    ASSERT_EQ(klang->bilder.size(), 4u);  // preamble, two characters, closing sign
    EXPECT_EQ(klang->bilder.back(), Bild("     +", 61, 8000));
    klang->klingt = false;
    QTest::qWait(30);
    EXPECT_EQ(klang->bilder.size(), 4u);
    EXPECT_EQ(f.GegebeneZeichen().size(), 2);
}

TEST_F(VarSpeedFenster, DauerNurAlsGanzeZahl) {
    frmVarSpeed& f = Uebung();
    const QValidator* v = f.cbDauer->validator();
    ASSERT_NE(v, nullptr);
    for (QString t : {"2,5", "abc", "-1", "0", "1.5"}) {
        int pos = 0;
        EXPECT_EQ(v->validate(t, pos), QValidator::Invalid) << t.toStdString();
    }
    for (QString t : {"1", "12", "100", "9999"}) {
        int pos = 0;
        EXPECT_EQ(v->validate(t, pos), QValidator::Acceptable) << t.toStdString();
    }
    AuswahlSetzen(f.cbDauer, "4");
    QString leer;
    v->fixup(leer);
    EXPECT_EQ(leer, "4");  // a box left empty returns to the last number

    // Text put in by other means: the last whole number is the limit.
    f.cbDauer1->setChecked(true);
    AuswahlSetzen(f.cbGM, "Gr");
    f.cbDauer->setEditText("zwei");
    EXPECT_EQ(f.Dauer(), 4);
    Starten(f);
    EXPECT_EQ(f.cbDauer->currentText(), "4");
    EXPECT_EQ(f.lblEndgruppen->text(), "4");
    int takte = 0;
    while (f.Uebt() && takte < 100) {
        ++takte;
        Richtig(f);
    }
    EXPECT_EQ(takte, 20);
}

TEST_F(VarSpeedFenster, KlicksLassenDenFokusImAntwortfeld) {
    frmVarSpeed& f = Uebung();
    f.show();
    Starten(f);
    f.Timer1_Timer();
    ASSERT_EQ(f.focusWidget(), f.txtHoertext);
    // On the box itself (the widget may be wider than box and text).
    QTest::mouseClick(f.cb5er, Qt::LeftButton, {}, QPoint(6, f.cb5er->height() / 2));
    QTest::mouseClick(f.kaesten->cbB[0], Qt::LeftButton);
    QTest::mouseClick(f.regler->hsbSpeed, Qt::LeftButton);
    EXPECT_TRUE(f.cb5er->isChecked());
    EXPECT_TRUE(f.kaesten->cbB[0]->isChecked());
    EXPECT_EQ(f.focusWidget(), f.txtHoertext);
    f.Timer1->stop();
}

TEST_F(VarSpeedFenster, VorlesenNurAusserhalbDerUebung) {
    frmVarSpeed& f = Uebung();
    Starten(f);
    f.Timer1_Timer();
    f.btVorlesen_Click();  // hidden, and a drill runs: nothing happens
    EXPECT_TRUE(klang->dateien.isEmpty());
    EXPECT_EQ(Ohne(f.btVorlesen->text()), "Zeichen vorlesen");
}

TEST_F(VarSpeedFenster, SiebenZeichenVorlesen) {
    Probe("K", 400);
    Probe("M", 600);
    frmVarSpeed& f = Uebung();
    Starten(f);
    for (int i = 0; i < 7; ++i) Richtig(f);
    f.cbStart_Click();
    ASSERT_EQ(f.GegebeneZeichen().size(), 8);
    ASSERT_EQ(f.GegebeneZeichen().at(5), ' ');

    bool startVersteckt = true;
    nachPause = [&](std::size_t) { startVersteckt = startVersteckt && f.cbStart->isHidden(); };
    f.btVorlesen_Click();
    QString gelesen;
    std::vector<int> erwartet;
    for (const QString& p : klang->dateien) gelesen += QFileInfo(p).completeBaseName();
    for (QChar c : f.GegebeneZeichen())
        erwartet.push_back(c == ' ' ? kGruppenpauseMs : c == 'K' ? 400 : 600);
    EXPECT_EQ(gelesen, QString(f.GegebeneZeichen()).remove(' '));
    EXPECT_EQ(klang->dateien.at(0), Pfad("sounds/" + f.GegebeneZeichen().left(1) + ".wav"));
    // Five, the long pause, two; nothing more after the last.
    EXPECT_EQ(pausen, erwartet);
    EXPECT_TRUE(startVersteckt);
    EXPECT_FALSE(f.cbStart->isHidden());
    EXPECT_EQ(Ohne(f.btVorlesen->text()), "Zeichen vorlesen");
    EXPECT_FALSE(f.cbVorlesenBeenden->isChecked());
}

TEST_F(VarSpeedFenster, VorlesenStoppen) {
    frmVarSpeed& f = Neu();
    for (QChar c : QStringLiteral("1234567")) f.Drill().Geben(c);
    f.Drill().Abbrechen();
    ASSERT_EQ(f.GegebeneZeichen(), "12345 67");
    nachPause = [&](std::size_t n) {
        if (n == 2) {
            EXPECT_EQ(Ohne(f.btVorlesen->text()), "Vorlesen stoppen");
            f.btVorlesen_Click();
            EXPECT_FALSE(f.cbStart->isHidden());
        }
    };
    f.btVorlesen_Click();
    ASSERT_EQ(klang->dateien.size(), 2);
    EXPECT_TRUE(klang->dateien[1].endsWith("/sounds/2.wav"));  // German digits
    EXPECT_FALSE(f.cbVorlesenBeenden->isChecked());
    EXPECT_EQ(Ohne(f.btVorlesen->text()), "Zeichen vorlesen");
}

// ---- Settings ----

TEST_F(VarSpeedFenster, ErsterStartOhneEinstellungen) {
    frmVarSpeed& f = Neu();
    EXPECT_EQ(f.regler->hsbSpeed->value(), 100);
    EXPECT_EQ(f.regler->lblWpM->text(), "100 Zpm");
    EXPECT_EQ(f.regler->txtSPps->text(), "22050 Sps");
    EXPECT_EQ(f.cbKoch->currentText(), "benutzerdefiniert");
    EXPECT_EQ(f.cbDauer->currentText(), "3");
    EXPECT_EQ(f.cbGM->currentText(), "min");
    // A beginner's pause: time to answer after each character.
    EXPECT_EQ(f.Vielfaches(), 9);
    EXPECT_FALSE(f.Timer1->isActive());
    f.close();
    EXPECT_EQ(Datei("Einzelzeichen.ini").size(), 82);
    EXPECT_EQ(f.Einstellungen().Zeilen(), 82);
}

TEST_F(VarSpeedFenster, EinstellungenHinUndZurueck) {
    {
        frmVarSpeed& f = Neu();
        AuswahlSetzen(f.cbKoch, "L02: KMU");
        f.kaesten->cbS[21]->setChecked(true);
        f.kaesten->cbAZ->setChecked(true);
        f.regler->hsbFreq->setValue(900);
        f.regler->hsbSpeed->setValue(60);
        f.regler->hsbSPps->setValue(4);
        f.cbDauer1->setChecked(true);
        AuswahlSetzen(f.cbDauer, "12");
        AuswahlSetzen(f.cbGM, "Gr");
        f.cb5er->setChecked(false);
        f.cbZpmConst->setChecked(true);
        f.opx[3]->setChecked(true);
        f.cbSichtbar->setChecked(true);
        f.close();
    }
    const QStringList z = Datei("Einzelzeichen.ini");
    ASSERT_EQ(z.size(), 82);
    EXPECT_EQ(z[0], "benutzerdefiniert");
    EXPECT_EQ(z[1], " 0");
    EXPECT_EQ(z[11], " 1");  // K
    EXPECT_EQ(z[32], " 1");  // "1"
    EXPECT_EQ(z[63], " 1");  // the error sign
    EXPECT_EQ(z[64], " 1");
    EXPECT_EQ(z[65], " 900");
    EXPECT_EQ(z[66], " 60");
    EXPECT_EQ(z[67], " 4");
    EXPECT_EQ(z[68], " 1");
    EXPECT_EQ(z[69], "12");
    EXPECT_EQ(z[70], "Gr");
    EXPECT_EQ(z[71], " 1");
    EXPECT_EQ(z[72], " 0");
    EXPECT_EQ(z.mid(73, 6), (QStringList{"False", "False", "False", "True", "False", "False"}));
    EXPECT_EQ(z.mid(79), (QStringList{" 0", " 1", " 0"}));
    EXPECT_TRUE(Roh("Einzelzeichen.ini").endsWith(" 0\r\n 1\r\n 0\r\n"));

    frmVarSpeed& g = Neu();
    EXPECT_EQ(g.cbKoch->currentText(), "benutzerdefiniert");
    EXPECT_EQ(Angekreuzt(g), 3 + 1 + 10);
    EXPECT_TRUE(g.kaesten->cbS[21]->isChecked());
    EXPECT_TRUE(g.kaesten->cbAZ->isChecked());
    EXPECT_EQ(g.regler->lblFreq->text(), "900 Hz");
    EXPECT_EQ(g.regler->hsbSpeed->value(), 60);
    EXPECT_EQ(g.regler->txtSPps->text(), "44100 Sps");  // the stored rate wins over the speed's
    EXPECT_EQ(g.Generator().Abtastrate, 44100);
    EXPECT_TRUE(g.cbDauer1->isChecked());
    EXPECT_TRUE(g.cbGM->isEnabled());
    EXPECT_EQ(g.cbDauer->currentText(), "12");
    EXPECT_EQ(g.cbGM->currentText(), "Gr");
    EXPECT_FALSE(g.cb5er->isChecked());
    EXPECT_TRUE(g.cbZpmConst->isChecked());
    EXPECT_EQ(g.Vielfaches(), 5);
    EXPECT_TRUE(g.txtAusgabe->isVisibleTo(&g));
}

TEST_F(VarSpeedFenster, GespeicherteLektionLaedtAlsLektion) {
    const std::map<int, QString> lektion = {{1, "L05: KMURE S"}, {12, " 1"}, {14, " 1"}, {22, " 1"},
                                            {19, " 1"},          {6, " 1"},  {20, " 1"}};
    Ini(lektion);
    {
        frmVarSpeed& f = Neu();
        EXPECT_EQ(f.cbKoch->currentText(), "L05: KMURE S");
        EXPECT_EQ(f.kaesten->Vorrat(), "EKMRSU");
    }
    auto mehr = lektion;
    mehr[2] = " 1";  // "A" as well
    Ini(mehr);
    frmVarSpeed& f = Neu();
    EXPECT_EQ(f.cbKoch->currentText(), "benutzerdefiniert");
    EXPECT_EQ(f.kaesten->Vorrat(), "AEKMRSU");
}

TEST_F(VarSpeedFenster, GespeicherteEinheitUnd5erKasten) {
    Ini({{71, "Gr"}, {73, " 0"}});
    frmVarSpeed& f = Neu();
    EXPECT_EQ(f.cbGM->currentText(), "Gr");
    EXPECT_FALSE(f.cb5er->isChecked());  // its own line comes later
}

TEST_F(VarSpeedFenster, GespeicherteDauerKeineZahl) {
    Ini({{70, "drei"}, {67, " 40"}, {82, " 1"}});
    frmVarSpeed& f = Neu();
    EXPECT_EQ(f.cbDauer->currentText(), "3");
    EXPECT_EQ(f.regler->hsbSpeed->value(), 40);  // later lines still apply
    EXPECT_TRUE(f.kaesten->cbAS->isChecked());
    EXPECT_EQ(Angekreuzt(f), 22);
    f.cbDauer->setEditText("");  // left unfinished when the window closes
    f.close();
    EXPECT_EQ(Datei("Einzelzeichen.ini").at(69), "3");
}

TEST_F(VarSpeedFenster, RueckfallBeiKurzerDatei) {
    ASSERT_TRUE(TextdateiSchreiben(Pfad("Einzelzeichen.ini"), {"L01: KM", " 1"}));
    frmVarSpeed& f = Neu();
    EXPECT_TRUE(f.kaesten->cbB[0]->isChecked());  // lines read before the gap stay
    EXPECT_EQ(f.cbKoch->currentText(), "benutzerdefiniert");
    EXPECT_EQ(f.regler->hsbSpeed->value(), 100);
    EXPECT_EQ(f.regler->lblWpM->text(), "100 Zpm");
    EXPECT_EQ(f.regler->txtSPps->text(), "22050 Sps");
}

TEST_F(VarSpeedFenster, SchliessenWaehrendDerUebung) {
    frmVarSpeed& f = Uebung();
    f.show();
    Starten(f);
    f.Timer1->start();
    klang->nachBild = [&](std::size_t n) {
        if (n == 3) f.close();
    };
    f.Timer1_Timer();
    f.Timer1_Timer();
    EXPECT_TRUE(f.isHidden());
    EXPECT_FALSE(f.Uebt());
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_EQ(klang->bilder.size(), 3u);  // no closing sign from a closed window
    EXPECT_EQ(Datei("Einzelzeichen.ini").size(), 82);
    f.Timer1_Timer();
    EXPECT_EQ(klang->bilder.size(), 3u);
}

// A picture of the window for a look by eye: TASTOLIN_BILDER=<folder>.
TEST_F(VarSpeedFenster, Bildschirmfoto) {
    const QString ziel = qEnvironmentVariable("TASTOLIN_BILDER");
    if (ziel.isEmpty()) GTEST_SKIP() << "TASTOLIN_BILDER not set";
    frmVarSpeed& f = Uebung("L05: KMURE S", 60);
    f.cbSichtbar->setChecked(true);
    f.cbDauer1->setChecked(true);
    f.show();
    Starten(f);
    for (int i = 0; i < 7; ++i) Richtig(f);
    f.txtHoertext->setText("K");
    QApplication::processEvents();
    EXPECT_TRUE(f.grab().save(ziel + "/frmVarSpeed_uebt.png"));
    f.cbStart_Click();
    QApplication::processEvents();
    EXPECT_TRUE(f.grab().save(ziel + "/frmVarSpeed.png"));
}

// Each judged answer goes into the per-character file when the drill stops:
// right, taken for another character, missed, and the time from the
// character to the first key of its answer.
TEST_F(VarSpeedFenster, ZeichenstatistikDerAntworten) {
    frmVarSpeed& f = Uebung();
    f.show();
    Starten(f);
    f.Timer1_Timer();
    // The time counts from the end of the character's tone. The recording
    // service has played the image at once: its tone ended as long before
    // now as the image's silence after the tone lasts.
    const auto nachlauf = [&] {
        const auto& b = klang->bilder.back();
        std::size_t ende = b.size();
        while (ende > 46 && b[ende - 1] == 0 && b[ende - 2] == 0) ende -= 2;
        const std::uint32_t rate = b[24] | b[25] << 8 | b[26] << 16 | b[27] << 24;
        return static_cast<std::int64_t>(std::llround((b.size() - ende) / 2 * 1000.0 / rate));
    };
    std::vector<std::int64_t> zeiten;
    const auto antworte = [&](std::int64_t ms, bool richtig) {
        zeiten.push_back(ms + nachlauf());
        uhrMs += ms;
        const QString z = f.txtAusgabe->text();
        const QString a = richtig ? z : (z == "K" ? "M" : "K");
        QTest::keyClick(f.txtHoertext, a.toLower().at(0).toLatin1());
        f.Timer1_Timer();
        return std::pair{z.toUcs4().value(0), a.toUcs4().value(0)};
    };
    const auto [erstes, e1] = antworte(400, true);
    const auto [zweites, als] = antworte(700, false);
    const char32_t drittes = f.txtAusgabe->text().toUcs4().value(0);
    f.Timer1_Timer();  // no answer
    EXPECT_FALSE(QFileInfo::exists(Pfad(kZeichenEinzelzeichen)));
    f.cbStart_Click();

    const auto z = ZeichenstatistikLaden(&f, kZeichenEinzelzeichen);
    ASSERT_TRUE(z.has_value());
    Zeichenstatistik soll;
    soll.Antwort(erstes, erstes);
    ASSERT_EQ(zeiten.size(), 2u);
    EXPECT_GT(zeiten[0], 400);
    soll.Antwortzeit(erstes, zeiten[0]);
    soll.Antwort(zweites, als);
    soll.Antwortzeit(zweites, zeiten[1]);
    soll.Antwort(drittes, 0);
    EXPECT_EQ(z->zeichen, soll.zeichen);
    EXPECT_TRUE(dialoge->gefragt.empty());

    // A second drill adds to the file.
    Starten(f);
    f.Timer1_Timer();
    antworte(300, true);
    f.cbStart_Click();
    const auto zwei = ZeichenstatistikLaden(&f, kZeichenEinzelzeichen);
    ASSERT_TRUE(zwei.has_value());
    qint64 gesendet = 0;
    for (const auto& [c, w] : zwei->zeichen) gesendet += w.gesendet;
    EXPECT_EQ(gesendet, 4);

    // One click shows them per character: the mean answer time where there is one.
    QTest::mouseClick(f.btStatistik, Qt::LeftButton);
    auto* s = Fensterverzeichnis::Offen<frmSEinzelzeichen>();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->reiter->count(), 1);
    EXPECT_EQ(test::Ohne(s->reiter->tabText(0)), "Zeichen");
    QTableWidget* t = s->diagramme->zeichen->tabOben;
    ASSERT_EQ(t->columnCount(), 7);
    EXPECT_EQ(t->horizontalHeaderItem(5)->text(), "Antwortzeit (s)");
    ASSERT_EQ(t->rowCount(), static_cast<int>(zwei->zeichen.size()));
    int mitZeit = 0;
    for (int i = 0; i < t->rowCount(); ++i) {
        const Zeichenwerte& w = zwei->zeichen.at(t->item(i, 0)->text().toUcs4().value(0));
        SCOPED_TRACE(t->item(i, 0)->text().toStdString());
        if (w.antworten > 0) ++mitZeit;
        EXPECT_EQ(t->item(i, 5)->text(), w.antworten > 0 ? QLocale().toString(w.antwortMs / 1000.0 / w.antworten, 'f', 2)
                                                         : QStringLiteral("–"));
    }
    EXPECT_GT(mitZeit, 0);
    EXPECT_EQ(s->diagramme->zeichen->oben->chart()->series().size(), 2u);  // bars and answer times
    s->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {

// The whole preamble fits the box that shows it.
TEST_F(VarSpeedFenster, AusgabefeldZeigtDenVorspannGanz) {
    frmVarSpeed& f = Neu();
    const QFontMetrics m(f.txtAusgabe->font());
    EXPECT_GE(f.txtAusgabe->contentsRect().width(), m.horizontalAdvance(QStringLiteral("VVVV*")));
}

// A key typed while the closing sign sounds waits for the sound (as all
// input does) and must not land in the answer box afterwards; a new start
// begins with empty results.
TEST_F(VarSpeedFenster, TasteWaehrendDesSchlusszeichensBleibtNichtStehen) {
    frmVarSpeed& f = Uebung("L01: KM", 150);
    Starten(f);
    f.Timer1_Timer();
    Richtig(f);
    auto alt = KlangSetzen(std::make_unique<Tondienst>(true));  // really waits
    QTimer::singleShot(200, [&] { QTest::keyClick(f.txtHoertext, Qt::Key_K); });
    QTest::mouseClick(f.cbStart, Qt::LeftButton);
    EXPECT_FALSE(f.Uebt());
    QTest::qWait(50);
    EXPECT_EQ(f.txtHoertext->text(), QString());
    EXPECT_FALSE(f.txtHoertext->isReadOnly());
    EXPECT_EQ(f.lblRichtige->text(), "1");
    KlangSetzen(std::move(alt));

    f.cbStart_Click();
    EXPECT_TRUE(f.Uebt());
    EXPECT_EQ(f.lblRichtige->text(), QString());
    f.Timer1->stop();
}

}  // namespace

namespace {

// Sound on a clock the test moves: a queued image sounds after what is
// queued before it, for as long as it lasts; heard once the clock has
// passed its end.
class ZeitKlang : public AufnahmeKlangdienst {
public:
    explicit ZeitKlang(std::int64_t& uhr) : uhr_(uhr) {}
    void BildSpielen(const std::vector<std::uint8_t>& wav) override {
        AufnahmeKlangdienst::BildSpielen(wav);
        uhr_ = std::max(uhr_, ende) + static_cast<std::int64_t>(BildDauerMs(wav));
        ende = uhr_;
    }
    Klangmarke Einreihen(const std::vector<std::uint8_t>& wav) override {
        bilder.push_back(wav);
        ende = std::max(ende, uhr_) + static_cast<std::int64_t>(BildDauerMs(wav));
        return {};
    }
    bool Gehoert(const Klangmarke&) const override { return uhr_ >= ende; }
    double VorausMs() const override { return static_cast<double>(std::max<std::int64_t>(0, ende - uhr_)); }
    std::int64_t ende = 0;

private:
    std::int64_t& uhr_;
};

// A learner who answers every character right, `nachMs` after it has
// ended, by key; the ticks come when the window's timer says. Returns what
// the announcement line said.
struct Gelernt {
    QStringList ansagen;
};
Gelernt Lernender(frmVarSpeed& f, std::int64_t& uhr, ZeitKlang& k, int zeichen, std::int64_t nachMs) {
    Gelernt g;
    f.cbStart_Click();
    f.Timer1->stop();
    std::int64_t takt = uhr + f.Timer1->interval();
    std::deque<std::pair<std::int64_t, QChar>> antworten;
    int gegeben = 0;
    while (gegeben < zeichen || !antworten.empty()) {
        const std::int64_t naechsterTakt = std::max(takt, k.ende);
        if (!antworten.empty() && (antworten.front().first < naechsterTakt || gegeben >= zeichen)) {
            uhr = std::max(uhr, antworten.front().first);
            const QString vorher = f.lblAnsage->text();
            QTest::keyClick(f.txtHoertext, antworten.front().second.toLower().toLatin1());
            if (f.lblAnsage->text() != vorher) g.ansagen << f.lblAnsage->text();
            antworten.pop_front();
            continue;
        }
        uhr = std::max(uhr, naechsterTakt);
        f.Timer1_Timer();
        if (!f.lblAnsage->text().isEmpty()) g.ansagen << f.lblAnsage->text();
        takt = uhr + f.Timer1->interval();
        ++gegeben;
        antworten.push_back({k.ende + nachMs, f.txtAusgabe->text().at(0)});
    }
    uhr = std::max(uhr, std::max(takt, k.ende));
    f.Timer1_Timer();  // the last answer judged
    f.cbStart_Click();
    return g;
}

}  // namespace

// A beginner on the defaults (100 Zpm, the first start's pause) answering
// 0.8 s after each character's end keeps up: every answer is judged for
// its own character, right, and the speed rises, said in the window.
TEST_F(VarSpeedFenster, AnfaengerKommtMit) {
    frmVarSpeed& f = Neu();
    f.show();
    ASSERT_EQ(f.regler->hsbSpeed->value(), 100);
    AuswahlSetzen(f.cbKoch, "L01: KM");
    auto zeitklang = std::make_unique<ZeitKlang>(uhrMs);
    ZeitKlang& k = *zeitklang;
    auto alter = KlangSetzen(std::move(zeitklang));
    const Gelernt g = Lernender(f, uhrMs, k, 12, 800);
    KlangSetzen(std::move(alter));
    EXPECT_EQ(f.lblRichtige->text(), f.lblGesamt->text());
    EXPECT_EQ(f.lblGesamt->text(), "12");
    EXPECT_FALSE(g.ansagen.join('\n').contains("Falsch")) << g.ansagen.join('\n').toStdString();
    EXPECT_FALSE(g.ansagen.join('\n').contains("Zu spät"));
    EXPECT_TRUE(g.ansagen.join('\n').contains("Tempo auf 105 Zpm erhöht")) << g.ansagen.join('\n').toStdString();
    const auto z = ZeichenstatistikLaden(&f, kZeichenEinzelzeichen);
    ASSERT_TRUE(z.has_value());
    for (const auto& [c, w] : z->zeichen) {
        EXPECT_TRUE(w.verwechselt.empty());
        EXPECT_EQ(w.antworten, w.gesendet);
        EXPECT_GE(w.antwortMs, 800 * w.antworten);
    }
}

// A pause too short for the learner: each answer comes while the next
// character sounds. It is said to be late and never recorded as that
// character taken for another.
TEST_F(VarSpeedFenster, SpaeteAntwortIstKeineVerwechslung) {
    frmVarSpeed& f = Neu();
    f.show();
    f.opx[2]->setChecked(true);  // threefold: 0.5 s at 100 Zpm
    AuswahlSetzen(f.cbKoch, "L02: KMU");
    auto zeitklang = std::make_unique<ZeitKlang>(uhrMs);
    ZeitKlang& k = *zeitklang;
    auto alter = KlangSetzen(std::move(zeitklang));
    const Gelernt g = Lernender(f, uhrMs, k, 12, 800);
    KlangSetzen(std::move(alter));
    EXPECT_TRUE(g.ansagen.join('\n').contains("Zu spät für ")) << g.ansagen.join('\n').toStdString();
    const auto z = ZeichenstatistikLaden(&f, kZeichenEinzelzeichen);
    ASSERT_TRUE(z.has_value());
    for (const auto& [c, w] : z->zeichen) {
        SCOPED_TRACE(QString::fromUcs4(&c, 1).toStdString());
        EXPECT_TRUE(w.verwechselt.empty());
    }
}
