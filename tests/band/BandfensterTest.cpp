// The "Bandbedingungen" panel in every sounding window, driven by real
// clicks and keys: what it switches, what plays, what is saved (byte for
// byte what tastolin-cw makes), its own settings file, the SNR in the
// statistics.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "Sonderdateien.h"
#include "KochUmgebung.h"
#include "altkoch/frmAltKoch.h"
#include "oberflaeche/Bandpanel.h"
#include "oberflaeche/Bedienung.h"
#include "kern/Dateien.h"
#include "kern/Zufall.h"
#include "engine/Bandbedingungen.h"
#include "uebung/Statistikauswertung.h"
#include "uebung/Statistikzeile.h"
#include "uebung/Zeichenstatistik.h"
#include "trainer/Zeichenstatistikdatei.h"
#include "koch/frmKoch.h"
#include "main/frmMain.h"
#include "varspeed/frmVarSpeed.h"

using namespace tastolin;

namespace {

// Up or Down until the box shows `wert`, as the keyboard does it.
template <class Box, class Wert>
void Stellen(Box* box, Wert wert) {
    for (int i = 0; i < 200 && std::abs(box->value() - wert) > 1e-9; ++i)
        QTest::keyClick(box, box->value() < wert ? Qt::Key_Up : Qt::Key_Down);
    ASSERT_NEAR(box->value(), wert, 1e-9);
}

// Typed over the box's text and confirmed with Enter.
void Tippen(QSpinBox* box, int wert) {
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QString::number(wert));
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(box->value(), wert);
}

