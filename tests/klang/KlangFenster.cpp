// Drives the real windows through real clicks and keys while a test records
// what the sound server hears.
//   klang_fenster koch-stau          Koch run, window thread held 300 ms every second
//   klang_fenster werkbank-stopp     workbench plays a long text, stopped after 1.5 s
//   klang_fenster schliessen         Koch window closed during its run
//   klang_fenster drill              single-character drill, answers typed as each character sounds
//   klang_fenster stimme DATEI N     a voice sample started N times, each after the last
//   klang_fenster dauerlauf SEKUNDEN random starts, stops and closes across the windows
//   klang_fenster nur-k              Koch run of K alone, 10 groups (on an X server: the test
//                                    takes screenshots meanwhile)
//   klang_fenster bildschirmfotos [DATEI]  a screenshot of the whole X screen every second,
//                                    as a screenshot tool takes it, until killed (the last
//                                    one kept in DATEI)
// Prints key=value lines.
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <random>

#include "Lochsenke.h"
#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Klang.h"
#include "oberflaeche/Plattform.h"
#include "kern/Programmzustand.h"
#include "oberflaeche/Tonregler.h"
#include "uebung/Lektionen.h"
#include "trainer/Zeichenkaesten.h"
#include "koch/frmKoch.h"
#include "main/frmMain.h"
#include "varspeed/frmVarSpeed.h"

using namespace tastolin;

