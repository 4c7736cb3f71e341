// Test surroundings of the trainer windows: a temporary program folder, a
// recording sound service that advances a fake clock by what it plays,
// scripted dialogs, recorded read-aloud pauses and a seeded generator.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "kern/Uhr.h"
#include "QtAusgabe.h"

#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Klang.h"
#include "oberflaeche/Plattform.h"
#include "kern/Programmzustand.h"
#include "uebung/Lektionen.h"
#include "oberflaeche/Tonregler.h"
#include "trainer/Trainerfenster.h"
#include "trainer/Uebungslauf.h"
#include "trainer/Vorlesen.h"


namespace tastolin::test {

class UhrKlang : public AufnahmeKlangdienst {
public:
    explicit UhrKlang(std::int64_t& uhr) : uhr_(uhr) {}
    void BildSpielen(const std::vector<std::uint8_t>& wav) override {
        AufnahmeKlangdienst::BildSpielen(wav);
        uhr_ += static_cast<std::int64_t>(BildDauerMs(wav));
        if (nachBild) nachBild(bilder.size());
    }
    // While set, queued images count as still sounding.
    bool Gehoert(const Klangmarke&) const override { return !klingt; }
    bool klingt = false;
    std::function<void(std::size_t)> nachBild;

private:
    std::int64_t& uhr_;
};

class KochUmgebung : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ordner.isValid());
        ProgrammordnerSetzen(ordner.path());
        auto k = std::make_unique<UhrKlang>(uhrMs);
        klang = k.get();
        alterKlang = KlangSetzen(std::move(k));
        auto d = std::make_unique<SkriptDialoge>();
        dialoge = d.get();
        alteDialoge = DialogeSetzen(std::move(d));
        UhrSetzen([this] { return static_cast<double>(uhrMs); });
        VorlesewartenSetzen([this](int ms, const std::function<bool()>&) {
            pausen.push_back(ms);
            uhrMs += ms;
            if (nachPause) nachPause(pausen.size());
        });
        ZufallSaeen(4711);
        Zustand() = Programmzustand{};
    }
    void TearDown() override {
        VorlesewartenSetzen({});
        UhrSetzen({});
        KlangSetzen(std::move(alterKlang));
        DialogeSetzen(std::move(alteDialoge));
        Zustand() = Programmzustand{};
    }
    QString Pfad(const QString& name) const { return ordner.filePath(name); }

    QTemporaryDir ordner;
    std::int64_t uhrMs = 1000000;
    UhrKlang* klang = nullptr;
    SkriptDialoge* dialoge = nullptr;
    std::vector<int> pausen;
    std::function<void(std::size_t)> nachPause;

private:
    std::unique_ptr<Klangdienst> alterKlang;
    std::unique_ptr<Dialogdienst> alteDialoge;
};

// Captions carry Alt+letter marks.
inline QString Ohne(const QString& s) {
    QString t = s;
    return t.remove(QLatin1Char('&'));
}

// Typed as the keyboard sends it: key code and text.
inline void Tippen(QWidget* w, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// A trainer's text box admits what its window's check allows, as typed.
inline void TippfilterPruefen(QPlainTextEdit* box, const QString& erlaubt, const QString& verschluckt) {
    for (QChar c : erlaubt + verschluckt) {
        SCOPED_TRACE(QString(c).toStdString());
        box->clear();
        Tippen(box, QString(c));
        EXPECT_EQ(box->toPlainText(), erlaubt.contains(c) ? QString(c) : QString());
    }
    box->clear();
    Tippen(box, QStringLiteral("abc"));
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("bc"));
}

// The number of groups is taken as typed, never completed from the list.
inline void GruppenzahlWieGetippt(QComboBox* cbAG) {
    for (const char* zahl : {"5", "1", "2", "35", "100"}) {
        SCOPED_TRACE(zahl);
        cbAG->lineEdit()->selectAll();
        QTest::keyClicks(cbAG, QString::fromLatin1(zahl));
        EXPECT_EQ(cbAG->currentText(), QString::fromLatin1(zahl));
        QTest::keyClick(cbAG, Qt::Key_Return);
        EXPECT_EQ(cbAG->currentText(), QString::fromLatin1(zahl));
    }
}

// Right, Down and PageDown increase; Left, Up and PageUp decrease.
inline void LeistentastenPruefen(Tonregler& r) {
    struct Fall {
        QScrollBar* leiste;
        int start;
        Qt::Key taste;
        int ergebnis;
    } faelle[] = {
        {r.hsbSpeed, 40, Qt::Key_Right, 45},   {r.hsbSpeed, 40, Qt::Key_Down, 45},
        {r.hsbSpeed, 40, Qt::Key_Left, 35},    {r.hsbSpeed, 40, Qt::Key_Up, 35},
        {r.hsbSpeed, 40, Qt::Key_PageDown, 60}, {r.hsbSpeed, 60, Qt::Key_PageUp, 40},
        {r.hsbFreq, 700, Qt::Key_Right, 710},  {r.hsbFreq, 700, Qt::Key_Left, 690},
        {r.hsbFreq, 700, Qt::Key_PageDown, 800}, {r.hsbFreq, 700, Qt::Key_PageUp, 600},
        {r.hsbSPps, 2, Qt::Key_Down, 3},       {r.hsbSPps, 2, Qt::Key_Up, 1},
        {r.hsbBAbstand, 20, Qt::Key_Right, 21}, {r.hsbSpell, 20, Qt::Key_PageUp, 15},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.leiste->objectName().toStdString() + " " +
                     QKeySequence(fall.taste).toString().toStdString());
        fall.leiste->setValue(fall.start);
        QTest::keyClick(fall.leiste, fall.taste);
        EXPECT_EQ(fall.leiste->value(), fall.ergebnis);
    }
}

// Settings a trainer writes, moved away from their defaults: two boxes,
// the five bars, the group count, statistics on and a total time.
inline void EinstellungenVerstellen(Trainerfenster& f) {
    f.kaesten->cbB[2]->setChecked(true);
    f.kaesten->cbS[21]->setChecked(true);
    f.regler->hsbSpeed->setValue(60);
    f.regler->hsbSPps->setValue(2);
    f.regler->hsbFreq->setValue(900);
    f.regler->hsbSpell->setValue(25);
    f.regler->hsbBAbstand->setValue(15);
    f.cbAG->setEditText(QStringLiteral("30"));
    f.cbUZaktiv->setChecked(true);
    f.lblDauerG->setText(QStringLiteral("26:03:15"));
}

}  // namespace tastolin::test