// Down or Up through a closed list until it shows `text`.
void Waehlen(QComboBox* box, const QString& text) {
    const int ziel = box->findText(text);
    ASSERT_GE(ziel, 0) << text.toStdString();
    for (int i = 0; i < 20 && box->currentIndex() != ziel; ++i)
        QTest::keyClick(box, box->currentIndex() < ziel ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(box->currentIndex(), ziel);
}

// The panel on or off by its own check box.
void Einschalten(Bandpanel* p, bool an = true) {
    if (p->An() == an) return;
    QTest::mouseClick(p->cbAn, Qt::LeftButton);
    ASSERT_EQ(p->An(), an);
}

int CliStarten(const QString& argumente) {
    const QString befehl = QStringLiteral("TASTOLIN_KLANG=still " TASTOLIN_CW " ") + argumente + " 2>/dev/null";
    const int status = std::system(befehl.toLocal8Bit().constData());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

QByteArray Roh(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Gequotet(const QString& s) { return QLatin1Char('\'') + s + QLatin1Char('\''); }

// Samples of an image's data part.
std::vector<std::int16_t> Proben(const std::vector<std::uint8_t>& bild) {
    std::vector<std::int16_t> p((bild.size() - kKopfLaenge) / 2);
    std::memcpy(p.data(), bild.data() + kKopfLaenge, p.size() * 2);
    return p;
}

class Bandfenster : public test::KochUmgebung {
protected:
    void TearDown() override {
        koch.reset();
        haupt.reset();
        einzel.reset();
        a.reset();
        KochUmgebung::TearDown();
    }
    frmKoch& Koch() {
        koch = std::make_unique<frmKoch>();
        koch->show();
        return *koch;
    }
    std::unique_ptr<frmKoch> koch;
    std::unique_ptr<frmMain> haupt;
    std::unique_ptr<frmVarSpeed> einzel;
    std::unique_ptr<frmKochA> a;
};

}  // namespace

// Every window that sounds has the one panel, off at first.
TEST_F(Bandfenster, JedesKlingendeFensterHatDasPanel) {
    Koch();
    a = std::make_unique<frmKochA>();
    einzel = std::make_unique<frmVarSpeed>();
    haupt = std::make_unique<frmMain>();
    for (QWidget* w : std::initializer_list<QWidget*>{koch.get(), a.get(), einzel.get(), haupt.get()}) {
        SCOPED_TRACE(w->objectName().toStdString());
        const auto panels = w->findChildren<Bandpanel*>();
        ASSERT_EQ(panels.size(), 1);
        EXPECT_EQ(panels[0]->title(), "Bandbedingungen");
        EXPECT_FALSE(panels[0]->An());
        EXPECT_FALSE(panels[0]->Bedingungen().IrgendeinEffekt());
    }
}

// Each control switches its own effect and nothing else; the window's
// engine follows at once.
TEST_F(Bandfenster, JederEffektEinzelnSchaltbar) {
    frmKoch& f = Koch();
    Bandpanel* p = f.band;
    Einschalten(p);
    EXPECT_FALSE(f.Generator().Band.IrgendeinEffekt());
    struct Fall {
        const char* name;
        std::function<void()> klick;
        std::function<bool(const Bandbedingungen&)> an;
    } const faelle[] = {
        {"Rauschen", [&] { QTest::mouseClick(p->cbRauschen, Qt::LeftButton); },
         [](const Bandbedingungen& b) { return b.rauschen; }},
        {"Filter", [&] { Waehlen(p->cmbFilter, "1000 Hz"); }, [](const Bandbedingungen& b) { return b.filterHz == 1000; }},
        {"QSB", [&] { QTest::mouseClick(p->cbQsb, Qt::LeftButton); }, [](const Bandbedingungen& b) { return b.qsb; }},
        {"QRN", [&] { QTest::mouseClick(p->cbQrn, Qt::LeftButton); }, [](const Bandbedingungen& b) { return b.qrn; }},
        {"QRM", [&] { QTest::keyClick(p->spnQrm, Qt::Key_Up); },
         [](const Bandbedingungen& b) { return b.qrmStationen == 1; }},
        {"Chirp", [&] { QTest::mouseClick(p->cbChirp, Qt::LeftButton); }, [](const Bandbedingungen& b) { return b.chirp; }},
        {"Klicks", [&] { QTest::mouseClick(p->cbKlicks, Qt::LeftButton); },
         [](const Bandbedingungen& b) { return b.klicks; }},
        {"Hand", [&] { QTest::mouseClick(p->cbHand, Qt::LeftButton); }, [](const Bandbedingungen& b) { return b.hand; }},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        fall.klick();
        const Bandbedingungen b = f.Generator().Band;
        EXPECT_TRUE(fall.an(b));
        int an = 0;
        for (const auto& andere : faelle) an += andere.an(b);
        EXPECT_EQ(an, &fall - faelle + 1);  // this one and those before
        EXPECT_TRUE(f.Marken().text);       // the image is rendered again
        f.Marken().text = false;
    }
    // The value boxes follow their switch.
    EXPECT_TRUE(p->spnSnr->isEnabled());
    QTest::mouseClick(p->cbRauschen, Qt::LeftButton);
    EXPECT_FALSE(p->spnSnr->isEnabled());
    EXPECT_FALSE(f.Generator().Band.rauschen);
    // Off: nothing at all, the values stay for the next time.
    Einschalten(p, false);
    EXPECT_FALSE(f.Generator().Band.IrgendeinEffekt());
    Einschalten(p, true);
    EXPECT_TRUE(f.Generator().Band.qsb);
}

// A preset sets several effects at once and switches the panel on; a
// change afterwards makes it the learner's own band.
TEST_F(Bandfenster, VorgabenSetzenMehrereEffekte) {
    frmKoch& f = Koch();
    Bandpanel* p = f.band;
    for (const auto& name : BandVorgaben()) {
        SCOPED_TRACE(name);
        Waehlen(p->cmbVorgabe, QString::fromStdString(name));
        EXPECT_TRUE(p->An());
        const Bandbedingungen soll = *BandVorgabe(name);
        const Bandbedingungen ist = f.Generator().Band;
        EXPECT_EQ(ist.rauschen, soll.rauschen);
        EXPECT_EQ(ist.snrDb, soll.snrDb);
        EXPECT_EQ(ist.filterHz, soll.filterHz);
        EXPECT_EQ(ist.qsb, soll.qsb);
        EXPECT_EQ(ist.qsbTiefeProzent, soll.qsbTiefeProzent);
        EXPECT_EQ(ist.qrn, soll.qrn);
        EXPECT_EQ(ist.qrmStationen, soll.qrmStationen);
        EXPECT_EQ(ist.hand, soll.hand);
        EXPECT_EQ(ist.abstandKuerzungProzent, soll.abstandKuerzungProzent);
        EXPECT_EQ(p->spnSnr->value(), static_cast<int>(soll.snrDb));
    }
    Stellen(p->spnSnr, 17);
    EXPECT_EQ(p->cmbVorgabe->currentText(), "Eigene");
    EXPECT_EQ(f.Generator().Band.snrDb, 17);
    // What no control shows stays from the preset.
    EXPECT_EQ(f.Generator().Band.qsbTiefeProzent, BandVorgabe("DX mit QSB")->qsbTiefeProzent);
}

// The controls cannot reach values the engine refuses.
TEST_F(Bandfenster, ReglerBleibenImErlaubten) {
    frmKoch& f = Koch();
    Bandpanel* p = f.band;
    Einschalten(p);
    for (QCheckBox* c : {p->cbRauschen, p->cbQsb, p->cbQrn, p->cbChirp, p->cbHand})
        QTest::mouseClick(c, Qt::LeftButton);
    for (int i = 0; i < 80; ++i)
        for (QWidget* w : std::initializer_list<QWidget*>{p->spnSnr, p->spnQsb, p->spnQrn, p->spnQrm, p->spnChirp,
                                                          p->spnHand})
            QTest::keyClick(w, Qt::Key_PageUp);
    EXPECT_TRUE(BandbedingungenPruefen(f.Generator().Band).empty());
    EXPECT_EQ(f.Generator().Band.snrDb, kMaxSnrDb);
    EXPECT_EQ(f.Generator().Band.qrmStationen, kMaxQrmStationen);
    for (int i = 0; i < 80; ++i)
        for (QWidget* w : std::initializer_list<QWidget*>{p->spnSnr, p->spnQsb, p->spnQrn, p->spnQrm, p->spnChirp,
                                                          p->spnHand})
            QTest::keyClick(w, Qt::Key_PageDown);
    EXPECT_TRUE(BandbedingungenPruefen(f.Generator().Band).empty());
    EXPECT_EQ(f.Generator().Band.snrDb, kMinSnrDb);
    EXPECT_EQ(f.Generator().Band.qsbDopplerHz, kQsbLangsamHz);
}

// The Koch trainer's saved exercise: every CLI-reachable effect set by
// clicks, saved by a click on "Ausgabe als WMF"; tastolin-cw makes the same
// bytes from the saved text, settings and seed. Another seed differs.
TEST_F(Bandfenster, KochSpeichernWieTastolinCw) {
    frmKoch& f = Koch();
    AuswahlSetzen(f.cbKoch, "L05: KMURE S");
    Bandpanel* p = f.band;
    Einschalten(p);
    QTest::mouseClick(p->cbRauschen, Qt::LeftButton);
    Stellen(p->spnSnr, 3);
    Waehlen(p->cmbFilter, "500 Hz");
    QTest::mouseClick(p->cbQsb, Qt::LeftButton);
    Stellen(p->spnQsb, 0.1);
    QTest::mouseClick(p->cbQrn, Qt::LeftButton);
    Stellen(p->spnQrn, 30);
    Stellen(p->spnQrm, 2);
    QTest::mouseClick(p->cbChirp, Qt::LeftButton);
    Stellen(p->spnChirp, 40);
    QTest::mouseClick(p->cbHand, Qt::LeftButton);
    Stellen(p->spnHand, 8);
    Tippen(p->spnSeed, 77);

    QDir().mkpath(Pfad("ablage"));
    dialoge->dateien = {Pfad("ablage/band.wav")};
    QTest::mouseClick(f.cmdSpeichern, Qt::LeftButton);
    const QByteArray fenster = Roh(Pfad("ablage/band.wav"));
    ASSERT_GT(fenster.size(), 1000);
    // What was heard is what was saved.
    ASSERT_EQ(klang->bilder.size(), 1u);
    EXPECT_EQ(fenster, QByteArray(reinterpret_cast<const char*>(klang->bilder[0].data()),
                                  static_cast<qsizetype>(klang->bilder[0].size())));

    const QString einstellungen =
        QStringLiteral("--window koch --speed %1 --tone %2 --rate %3 --spacing %4 ")
            .arg(f.regler->hsbSpeed->value())
            .arg(f.regler->hsbFreq->value())
            .arg(f.Generator().Abtastrate)
            .arg(f.Generator().BuchstabenAbstand) +
        "--snr 3 --filter 500 --qsb langsam --qrn 30 --qrm 2 --chirp 40 --hand 8 -i " +
        Gequotet(Pfad("ablage/Koch_L05.txt"));
    ASSERT_EQ(CliStarten(einstellungen + " --seed 77 -o " + Gequotet(Pfad("cli.wav"))), 0);
    EXPECT_TRUE(Roh(Pfad("cli.wav")) == fenster) << "window and tastolin-cw differ";
    ASSERT_EQ(CliStarten(einstellungen + " --seed 78 -o " + Gequotet(Pfad("cli78.wav"))), 0);
    EXPECT_NE(Roh(Pfad("cli78.wav")), fenster);

    // Without the band the same text is the clean image.
    ASSERT_EQ(CliStarten(QStringLiteral("--window koch --speed %1 --tone %2 --rate %3 --spacing %4 -i ")
                             .arg(f.regler->hsbSpeed->value())
                             .arg(f.regler->hsbFreq->value())
                             .arg(f.Generator().Abtastrate)
                             .arg(f.Generator().BuchstabenAbstand) +
                         Gequotet(Pfad("ablage/Koch_L05.txt")) + " -o " + Gequotet(Pfad("sauber.wav"))),
              0);
    EXPECT_NE(Roh(Pfad("sauber.wav")), fenster);
}

// The workbench with a preset, saved by a click on its save button: the
// same bytes as tastolin-cw --band with the seed.
TEST_F(Bandfenster, WerkbankSpeichernWieTastolinCw) {
    haupt = std::make_unique<frmMain>();
    frmMain& f = *haupt;
    f.show();
    f.menT2WAV->trigger();
    QTest::keyClicks(f.txtText, "cq de dl1abc test");
    Waehlen(f.band->cmbVorgabe, "Abends auf 40 m");
    Tippen(f.band->spnSeed, 4242);
    dialoge->dateien = {Pfad("werkbank.wav")};
    QTest::mouseClick(f.cmdSave, Qt::LeftButton);
    const QByteArray fenster = Roh(Pfad("werkbank.wav"));
    ASSERT_GT(fenster.size(), 1000);
    const QString einstellungen = QStringLiteral("--window main --speed %1 --tone %2 --rate %3 --band 'Abends auf 40 m' ")
                                      .arg(f.hsbSpeed->value())
                                      .arg(f.hsbFreq->value())
                                      .arg(f.Generator.Abtastrate);
    ASSERT_EQ(CliStarten(einstellungen + "--seed 4242 -o " + Gequotet(Pfad("cli.wav")) + " -- cq de dl1abc test"), 0);
    EXPECT_TRUE(Roh(Pfad("cli.wav")) == fenster) << "window and tastolin-cw differ";

    // The pair game keeps clean tones.
    f.UebungsansichtZeigen();
    EXPECT_FALSE(f.Generator.Band.IrgendeinEffekt());
    f.WerkbankansichtZeigen();
    EXPECT_TRUE(f.Generator.Band.IrgendeinEffekt());
}

// Played character by character, noise and fading run on through the gaps:
// the pieces heard are the whole band image of the same text wherever the
// clean pieces are the clean whole image (per-character output may place an
// element a sample apart).
TEST_F(Bandfenster, ZeichenweiseGehoertWieDasGanzeBild) {
    frmKoch& f = Koch();
    AuswahlSetzen(f.cbKoch, "L02: KMU");
    AuswahlSetzen(f.cbAG, "10");
    f.cbUZaktiv->setChecked(false);
    const auto gehoert = [&] {
        std::vector<std::uint8_t> alles(kKopfLaenge, 0);
        for (const auto& b : klang->bilder) alles.insert(alles.end(), b.begin() + kKopfLaenge, b.end());
        klang->bilder.clear();
        return alles;
    };
    ZufallSaeen(99);
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    const auto sauber = gehoert();
    const QString text = f.Ausgabetext;

    Bandpanel* p = f.band;
    Einschalten(p);
    QTest::mouseClick(p->cbRauschen, Qt::LeftButton);
    Stellen(p->spnSnr, 0);
    QTest::mouseClick(p->cbQsb, Qt::LeftButton);
    Stellen(p->spnQrm, 1);
    QTest::mouseClick(p->cbQrn, Qt::LeftButton);
    ZufallSaeen(99);
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    ASSERT_EQ(f.Ausgabetext, text);
    const auto mitBand = gehoert();
    ASSERT_EQ(mitBand.size(), sauber.size());

    const std::u32string gross = Gross(TextBereinigen(text.toStdU32String(), Variante::Koch, false));
    const auto ganzSauber = BandRendern(ParameterFuer(Variante::Koch), gross, f.Generator().Signal(),
                                        f.Generator().BuchstabenAbstand, Bandbedingungen{});
    const auto ganz = BandRendern(ParameterFuer(Variante::Koch), gross, f.Generator().Signal(),
                                  f.Generator().BuchstabenAbstand, f.Generator().Band);
    // The whole image may end a sample later (its final rounding).
    ASSERT_LE(sauber.size(), ganz.size());
    ASSERT_GE(sauber.size() + 2, ganz.size());
    const auto s = Proben(sauber), sg = Proben(ganzSauber), b = Proben(mitBand), bg = Proben(ganz);
    std::size_t gleich = 0, abweichend = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != sg[i]) continue;
        ++gleich;
        if (b[i] != bg[i]) ++abweichend;
    }
    EXPECT_GT(gleich, s.size() * 9 / 10);
    EXPECT_EQ(abweichend, 0u);
    // And it is no clean image: the gaps are not silent.
    EXPECT_LT(std::count(b.begin(), b.end(), std::int16_t{0}), static_cast<std::ptrdiff_t>(b.size() / 10));
}

