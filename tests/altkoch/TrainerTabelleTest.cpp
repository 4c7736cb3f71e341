// The scenarios the Koch trainer and trainers A and B share, as one table:
// each case runs in all three windows, and what differs between them is a
// column of the table.
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "kern/Uhr.h"
#include "KochUmgebung.h"
#include "altkoch/frmAltKoch.h"
#include "kern/Dateien.h"
#include "koch/frmKoch.h"

using namespace tastolin;
using test::Ohne;

namespace {

struct Trainerfall {
    const char* name;
    std::function<std::unique_ptr<Trainerfenster>()> neu;
    const char* statistik;   // statistics file
    const char* ini;         // settings file
    int iniZeilen;           // its lines
    // Captions with their Alt+letter marks.
    const char* lektionBeschriftung;
    const char* gruppenBeschriftung;
    const char* cls;
    // Behaviour that differs.
    bool leertTextfenster;     // a run starts by emptying the text window
    bool leertBeimStopp;       // a stop press empties the practice strings
    bool speichertNachOffenemLauf;  // a save closes a run that ended early
    bool speichertImProgrammordner;
    bool hinweis;              // "Bereit für …" beside the lesson list
    bool zaehltGezeigtenText;  // the count is taken from the text shown
};

void PrintTo(const Trainerfall& f, std::ostream* os) { *os << f.name; }

const Trainerfall kFaelle[] = {
    {"Koch", [] { return std::make_unique<frmKoch>(); }, "Statistik_Koch.txt", "Koch.ini", 78,
     "&Lektionen (nach Koch):", "Anzahl Gr&uppen:", "CL&S", true, false, false, false, true, false},
    {"A", [] { return std::make_unique<frmKochA>(); }, "Statistik_KochA.txt", "KochA.ini", 78,
     "&Lektion auswählen", "Anzahl Gr&uppen:", "CL&S", true, false, true, true, false, true},
    {"B", [] { return std::make_unique<frmKochB>(); }, "Statistik_KochB.txt", "KochB.ini", 79,
     "&Lektion auswählen", "Anzahl Gr&uppen:", "CL&S", false, true, true, true, false, true},
};

class Trainer : public test::KochUmgebung, public ::testing::WithParamInterface<Trainerfall> {
protected:
    void TearDown() override {
        fenster.reset();
        KochUmgebung::TearDown();
    }
    Trainerfenster& Neu() {
        fenster = GetParam().neu();
        return *fenster;
    }
    // "benutzerdefiniert" with only "A" ticked: ten groups of A.
    Trainerfenster& MitVorrat() {
        Trainerfenster& f = Neu();
        f.kaesten->cbB[0]->setChecked(true);
        return f;
    }
    QStringList Datei(const QString& name) const { return TextdateiLesen(Pfad(name)).value_or(QStringList{}); }
    QString Beschriftung(const Trainerfenster& f, QWidget* buddy) const {
        for (QLabel* l : f.findChildren<QLabel*>())
            if (l->buddy() == buddy) return l->text();
        return {};
    }

    std::unique_ptr<Trainerfenster> fenster;
};

}  // namespace

TEST_P(Trainer, KurzerLaufOhneDivisionDurchNull) {
    UhrSetzen([] { return 5000.0; });  // no time passes (or the clock went past midnight)
    Trainerfenster& f = MitVorrat();
    f.cbUZaktiv->setChecked(true);
    dialoge->eingaben = {QString("0")};
    f.cbAusgabe_Click();
    ASSERT_EQ(dialoge->gefragt.size(), 1u);  // only the error count, no failure box
    EXPECT_TRUE(f.lblBpM->text().isEmpty());
    EXPECT_EQ(f.lblProz->text(), "100");
    EXPECT_EQ(Datei(GetParam().statistik).size(), 4);
}