namespace {

void Ausgeben(const char* name, const QString& wert) {
    std::printf("%s=%s\n", name, wert.toUtf8().constData());
    std::fflush(stdout);
}
void Ausgeben(const char* name, long long wert) { Ausgeben(name, QString::number(wert)); }

// The real service, keeping where each queued image sits in the stream.
class Beobachter : public Tondienst {
public:
    using Tondienst::Tondienst;
    Klangmarke Einreihen(const std::vector<std::uint8_t>& wav) override {
        const Klangmarke m = Tondienst::Einreihen(wav);
        marken.push_back(m);
        return m;
    }
    std::vector<Klangmarke> marken;
};

Beobachter* Ton() { return dynamic_cast<Beobachter*>(&Klang()); }

void KlangAusgeben() {
    Tondienst* t = Ton();
    Ausgeben("stroeme", t ? t->Stroeme() : 0);
    Ausgeben("ausgefallen", t && t->Ausgefallen() ? 1 : 0);
    Ausgeben("echtzeit", t ? QString::fromStdString(t->Echtzeit()) : QString());
    Ausgeben("laengste_runde_ms", t ? t->LaengsteRundeMs() : 0);
    Ausgeben("unterlaeufe", t ? t->Unterlaeufe() : 0);
}

bool WartenAuf(const std::function<bool()>& b, int ms) { return QTest::qWaitFor(b, ms); }

frmKoch* KochOeffnen(const QString& lektion, int gruppen, int zpm) {
    auto* f = Fensterverzeichnis::Zeigen<frmKoch>();
    AuswahlSetzen(f->cbKoch, lektion);
    f->cbAG->setEditText(QString::number(gruppen));
    f->regler->hsbSpeed->setValue(zpm);
    f->cbUZaktiv->setChecked(false);
    f->cbGVorlesen->setChecked(false);
    return f;
}

// What a judge needs to render the run's whole text again.
void KochlaufAusgeben(frmKoch* f) {
    Ausgeben("text", f->Ausgabetext);
    Ausgeben("zpm", f->regler->hsbSpeed->value());
    Ausgeben("frequenz", f->regler->hsbFreq->value());
    Ausgeben("abtastrate", f->Generator().Abtastrate);
    Ausgeben("abstand", f->regler->hsbBAbstand->value());
    KlangAusgeben();
}

bool KochLaeuft() { return Zustand().AusgabeLaeuft; }

int KochStau() {
    frmKoch* f = KochOeffnen(QStringLiteral("L05: KMURE S"), 4, 120);
    // The window thread is held up 300 ms in every second.
    QTimer stau;
    QObject::connect(&stau, &QTimer::timeout, [] { QThread::msleep(300); });
    stau.start(1000);
    QTest::mouseClick(f->cbAusgabe, Qt::LeftButton);
    stau.stop();
    KochlaufAusgeben(f);
    return 0;
}

int NurK() {
    auto* f = Fensterverzeichnis::Zeigen<frmKoch>();
    AuswahlSetzen(f->cbKoch, kBenutzerdefiniert);
    f->kaesten->AlleAbwaehlen();
    QTest::mouseClick(f->kaesten->cbB[10], Qt::LeftButton);  // K
    f->cbAG->setEditText(QStringLiteral("10"));
    f->cbUZaktiv->setChecked(false);
    f->cbGVorlesen->setChecked(false);
    QTest::mouseClick(f->cbAusgabe, Qt::LeftButton);
    KochlaufAusgeben(f);
    return 0;
}

int Bildschirmfotos(const QString& datei) {
    QScreen* schirm = QGuiApplication::primaryScreen();
    if (!schirm) return 1;
    QTimer takt;
    QObject::connect(&takt, &QTimer::timeout, [schirm, datei] {
        // Read back from the X server and encoded, as a screenshot tool does.
        const QPixmap bild = schirm->grabWindow(0);
        QByteArray png;
        QBuffer puffer(&png);
        puffer.open(QIODevice::WriteOnly);
        bild.save(&puffer, "PNG");
        Ausgeben("bildschirmfoto", png.size());
        if (!datei.isEmpty()) PngSchreiben(bild, datei);
    });
    takt.start(1000);
    return QCoreApplication::exec();
}

int WerkbankStopp() {
    auto* f = Fensterverzeichnis::Zeigen<frmMain>();
    f->WerkbankansichtZeigen();
    f->txtText->setPlainText(QStringLiteral("PARIS PARIS PARIS PARIS PARIS PARIS PARIS PARIS"));
    f->hsbSpeed->setValue(80);
    Beobachter* t = Ton();
    std::int64_t beimStart = 0, beimStopp = 0;
    QElapsedTimer uhr;
    bool weitereBilder = false;
    QTimer::singleShot(1500, [&] {
        beimStopp = t ? t->Position() : 0;
        uhr.start();
        QTest::mouseClick(f->cmdPlay, Qt::LeftButton);  // "Wiedergabe Stop"
    });
    beimStart = t ? t->Position() : 0;
    QTest::mouseClick(f->cmdPlay, Qt::LeftButton);
    const qint64 zurueck = uhr.isValid() ? uhr.elapsed() : -1;
    // Nothing may play again after the stop.
    QTimer::singleShot(0, [&] { weitereBilder = f->WiedergabeLaeuft; });
    QTest::qWait(1500);
    // From where the image sits in the stream (a busy machine takes a while
    // to render it after the click).
    if (t && !t->marken.empty()) beimStart = t->marken.front().anfang;
    Ausgeben("gespielt_ms", (beimStopp - beimStart) * 1000 / kAusgabeRate);
    Ausgeben("zurueck_ms", zurueck);
    Ausgeben("wieder", weitereBilder || f->WiedergabeLaeuft ? 1 : 0);
    Ausgeben("knopf", f->cmdPlay->text().remove(QLatin1Char('&')));
    Ausgeben("text", f->txtText->toPlainText());
    Ausgeben("zpm", f->hsbSpeed->value());
    Ausgeben("abtastrate", f->Generator.Abtastrate);
    KlangAusgeben();
    return 0;
}

int Schliessen() {
    frmKoch* f = KochOeffnen(QStringLiteral("L05: KMURE S"), 20, 60);
    QPointer<frmKoch> fenster(f);
    QElapsedTimer uhr;
    qint64 zuMs = -1;
    QTimer::singleShot(1500, [&] {
        uhr.start();
        fenster->close();
    });
    QTest::mouseClick(f->cbAusgabe, Qt::LeftButton);  // returns when the run has ended
    zuMs = uhr.isValid() ? uhr.elapsed() : -1;
    QTest::qWait(100);
    Ausgeben("zu_ms", zuMs);
    Ausgeben("sichtbar", fenster && fenster->isVisible() ? 1 : 0);
    KlangAusgeben();
    return 0;
}

int Drill() {
    auto* f = Fensterverzeichnis::Zeigen<frmVarSpeed>();
    AuswahlSetzen(f->cbKoch, QStringLiteral("L01: KM"));
    f->regler->hsbSpeed->setValue(60);
    f->regler->hsbSPps->setValue(1);
    f->cbZpmConst->setChecked(true);
    f->cbDauer1->setChecked(false);
    f->opx[0]->setChecked(true);  // "Normpause": every character is longer than the interval
    int gegeben = 0;
    QString zuletzt;
    QElapsedTimer stopp;
    qint64 stoppMs = -1, timerAusMs = -1;
    // Answer each character as soon as it is shown, while it sounds.
    QTimer wache;
    QObject::connect(&wache, &QTimer::timeout, [&] {
        const QString z = f->txtAusgabe->text();
        const int n = static_cast<int>(QString(f->GegebeneZeichen()).remove(QLatin1Char(' ')).size());
        if (!f->Uebt() || n == gegeben) return;
        gegeben = n;
        if (z.size() == 1) QTest::keyClick(f->txtHoertext, z.toLower().at(0).toLatin1());
        zuletzt = z;
        if (gegeben == 12) {
            wache.stop();
            // Stop while the twelfth character sounds.
            QTimer::singleShot(30, [&] {
                stopp.start();
                // The tick timer is seen from inside the click (the closing
                // sign plays synchronously).
                QTimer sieht;
                QObject::connect(&sieht, &QTimer::timeout, [&] {
                    if (timerAusMs < 0 && !f->Timer1->isActive()) timerAusMs = stopp.elapsed();
                });
                sieht.start(1);
                QTest::mouseClick(f->cbStart, Qt::LeftButton);
                stoppMs = stopp.elapsed();
            });
        }
    });
    wache.start(1);
    QTest::mouseClick(f->cbStart, Qt::LeftButton);
    WartenAuf([&] { return stoppMs >= 0; }, 60000);
    Ausgeben("gegeben", gegeben);
    Ausgeben("beurteilt", f->lblGesamt->text().toInt());
    Ausgeben("richtige", f->lblRichtige->text().toInt());
    Ausgeben("stopp_ms", stoppMs);
    Ausgeben("timer_aus_ms", timerAusMs);
    Ausgeben("uebt", f->Uebt() ? 1 : 0);
    KlangAusgeben();
    return 0;
}

int Stimme(const QString& datei, int anzahl, int abstandMs) {
    Tondienst* t = Ton();
    for (int i = 0; i < anzahl; ++i) {
        Klang().DateiStarten(datei);
        QTest::qWait(abstandMs);
    }
    Klang().Leeren();
    Ausgeben("gestartet", anzahl);
    (void)t;
    KlangAusgeben();
    return 0;
}

// Random starts, stops and closes across the sounding windows; the test
// kills and restarts the sound server meanwhile.
int Dauerlauf(int sekunden) {
    std::mt19937 zufall(20261213);
    QElapsedTimer uhr;
    uhr.start();
    int schritte = 0;
    auto* haupt = Fensterverzeichnis::Zeigen<frmMain>();
    haupt->WerkbankansichtZeigen();
    while (uhr.elapsed() < sekunden * 1000LL) {
        ++schritte;
        const int wahl = static_cast<int>(zufall() % 6);
        const int nach = static_cast<int>(zufall() % 1500);
        if (wahl == 0) {  // workbench: play, maybe stop
            haupt->txtText->setPlainText(QStringLiteral("CQ CQ DE DL1ABC K"));
            QTimer::singleShot(nach, haupt, [haupt] {
                if (haupt->WiedergabeLaeuft) QTest::mouseClick(haupt->cmdPlay, Qt::LeftButton);
            });
            QTest::mouseClick(haupt->cmdPlay, Qt::LeftButton);
        } else if (wahl == 1 || wahl == 2) {  // Koch: run, then stop or close
            frmKoch* k = KochOeffnen(QStringLiteral("L03: KMUR"), 2, 100);
            QPointer<frmKoch> kp(k);
            const bool zu = wahl == 2;
            QTimer::singleShot(nach, [kp, zu] {
                if (!kp) return;
                if (zu) kp->close();
                else if (KochLaeuft()) QTest::mouseClick(kp->cbAusgabe, Qt::LeftButton);
            });
            QTest::mouseClick(k->cbAusgabe, Qt::LeftButton);
        } else if (wahl == 3 || wahl == 4) {  // drill: start, stop or close
            auto* v = Fensterverzeichnis::Zeigen<frmVarSpeed>();
            AuswahlSetzen(v->cbKoch, QStringLiteral("L02: KMU"));
            v->cbDauer1->setChecked(false);
            QPointer<frmVarSpeed> vp(v);
            if (!v->Uebt()) QTest::mouseClick(v->cbStart, Qt::LeftButton);
            QTest::qWait(nach);
            if (vp && wahl == 4) vp->close();
            else if (vp && vp->Uebt()) QTest::mouseClick(vp->cbStart, Qt::LeftButton);
        } else {  // a voice sample over whatever plays
            Klang().DateiStarten(ImProgrammordner(QStringLiteral("sounds/K.wav")));
            QTest::qWait(nach / 4);
        }
        QTest::qWait(20);
    }
    Fensterverzeichnis::AlleSchliessen();
    QTest::qWait(200);
    Ausgeben("schritte", schritte);
    KlangAusgeben();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    tastolin::test::LochsenkeEinsetzen();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "Aufruf: klang_fenster SZENARIO [ARGUMENTE]\n");
        return 2;
    }
    QTemporaryDir ordner;
    ProgrammordnerSetzen(ordner.path());
    DatenAussaeen(QCoreApplication::applicationDirPath(), ordner.path());
    DialogeSetzen(std::make_unique<SkriptDialoge>());
    KlangSetzen(std::make_unique<Beobachter>(qEnvironmentVariable("TASTOLIN_KLANG") == QLatin1String("still")));
    QElapsedTimer uhr;
    uhr.start();
    const QString s = args[1];
    int code = 2;
    if (s == QLatin1String("koch-stau")) code = KochStau();
    else if (s == QLatin1String("werkbank-stopp")) code = WerkbankStopp();
    else if (s == QLatin1String("schliessen")) code = Schliessen();
    else if (s == QLatin1String("drill")) code = Drill();
    else if (s == QLatin1String("stimme") && args.size() >= 4)
        code = Stimme(args[2], args[3].toInt(), args.value(4, QStringLiteral("0")).toInt());
    else if (s == QLatin1String("dauerlauf") && args.size() >= 3) code = Dauerlauf(args[2].toInt());
    else if (s == QLatin1String("nur-k")) code = NurK();
    else if (s == QLatin1String("bildschirmfotos")) code = Bildschirmfotos(args.value(2));
    Ausgeben("dauer_ms", uhr.elapsed());
    return code;
}