// A hand-keyed, chirping, clicking sender heard character by character is
// the whole image a save writes, sample for sample: the keying is drawn once
// for the text, not again for every character.
TEST_F(Bandfenster, ZeichenweiseHandgetastetWieDasGanzeBild) {
    frmKoch& f = Koch();
    AuswahlSetzen(f.cbKoch, "L02: KMU");
    AuswahlSetzen(f.cbAG, "10");
    f.cbUZaktiv->setChecked(false);
    Bandpanel* p = f.band;
    Einschalten(p);
    QTest::mouseClick(p->cbHand, Qt::LeftButton);
    Stellen(p->spnHand, 20);
    QTest::mouseClick(p->cbChirp, Qt::LeftButton);
    QTest::mouseClick(p->cbKlicks, Qt::LeftButton);
    QTest::mouseClick(p->cbRauschen, Qt::LeftButton);
    Stellen(p->spnSnr, 10);
    ASSERT_TRUE(f.Generator().Band.hand && f.Generator().Band.chirp && f.Generator().Band.klicks);
    ZufallSaeen(5);
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    ASSERT_GT(klang->bilder.size(), 20u);
    std::vector<std::uint8_t> gehoert(kKopfLaenge, 0);
    for (const auto& b : klang->bilder) gehoert.insert(gehoert.end(), b.begin() + kKopfLaenge, b.end());

    const std::u32string gross =
        Gross(TextBereinigen(f.Ausgabetext.toStdU32String(), Variante::Koch, false));
    const auto ganz = BandRendern(ParameterFuer(Variante::Koch), gross, f.Generator().Signal(),
                                  f.Generator().BuchstabenAbstand, f.Generator().Band);
    const auto h = Proben(gehoert), g = Proben(ganz);
    ASSERT_EQ(h.size(), g.size());
    std::size_t abweichend = 0;
    for (std::size_t i = 0; i < h.size(); ++i) abweichend += h[i] != g[i];
    EXPECT_EQ(abweichend, 0u);

    // Two runs of one character differ in their keying, as a hand does.
    std::map<std::vector<std::uint8_t>, int> gleiche;
    for (const auto& b : klang->bilder) ++gleiche[b];
    int groesste = 0;
    for (const auto& [b, n] : gleiche) groesste = std::max(groesste, n);
    EXPECT_EQ(groesste, 1);
}