TEST_P(Trainer, FehlerzahlKeineZahl) {
    Trainerfenster& f = MitVorrat();
    f.cbUZaktiv->setChecked(true);
    dialoge->eingaben = {QString("abc")};
    f.cbAusgabe_Click();
    ASSERT_EQ(dialoge->gefragt.size(), 2u);
    EXPECT_EQ(dialoge->gefragt[1].titel, "Fehler");
    EXPECT_TRUE(dialoge->gefragt[1].text.startsWith("Fehler # 13 wurde ausgelöst von "));
    EXPECT_EQ(Datei(GetParam().statistik).size(), 3);  // no data line
    EXPECT_EQ(f.lblGZei->text(), "50");                // totals already added
}

TEST_P(Trainer, SchliessenWaehrendDesLaufs) {
    Trainerfenster& f = MitVorrat();
    f.show();
    f.cbUZaktiv->setChecked(true);
    klang->nachBild = [&](std::size_t n) {
        if (n == 4) f.close();
    };
    f.cbAusgabe_Click();
    EXPECT_EQ(klang->bilder.size(), 4u);
    EXPECT_TRUE(f.isHidden());
    EXPECT_TRUE(dialoge->gefragt.empty());
    EXPECT_EQ(Datei(GetParam().ini).size(), GetParam().iniZeilen);
    EXPECT_FALSE(f.Laeuft());
}

TEST_P(Trainer, StoppVorDemNaechstenZeichen) {
    Trainerfenster& f = MitVorrat();
    f.cbUZaktiv->setChecked(true);
    f.cbGVorlesen->setChecked(true);
    klang->nachBild = [&](std::size_t n) {
        if (n == 6) QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    };
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    EXPECT_EQ(klang->bilder.size(), 6u);
    EXPECT_TRUE(dialoge->gefragt.empty());
    EXPECT_TRUE(klang->dateien.empty());  // nothing read aloud
    EXPECT_TRUE(f.lblBpM->text().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Pfad(GetParam().statistik)));
    EXPECT_EQ(Ohne(f.cbAusgabe->text()), "Ausgabe als Ton");
    EXPECT_FALSE(f.Laeuft());
}

TEST_P(Trainer, ZaehltDieGeuebtenZeichen) {
    Trainerfenster& f = MitVorrat();
    f.cbAG->setCurrentText("2");
    f.cbUZaktiv->setChecked(true);
    dialoge->eingaben = {QString("1")};
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    EXPECT_EQ(f.Zeichenzahl, 10);
    EXPECT_EQ(f.lblGZei->text(), "10");
    EXPECT_EQ(f.lblProz->text(), "90");
    EXPECT_EQ(f.Zeichenvorrat, "A");
    EXPECT_EQ(f.Gruppentext, "AAAAA AAAAA ");
    EXPECT_EQ(f.txtText->toPlainText().isEmpty(), false);
}

TEST_P(Trainer, BeschriftungenMitIhrenKuerzeln) {
    Trainerfenster& f = Neu();
    EXPECT_EQ(f.objectName(), QString::fromUtf8(f.Art().fenstername));
    EXPECT_EQ(Beschriftung(f, f.cbKoch), QString::fromUtf8(GetParam().lektionBeschriftung));
    EXPECT_EQ(Beschriftung(f, f.cbAG), QString::fromUtf8(GetParam().gruppenBeschriftung));
    EXPECT_EQ(f.cmbCLS->text(), QString::fromUtf8(GetParam().cls));
    EXPECT_EQ(f.cbAusgabe->text(), "&Ausgabe als Ton");
    EXPECT_EQ(f.cmdSpeichern->text(), "Ausgabe als &WMF");
    EXPECT_EQ(f.cbVorlesen->text(), "&Gruppen vorlesen");
    EXPECT_EQ(f.btStatistik->text(), "Statistik an&zeigen");
    EXPECT_EQ(f.btStatistikClear->text(), "Zu&rücksetzen der Statistik");
}

