#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "Ansagehoerer.h"
#include "KochUmgebung.h"
#include "oberflaeche/Ansage.h"
#include "kern/Dateien.h"
#include "engine/WavBild.h"
#include "oberflaeche/Lernhilfen.h"
#include "trainer/Mitschrift.h"
#include "koch/frmKoch.h"

using namespace tastolin;
using test::Ansagehoerer;

namespace {

struct Markenfall {
    const char* name;
    std::u32string gesendet, getippt;
    const char* markiert;
};

}  // namespace

// Wrong, missed and extra characters are marked in the text itself, so no
// colour is needed to find them.
TEST(Ansage, FehlerImTextMarkiert) {
    const Markenfall faelle[] = {
        {"alles richtig", U"KMKMK MMKMK", U"KMKMK MMKMK", "KMKMK MMKMK"},
        {"falsch: gesendet, dann getippt", U"KMRKM", U"KMKKM", "KM[R→K]KM"},
        {"fehlt", U"KMURE SSKEM", U"KMRE SSKEM", "KM[-U]RE SSKEM"},
        {"zu viel", U"KMURE SSKEM", U"KMURRE SSKEM", "KMU[+R]RE SSKEM"},
        {"eine Gruppe fehlt", U"KMKMK MMKMK KKMMK", U"KMKMK KKMMK", "KMKMK [-M][-M][-K][-M][-K] KKMMK"},
        {"getippte Gruppe zu viel bleibt bei der gesendeten", U"KMKMK", U"KMKMK EEE", "KMKMK[+E][+E][+E]"},
        {"leere Mitschrift", U"KM", U"", "[-K][-M]"},
        {"CH als C und H ist richtig", U"K°M", U"KCHM", "KCHM"},
        {"CH nur halb", U"K°M", U"KCM", "K[CH→C]M"},
        {"Umlaute", U"ÄÖÜß° =?/", U"ÄOÜß° =?/", "Ä[Ö→O]ÜßCH =?/"},
    };
    for (const Markenfall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(VergleichMarkiert(MitschriftAbgleichen(f.gesendet, f.getippt)), QString::fromUtf8(f.markiert));
    }
    // The frame copied along is not judged.
    EXPECT_EQ(VergleichMarkiert(RahmenfreiAbgleichen(U"KMKMK", U"VVVV* KMKMK +")), QStringLiteral("KMKMK"));
}