// Under band noise every drill answer is counted at the SNR that was heard,
// as in the trainers, so the statistics can set errors against the noise.
TEST_F(Bandfenster, EinzelzeichenZaehltNachRauschabstand) {
    einzel = std::make_unique<frmVarSpeed>();
    frmVarSpeed& f = *einzel;
    f.show();
    AuswahlSetzen(f.cbKoch, "L01: KM");
    Einschalten(f.band);
    if (!f.band->cbRauschen->isChecked()) QTest::mouseClick(f.band->cbRauschen, Qt::LeftButton);
    Stellen(f.band->spnSnr, 7);
    ASSERT_EQ(f.band->Rauschabstand(), std::optional<double>(7));
    QTest::mouseClick(f.cbStart, Qt::LeftButton);
    f.Timer1->stop();
    f.Timer1_Timer();
    const char32_t erstes = f.txtAusgabe->text().toUcs4().value(0);
    QTest::keyClick(f.txtHoertext, QChar(erstes).toLower().toLatin1());
    f.Timer1_Timer();
    const char32_t zweites = f.txtAusgabe->text().toUcs4().value(0);
    f.Timer1_Timer();  // no answer
    QTest::mouseClick(f.cbStart, Qt::LeftButton);

    const auto z = ZeichenstatistikLaden(&f, kZeichenEinzelzeichen);
    ASSERT_TRUE(z.has_value());
    std::map<char32_t, std::pair<qint64, qint64>> soll, ist;
    ++soll[erstes].first;
    ++soll[erstes].second;
    ++soll[zweites].first;
    for (const auto& [c, w] : z->zeichen)
        for (const auto& [db, n] : w.nachRauschabstand) {
            EXPECT_EQ(db, 7);
            ist[c].first += n.first;
            ist[c].second += n.second;
        }
    EXPECT_EQ(ist, soll);
    const auto zeilen = TextdateiLesen(Pfad(kZeichenEinzelzeichen));
    ASSERT_TRUE(zeilen);
    EXPECT_EQ(zeilen->value(0), ZeichenstatistikKopfMitRauschabstand());
}