TEST_P(Trainer, LaufbeginnLeertDasTextfenster) {
    // Nothing ticked: the run ends before its output.
    Trainerfenster& f = Neu();
    AuswahlSetzen(f.cbKoch, kBenutzerdefiniert);
    f.txtText->setPlainText("KMKMK");
    f.cbAusgabe_Click();
    EXPECT_TRUE(klang->bilder.empty());
    EXPECT_EQ(f.txtText->toPlainText().isEmpty(), GetParam().leertTextfenster);
}

TEST_P(Trainer, StoppdruckLeertDieUebungszeichenketten) {
    Trainerfenster& f = Neu();
    f.Zeichenvorrat = f.Uebungstext = f.Gruppentext = f.Lektionstext = "KM";
    f.Laeuft() = true;
    f.cbAusgabe_Click();  // a stop press
    EXPECT_FALSE(f.Laeuft());
    EXPECT_EQ(Ohne(f.cbAusgabe->text()), "Ausgabe als Ton");
    for (const QString* s : {&f.Zeichenvorrat, &f.Uebungstext, &f.Gruppentext, &f.Lektionstext})
        EXPECT_EQ(s->isEmpty(), GetParam().leertBeimStopp);
}

TEST_P(Trainer, SpeichernNachEinemOffenenLauf) {
    // The running flag is still set from a run that ended before its output.
    Trainerfenster& f = MitVorrat();
    f.Laeuft() = true;
    f.cmdSpeichern_Click();
    const bool gespeichert = !dialoge->gefragt.empty();
    EXPECT_EQ(gespeichert, GetParam().speichertNachOffenemLauf);
    EXPECT_EQ(f.Laeuft(), !GetParam().speichertNachOffenemLauf);
    if (!gespeichert) return;
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    EXPECT_EQ(dialoge->gefragt[0].art, SkriptDialoge::Frage::Speichern);
    EXPECT_EQ(dialoge->gefragt[0].optionen.ordner.isEmpty(), !GetParam().speichertImProgrammordner);
}

TEST_P(Trainer, SpeicherordnerDesDialogs) {
    Trainerfenster& f = MitVorrat();
    f.cmdSpeichern_Click();
    ASSERT_EQ(dialoge->gefragt.size(), 1u);
    EXPECT_EQ(dialoge->gefragt[0].optionen.titel, "Save");
    EXPECT_EQ(dialoge->gefragt[0].optionen.dateiname, f.SpeicherName() + ".wav");
    if (GetParam().speichertImProgrammordner) EXPECT_EQ(dialoge->gefragt[0].optionen.ordner, Programmordner());
    else EXPECT_TRUE(dialoge->gefragt[0].optionen.ordner.isEmpty());
}

TEST_P(Trainer, HinweisAufDieNaechsteLektion) {
    Trainerfenster& f = Neu();
    EXPECT_EQ(f.lblBereit != nullptr, GetParam().hinweis);
    EXPECT_EQ(f.Art().naechsteLektionHinweis, GetParam().hinweis);
}

TEST_P(Trainer, ZaehlungAusDemGezeigtenText) {
    Trainerfenster& f = Neu();
    EXPECT_EQ(f.Art().zeichenAusText, GetParam().zaehltGezeigtenText);
    // Edited after the groups were drawn: A and B count what they show,
    // the Koch trainer what it drew.
    f.kaesten->cbB[0]->setChecked(true);
    f.cbAG->setCurrentText("1");
    klang->nachBild = [&](std::size_t n) {
        if (n == 1 && f.txtText1) f.txtText->setPlainText(Rahmen(f.Art(), "AAAAA AA"));
    };
    f.cbAusgabe_Click();
    EXPECT_EQ(f.Zeichenzahl, GetParam().zaehltGezeigtenText ? 7 : 5);
}

INSTANTIATE_TEST_SUITE_P(KochAB, Trainer, ::testing::ValuesIn(kFaelle),
                         [](const ::testing::TestParamInfo<Trainerfall>& i) { return std::string(i.param.name); });