// The comparison box shows the marks under its coloured lines, wrapped by
// groups like them.
TEST(Ansage, VergleichZeigtDieMarken) {
    const Abgleich a = MitschriftAbgleichen(U"KMRKM ABCDE", U"KMKKM ABDE");
    const QString html = VergleichHtml(a);
    EXPECT_TRUE(html.contains(QStringLiteral("Markiert:"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("KM[R→K]KM&nbsp;AB[-C]DE"))) << html.toStdString();
    QTextEdit box;
    box.setHtml(VergleichHtml(MitschriftAbgleichen(U"KMKMK MMKMK KKMMK", U"KMKKK MMKMK KKMMK"), 20));
    const QStringList zeilen = box.toPlainText().split(QLatin1Char('\n'));
    const auto marken = zeilen.indexOf(QRegularExpression(QStringLiteral("^Markiert:.*")));
    ASSERT_GE(marken, 0) << box.toPlainText().toStdString();
    EXPECT_EQ(zeilen[marken].simplified(), QStringLiteral("Markiert: KMK[M→K]K"));
    EXPECT_EQ(zeilen[marken + 1].simplified(), QStringLiteral("MMKMK"));
}

namespace {

class Ansagefenster : public test::KochUmgebung {
protected:
    void TearDown() override {
        fenster.reset();
        ErgebnisseSprechenSetzen(false);
        KochUmgebung::TearDown();
    }
    frmKoch& Neu() {
        fenster = std::make_unique<frmKoch>();
        fenster->show();
        return *fenster;
    }
    // A sample of the given length, 22050 Hz, 16 bit mono.
    void Probe(const QString& name, int ms) {
        QDir().mkpath(Pfad("sounds"));
        std::vector<std::uint8_t> b(44 + static_cast<std::size_t>(ms) * 44100 / 1000, 0);
        WavKopfSchreiben(b.data(), b.size(), 22050);
        QFile f(Pfad("sounds/" + name + ".wav"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<qint64>(b.size()));
    }
    QStringList Datei(const QString& name) const { return TextdateiLesen(Pfad(name)).value_or(QStringList{}); }
    QStringList Gesprochen() const {
        QStringList n;
        for (const QString& p : klang->dateien) n << QFileInfo(p).completeBaseName();
        return n;
    }
    // Two groups of lesson 1 with typed copy; the third character of the
    // second typed wrong, the copy checked with Enter.
    void LaufMitMitschrift(frmKoch& f) {
        AuswahlSetzen(f.cbKoch, "L01: KM");
        f.cbAG->setEditText("2");
        f.cbUZaktiv->setChecked(true);
        QTest::mouseClick(f.mitschrift->cbMitschrift, Qt::LeftButton);
        QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
        QString getippt = f.Gruppentext.left(11);
        getippt[8] = getippt[8] == 'K' ? QChar('M') : QChar('K');
        QTest::keyClicks(f.mitschrift->txtMitschrift, getippt.toLower());
        QTest::keyClick(f.mitschrift->txtMitschrift, Qt::Key_Return);
    }

    std::unique_ptr<frmKoch> fenster;
};

}  // namespace

// The typed copy's result is told to a screen reader when the learner
// checks it, with the marked comparison as its details.
TEST_F(Ansagefenster, MitschriftErgebnisWirdAngesagt) {
    frmKoch& f = Neu();
    Ansagehoerer hoerer;
    LaufMitMitschrift(f);

    ASSERT_FALSE(f.mitschrift->Offen());
    const QStringList ansagen = hoerer.Ansagen();
    ASSERT_EQ(ansagen.size(), 1) << ansagen.join(" / ").toStdString();
    const QString erwartet = QStringLiteral("Mitschrift geprüft: 1 Fehler bei 10 Zeichen (1 falsch, 0 fehlen, 0 zu viel), "
                                            "erfüllt 90 %, effektives Tempo %1 Z/min. Übungsdauer gesamt %2, 10 Zeichen "
                                            "gesamt.")
                                 .arg(f.lblBpM->text(), f.lblDauerG->text());
    EXPECT_EQ(ansagen[0], erwartet);
    EXPECT_EQ(f.lblAnsage->text(), erwartet);
    const QString gesendet = f.Gruppentext.left(11);
    QString markiert = gesendet.left(8) + QStringLiteral("[%1→%2]").arg(gesendet[8], gesendet[8] == 'K' ? "M" : "K") +
                       gesendet.mid(9);
    EXPECT_EQ(hoerer.LetzteEinzelheiten(), markiert);
    // The result only: nothing spoken unless asked for.
    EXPECT_TRUE(klang->dateien.isEmpty());
}

// Without typed copy the statistics line of the run is told, with the
// error count the learner gave.
TEST_F(Ansagefenster, StatistikzeileWirdAngesagt) {
    frmKoch& f = Neu();
    AuswahlSetzen(f.cbKoch, "L01: KM");
    f.cbAG->setEditText("10");
    f.cbUZaktiv->setChecked(true);
    dialoge->eingaben = {QString("3")};
    Ansagehoerer hoerer;
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    EXPECT_EQ(hoerer.Ansagen(),
              QStringList{QStringLiteral("Lauf beendet: 50 Zeichen, effektives Tempo %1 Z/min, 3 Fehler, erfüllt 94 %. "
                                         "Übungsdauer gesamt %2, 50 Zeichen gesamt.")
                              .arg(f.lblBpM->text(), f.lblDauerG->text())});

    // Statistics off: the error labels of the run before are not told again.
    f.cbUZaktiv->setChecked(false);
    hoerer.Vergessen();
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    EXPECT_EQ(hoerer.Ansagen(), QStringList{QStringLiteral("Lauf beendet: 50 Zeichen, effektives Tempo %1 Z/min.")
                                                .arg(f.lblBpM->text())});
}

// "Ergebnisse ansagen" speaks the short form with the program's own voice
// samples, one after another; the setting is kept with the learning aids
// and shared by the windows' boxes.
TEST_F(Ansagefenster, ErgebnisseMitDenStimmproben) {
    for (const char* n : {"1", "9", "0", "Fehler", "Prozent"}) Probe(n, 30);
    frmKoch& f = Neu();
    ASSERT_FALSE(f.cbAnsagen->isChecked());
    QTest::mouseClick(f.cbAnsagen, Qt::LeftButton);
    ASSERT_TRUE(f.cbAnsagen->isChecked());
    EXPECT_TRUE(ErgebnisseSprechen());
    EXPECT_TRUE(Datei(kLernhilfenDatei).contains(QStringLiteral("ErgebnisseAnsagen=1")));
    frmKoch zweites;
    zweites.show();
    EXPECT_TRUE(zweites.cbAnsagen->isChecked());

    LaufMitMitschrift(f);
    const QStringList erwartet = {"1", "Fehler", "9", "0", "Prozent"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return Gesprochen().size() >= erwartet.size(); }, 10000));
    EXPECT_EQ(Gesprochen(), erwartet);

    QTest::mouseClick(zweites.cbAnsagen, Qt::LeftButton);
    EXPECT_FALSE(f.cbAnsagen->isChecked());
    EXPECT_TRUE(Datei(kLernhilfenDatei).contains(QStringLiteral("ErgebnisseAnsagen=0")));
}