// The single-character trainer plays its characters through the band, each
// with its own draws.
TEST_F(Bandfenster, EinzelzeichenKlingtMitBand) {
    einzel = std::make_unique<frmVarSpeed>();
    frmVarSpeed& f = *einzel;
    f.show();
    AuswahlSetzen(f.cbKoch, "L01: KM");
    Einschalten(f.band);
    QTest::mouseClick(f.band->cbRauschen, Qt::LeftButton);
    Stellen(f.band->spnSnr, 6);
    // A click on the panel leaves the focus in the answer box while drilling.
    for (QWidget* w : f.band->findChildren<QWidget*>()) EXPECT_NE(w->focusPolicy() & Qt::ClickFocus, Qt::ClickFocus);
    QTest::mouseClick(f.cbStart, Qt::LeftButton);
    f.Timer1->stop();
    ASSERT_EQ(klang->bilder.size(), 1u);
    f.Timer1_Timer();
    f.Timer1_Timer();
    ASSERT_GE(klang->bilder.size(), 3u);
    for (const auto& b : klang->bilder) {
        const auto proben = Proben(b);
        // Noise: hardly a silent sample, even in the gaps.
        EXPECT_LT(std::count_if(proben.begin(), proben.end(), [](std::int16_t s) { return s == 0; }),
                  static_cast<std::ptrdiff_t>(proben.size() / 10));
    }
    // Two images of the same length are no copies of each other's noise.
    const auto& x = klang->bilder[1];
    const auto& y = klang->bilder[2];
    if (x.size() == y.size()) {
        EXPECT_NE(x, y);
    }
}

// The panel's settings go to a file of their own when the window closes and
// come back with the next window; the positional file stays as it was.
TEST_F(Bandfenster, EinstellungenInEigenerDatei) {
    {
        frmKoch& f = Koch();
        Waehlen(f.band->cmbVorgabe, "Contest");
        Stellen(f.band->spnQrm, 1);
        Tippen(f.band->spnSeed, 99);
        f.close();
    }
    auto zeilen = TextdateiLesen(Pfad("Koch_Band.ini"));
    ASSERT_TRUE(zeilen);
    EXPECT_TRUE(zeilen->contains("an=1"));
    EXPECT_TRUE(zeilen->contains("qrm=1"));
    EXPECT_TRUE(zeilen->contains("seed=99"));
    const auto positionen = TextdateiLesen(Pfad("Koch.ini"));
    ASSERT_TRUE(positionen);
    for (const QString& z : *positionen) EXPECT_FALSE(z.contains("=")) << z.toStdString();

    frmKoch& neu = Koch();
    const Bandbedingungen b = neu.Generator().Band;
    Bandbedingungen soll = *BandVorgabe("Contest");
    EXPECT_TRUE(neu.band->An());
    EXPECT_EQ(b.qrmStationen, 1);
    EXPECT_EQ(b.seed, 99u);
    EXPECT_EQ(b.abstandKuerzungProzent, soll.abstandKuerzungProzent);
    EXPECT_EQ(b.handJitterProzent, soll.handJitterProzent);
    koch.reset();

}

// A band file the panel cannot read whole is kept aside and named before the
// window writes it anew; one that is no regular file is named and never
// written, whatever the learner changes. The panel starts off, with its
// defaults.
TEST_F(Bandfenster, UnbrauchbareBanddateiWirdNichtUeberschrieben) {
    using test::Sonderart;
    const auto inhalt = [](QByteArray b) { return [b](const QString& p) { return DateiSchreiben(p, b); }; };
    struct Fall {
        const char* name;
        std::function<bool(const QString&)> anlegen;
        const char* meldung;
        bool beiseite;
        bool an = false;  // what could be read still counts
    } faelle[] = {
        {"unmögliches SNR", inhalt("an=1\nsnr=99\nrauschen=1\n"), "(unlesbare oder unmögliche Werte)", true},
        {"unbekannter Filter", inhalt("an=1\nfilter=300\n"), "(unlesbare oder unmögliche Werte)", true},
        {"zu viele Stationen", inhalt("an=1\nqrm=7\n"), "(unlesbare oder unmögliche Werte)", true},
        {"jenseits jeder Ganzzahl", inhalt("an=1\nfilter=1e30\nqrm=-1e30\n"), "(unlesbare oder unmögliche Werte)",
         true},
        {"keine Zahl", inhalt("an=1\nrauschen=ja\n"), "(unlesbare oder unmögliche Werte)", true, true},
        {"Unsinn", inhalt(QByteArray("\xff\xfe\x00an=1", 7)), "(kein lesbarer Text)", true},
        {"100 MB", [](const QString& p) { return test::SonderdateiAnlegen(p, Sonderart::Riesig); }, "(größer als 64 KB)",
         true},
        {"FIFO", [](const QString& p) { return test::SonderdateiAnlegen(p, Sonderart::Fifo); },
         "ist keine gewöhnliche Datei", false},
        {"/dev/zero", [](const QString& p) { return test::SonderdateiAnlegen(p, Sonderart::Geraet); },
         "ist keine gewöhnliche Datei", false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        QFile::remove(Pfad("Koch_Band.ini"));
        for (const QString& alt : QDir(Pfad(".")).entryList({"Koch_Band_beschädigt_*"}, QDir::Files)) QFile::remove(Pfad(alt));
        dialoge->gefragt.clear();
        ASSERT_TRUE(f.anlegen(Pfad("Koch_Band.ini")));
        const QByteArray vorher = f.beiseite ? DateiInhalt(Pfad("Koch_Band.ini"), 1 << 20).value_or("groß") : "";
        {
            frmKoch& k = Koch();
            EXPECT_EQ(k.band->An(), f.an);
            EXPECT_FALSE(k.Generator().Band.rauschen);
            ASSERT_EQ(dialoge->gefragt.size(), 1u);
            const QString text = dialoge->gefragt[0].text;
            EXPECT_TRUE(text.contains("Koch_Band.ini")) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromUtf8(f.meldung))) << text.toStdString();
            Einschalten(k.band);  // a change, to be saved at the end
            k.close();
            koch.reset();
        }
        const QStringList beiseite = QDir(Pfad(".")).entryList({"Koch_Band_beschädigt_*"}, QDir::Files);
        if (f.beiseite) {
            ASSERT_EQ(beiseite.size(), 1);
            if (vorher != "groß") {
                EXPECT_EQ(DateiInhalt(Pfad(beiseite[0])), vorher);
            }
            const auto neu = TextdateiLesen(Pfad("Koch_Band.ini"));
            ASSERT_TRUE(neu);
            EXPECT_TRUE(neu->contains("an=1"));
        } else {
            EXPECT_TRUE(beiseite.isEmpty());
            const QFileInfo info(Pfad("Koch_Band.ini"));
            EXPECT_TRUE(!info.isFile() || info.isSymLink()) << "a FIFO or device link was replaced";
        }
    }
    QFile::remove(Pfad("Koch_Band.ini"));

    // Without read permission (as a normal user: root reads anything) it is
    // named and left, even after a change.
    ASSERT_TRUE(test::SonderdateiAnlegen(Pfad("Koch_Band.ini"), Sonderart::OhneRecht));
    ASSERT_TRUE(QFile::setPermissions(Pfad("."), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                     QFile::ReadOther | QFile::ExeOther));
    const int antwort = test::AlsNormalerNutzer([&] {
        dialoge->gefragt.clear();
        Bandpanel p;
        p.Laden(Pfad("Koch_Band.ini"));
        if (dialoge->gefragt.size() != 1) return 1;
        if (!dialoge->gefragt[0].text.contains("kann nicht gelesen werden")) return 2;
        p.show();
        QTest::mouseClick(p.cbAn, Qt::LeftButton);
        if (!p.An()) return 3;
        p.Speichern(Pfad("Koch_Band.ini"));
        return QFileInfo(Pfad("Koch_Band.ini")).permissions() == QFile::Permissions{} ? 0 : 4;
    });
    if (antwort < 0) GTEST_SKIP() << "kein normaler Nutzer";
    EXPECT_EQ(antwort, 0);
}

// With band noise the statistics line gets the SNR as an eleventh field;
// old lines (ten fields) are still read, and so are the new ones.
TEST_F(Bandfenster, RauschabstandInDerStatistik) {
    const QString alt =
        " 05.12.2026| 11:22:12|   00:01:00|     50|       1,00|     50|       50|     2|  4,0|    L05|";
    const auto a = StatistikzeileLesen(alt);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->snrDb);

    Statistikwerte w;
    w.zeit = QDateTime(QDate(2026, 12, 5), QTime(11, 22, 12));
    w.dauerGesamt = "00:01:00";
    w.zeichenGesamt = "50";
    w.minuten = 1;
    w.zeichen = 50;
    w.tempo = "50";
    w.fehler = "2";
    w.lektion = "L05";
    EXPECT_EQ(StatistikZeile(w), alt);  // no band noise: the line as it always was
    for (double snr : {-6.0, 0.0, 12.0}) {
        w.snrDb = snr;
        const QString neu = StatistikZeile(w);
        EXPECT_TRUE(neu.startsWith(alt));
        const auto e = StatistikzeileLesen(neu);
        ASSERT_TRUE(e) << neu.toStdString();
        EXPECT_EQ(e->snrDb, snr);
        EXPECT_EQ(e->lektion, "L05");
    }
    EXPECT_FALSE(StatistikzeileLesen(alt + " laut|"));

    // A run of the Koch trainer with noise writes it.
    frmKoch& f = Koch();
    AuswahlSetzen(f.cbKoch, "L02: KMU");
    AuswahlSetzen(f.cbAG, "1");
    f.cbUZaktiv->setChecked(true);
    Einschalten(f.band);
    QTest::mouseClick(f.band->cbRauschen, Qt::LeftButton);
    Stellen(f.band->spnSnr, 4);
    dialoge->eingaben.push_back("1");
    QTest::mouseClick(f.cbAusgabe, Qt::LeftButton);
    const auto zeilen = TextdateiLesen(Pfad("Statistik_Koch.txt"));
    ASSERT_TRUE(zeilen);
    const auto eintraege = StatistikLesen(*zeilen);
    ASSERT_EQ(eintraege.size(), 1u);
    EXPECT_EQ(eintraege[0].snrDb, 4.0);
}

// The per-character file notes the SNR each character was copied at: a
// column added only once there is something to note; old files read as
// before, new lines survive a round trip, bad entries count as damage.
TEST(Zeichenstatistik, RauschabstandAlsLetzteSpalte) {
    const QString alt = ZeichenstatistikKopf();
    const auto ohne = Zeichenstatistik::AusCsv({alt, "M,3,2,1,,0,0"});
    ASSERT_TRUE(ohne);
    EXPECT_TRUE(ohne->zeichen.at(U'M').nachRauschabstand.empty());
    EXPECT_EQ(ohne->CsvZeilen(), (QStringList{alt, "M,3,2,1,,0,0"}));  // nothing new: the old format

    Zeichenstatistik s = *ohne;
    Abgleich a;
    a.schritte = {{Abgleichart::Richtig, U'M', U'M'}, {Abgleichart::Falsch, U'K', U'R'}, {Abgleichart::Fehlt, U'M', 0}};
    s.AbgleichZaehlen(a, 6.0);
    s.AbgleichZaehlen(a, -3.0);
    const QStringList zeilen = s.CsvZeilen();
    EXPECT_EQ(zeilen[0], ZeichenstatistikKopfMitRauschabstand());
    EXPECT_EQ(zeilen[1], "K,2,0,0,R:2,0,0,-3:1/0 6:1/0");
    EXPECT_EQ(zeilen[2], "M,7,4,3,,0,0,-3:2/1 6:2/1");
    const auto wieder = Zeichenstatistik::AusCsv(zeilen);
    ASSERT_TRUE(wieder);
    EXPECT_EQ(wieder->zeichen, s.zeichen);
    // An old line (seven fields) under the new header still reads.
    EXPECT_TRUE(Zeichenstatistik::AusCsv({ZeichenstatistikKopfMitRauschabstand(), "M,3,2,1,,0,0"}));

    struct Fall {
        const char* kopf;
        const char* zeile;
    } const kaputt[] = {
        {"alt", "M,3,2,1,,0,0,6:1/1"},       // the column without its header
        {"neu", "M,3,2,1,,0,0,6:1/2"},       // more right than sent
        {"neu", "M,3,2,1,,0,0,6:1/1 6:1/0"}, // a dB twice
        {"neu", "M,3,2,1,,0,0,sechs:1/1"},   {"neu", "M,3,2,1,,0,0,6:1"}, {"neu", "M,3,2,1,,0,0,6:1/1 "},
    };
    for (const auto& k : kaputt) {
        SCOPED_TRACE(k.zeile);
        int zeile = 0;
        const QString kopf = QString::fromLatin1(k.kopf) == "alt" ? alt : ZeichenstatistikKopfMitRauschabstand();
        EXPECT_FALSE(Zeichenstatistik::AusCsv({kopf, QString::fromLatin1(k.zeile)}, &zeile));
        EXPECT_EQ(zeile, 2);
    }
}
