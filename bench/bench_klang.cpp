// Prints, against the sound server of this session (PULSE_SERVER etc.):
//  - click-to-first-sample latency: a real click on the workbench's play
//    button until the stream's clock reaches the image's first sample
//    (min/median/p95/max);
//  - stop latency: a click on "Wiedergabe Stop" until the sound has faded;
//  - resident size before and after five plays of a 5-minute text in the
//    workbench (each stopped after two seconds: the whole image is
//    rendered, converted and queued at the click; --ganz: heard to its end)
//    and the output's idle close;
//  - wake-ups per second and CPU of all the program's threads after 10 s of
//    silence;
//  - which window-thread stalls the character output survives: a Koch text
//    played character by character while the window thread is held up for
//    S ms in every second; an onset counts as moved when its character did
//    not follow the one before without a gap.
// Without a server the figures are those of the silent clock.
//   bench_klang [--last] [--stau] [--ganz]
// --last: busy loops on every core (two per core) during the measurements;
// --stau: also the window-thread stalls.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Klang.h"
#include "oberflaeche/Plattform.h"
#include "ton/Tonausgabe.h"
#include "trainer/Uebungslauf.h"
#include "main/frmMain.h"

using namespace tastolin;

namespace {

// Passes everything to the real service and keeps each image's place.
class Beobachter : public Klangdienst {
public:
    explicit Beobachter(std::unique_ptr<Klangdienst> echt) : echt_(std::move(echt)) {}
    Klangmarke Einreihen(const std::vector<std::uint8_t>& wav) override {
        const Klangmarke m = echt_->Einreihen(wav);
        marken.push_back(m);
        return m;
    }
    void BildSpielen(const std::vector<std::uint8_t>& wav) override { Warten(Einreihen(wav)); }
    bool Gehoert(const Klangmarke& m) const override { return echt_->Gehoert(m); }
    bool Begonnen(const Klangmarke& m) const override { return echt_->Begonnen(m); }
    double VorausMs() const override { return echt_->VorausMs(); }
    void Warten(const Klangmarke& m) override { echt_->Warten(m); }
    void Abbrechen() override {
        abgebrochenBei = Ton() ? Ton()->Fruehestens() : 0;
        echt_->Abbrechen();
    }
    void DateiStarten(const QString& p) override { echt_->DateiStarten(p); }
    void Leeren() override { echt_->Leeren(); }
    Tondienst* Ton() const { return dynamic_cast<Tondienst*>(echt_.get()); }
    std::vector<Klangmarke> marken;
    std::int64_t abgebrochenBei = 0;

private:
    std::unique_ptr<Klangdienst> echt_;
};

double Anteil(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

void Verteilung(const char* was, const std::vector<double>& v, const char* ziel) {
    std::printf("%s: min %.1f ms, Median %.1f ms, p95 %.1f ms, max %.1f ms (%zu Mal, Ziel %s)\n", was,
                v.empty() ? 0 : *std::min_element(v.begin(), v.end()), Anteil(v, 0.5), Anteil(v, 0.95),
                v.empty() ? 0 : *std::max_element(v.begin(), v.end()), v.size(), ziel);
}

long StatusWert(const std::string& datei, const char* name) {
    std::ifstream f(datei);
    std::string zeile;
    while (std::getline(f, zeile))
        if (zeile.rfind(name, 0) == 0) return std::atol(zeile.c_str() + std::strlen(name));
    return 0;
}

// Context switches of all threads (each is a wake-up) and CPU ticks.
struct Faeden {
    long wechsel = 0;
    std::map<std::string, long> proFaden;
    long ticks = 0;
};
Faeden FaedenLesen() {
    Faeden f;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            const std::string ordner = std::string("/proc/self/task/") + e->d_name;
            const long w = StatusWert(ordner + "/status", "voluntary_ctxt_switches:") +
                           StatusWert(ordner + "/status", "nonvoluntary_ctxt_switches:");
            f.wechsel += w;
            std::ifstream name(ordner + "/comm");
            std::string n;
            std::getline(name, n);
            f.proFaden[n + " " + e->d_name] = w;
        }
        closedir(d);
    }
    std::ifstream stat("/proc/self/stat");
    std::string alles((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream rest(alles.substr(alles.rfind(')') + 2));
    std::string feld;
    for (int i = 3; i <= 15 && rest >> feld; ++i)
        if (i == 14 || i == 15) f.ticks += std::atol(feld.c_str());
    return f;
}

// Waits with the event loop asleep (QTest::qWait polls every 10 ms, which
// would be counted as the program's wake-ups).
void Ruhen(int ms) {
    QEventLoop schleife;
    QTimer::singleShot(ms, &schleife, &QEventLoop::quit);
    schleife.exec();
}

double RssMb() { return StatusWert("/proc/self/status", "VmRSS:") / 1024.0; }

// Busy loops on every core, as a desktop doing something else as well.
class Last {
public:
    explicit Last(bool an) {
        if (!an) return;
        for (unsigned i = 0; i < 2 * std::max(1u, std::thread::hardware_concurrency()); ++i)
            schleifen_.emplace_back([this] {
                volatile unsigned long x = 0;
                while (!ende_) x = x + 1;
            });
    }
    ~Last() {
        ende_ = true;
        for (auto& t : schleifen_) t.join();
    }

private:
    std::atomic<bool> ende_{false};
    std::vector<std::thread> schleifen_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir ordner;
    ProgrammordnerSetzen(ordner.path());
    DialogeSetzen(std::make_unique<SkriptDialoge>());
    const bool still = qEnvironmentVariable("TASTOLIN_KLANG") == QLatin1String("still");
    auto* b = new Beobachter(std::make_unique<Tondienst>(still));
    KlangSetzen(std::unique_ptr<Klangdienst>(b));
    QTest::qWait(500);

    const QStringList argumente = app.arguments();
    const bool belastet = argumente.contains(QStringLiteral("--last"));
    const bool ganz = argumente.contains(QStringLiteral("--ganz"));
    std::printf("Echtzeit des Ausgabefadens: %s; %s\n",
                b->Ton()->Echtzeit().empty() ? "keine" : b->Ton()->Echtzeit().c_str(),
                belastet ? "Last: zwei Schleifen je Kern" : "ohne Last");

    frmMain haupt;
    haupt.show();
    haupt.WerkbankansichtZeigen();
    haupt.hsbSpeed->setValue(100);
    std::mt19937 zufall(7);
    const double rssStart = RssMb();
    {
        Last last(belastet);
        // Click to first sample.
        std::vector<double> latenzen;
        for (int i = 0; i < 40; ++i) {
            haupt.txtText->setPlainText(i % 2 ? QStringLiteral("E") : QStringLiteral("T"));
            QTest::qWait(50 + static_cast<int>(zufall() % 350));
            const std::size_t vorher = b->marken.size();
            const std::int64_t beimKlick = b->Ton()->Position();
            QTest::mouseClick(haupt.cmdPlay, Qt::LeftButton);
            if (b->marken.size() == vorher) continue;
            latenzen.push_back((b->marken[vorher].anfang - beimKlick) * 1000.0 / kAusgabeRate);
        }
        std::printf("Tonausgabe: %s\n", b->Ton()->Stroeme() > 0 ? "Tonserver" : "still (nur die Uhr)");
        Verteilung("Klick bis erstes Sample", latenzen, "p95 <= 50 ms");

        // Stop: the click until the fade has ended.
        std::vector<double> stopps;
        haupt.txtText->setPlainText(QStringLiteral("PARIS PARIS PARIS PARIS"));
        for (int i = 0; i < 15; ++i) {
            std::int64_t beimKlick = 0;
            QTimer::singleShot(300 + static_cast<int>(zufall() % 500), [&] {
                beimKlick = b->Ton()->Position();
                QTest::mouseClick(haupt.cmdPlay, Qt::LeftButton);  // "Wiedergabe Stop"
            });
            QTest::mouseClick(haupt.cmdPlay, Qt::LeftButton);
            if (beimKlick > 0)
                stopps.push_back((b->abgebrochenBei + kAusblendFrames - beimKlick) * 1000.0 /
                                 kAusgabeRate);
            QTest::qWait(100);
        }
        Verteilung("Stopp bis still", stopps, "<= 100 ms");
    }

    // Five plays of a 5-minute text, each stopped after 2 s (--ganz: each
    // heard to its end, 25 minutes), measured from just before the first:
    // the latency runs above have warmed up what a window keeps anyway.
    {
        QString text;
        while (text.size() < 630) text += QStringLiteral("PARIS ");
        haupt.hsbSpeed->setValue(100);
        haupt.txtText->setPlainText(text);
        QTest::qWait(5000);  // the stream of the runs above goes idle
        const double rssVorher = RssMb();
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer uhr;
            uhr.start();
            const std::size_t vorher = b->marken.size();
            double rssSpielend = 0;
            if (!ganz)
                QTimer::singleShot(2000, [&] {
                    rssSpielend = RssMb();
                    QTest::mouseClick(haupt.cmdPlay, Qt::LeftButton);
                });
            QTest::mouseClick(haupt.cmdPlay, Qt::LeftButton);
            const bool gespielt = b->marken.size() > vorher &&
                                  b->marken.back().ende - b->marken.back().anfang > 60LL * kAusgabeRate;
            std::printf("  Wiedergabe %d (%.1f s, %s): %.1f MB resident beim Spielen, %.1f MB danach\n", i + 1,
                        uhr.elapsed() / 1000.0, gespielt ? "Bild eingereiht" : "NICHT GESPIELT", rssSpielend, RssMb());
        }
        std::printf("Bild des Textes: %.1f MB im Fenster nach dem Spielen, %s\n",
                    static_cast<double>(haupt.Generator.WavBild.size()) / (1024.0 * 1024.0),
                    haupt.lblFileSize->text().toUtf8().constData());
        QTest::qWait(5000);  // the output goes idle and lets the heard images go
        const double rssNachher = RssMb();
        std::printf("Resident: %.1f MB beim Start, %.1f MB vor und %.1f MB nach fünf Wiedergaben (%+.1f MB, Ziel: "
                    "höchstens 10 MB mehr)\n",
                    rssStart, rssVorher, rssNachher, rssNachher - rssVorher);
    }

    // Idle: 10 s of silence, then 10 s measured.
    Ruhen(10000);
    const Faeden vorher = FaedenLesen();
    Ruhen(10000);
    const Faeden nachher = FaedenLesen();
    const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
    std::printf("Leerlauf nach 10 s Stille: %.1f Aufwachvorgänge/s aller Fäden (Ziel < 5), CPU %.2f %% (Ziel < 0,1 %%), "
                "Strom %s\n",
                (nachher.wechsel - vorher.wechsel) / 10.0, (nachher.ticks - vorher.ticks) / hz / 10.0 * 100.0,
                b->Ton()->Verbunden() ? "offen" : "geschlossen");
    for (const auto& [name, w] : nachher.proFaden) {
        const auto alt = vorher.proFaden.find(name);
        const long davor = alt == vorher.proFaden.end() ? 0 : alt->second;
        if (w - davor > 0) std::printf("  %s: %.1f/s\n", name.c_str(), (w - davor) / 10.0);
    }
    if (!argumente.contains(QStringLiteral("--stau"))) return 0;

    // Stalls of the window thread during character output.
    const QString text = QStringLiteral("VVVV* KMURE SKMUR ESKMU RESKM URESK +   ");
    int ueberlebt = 0;
    for (int stau : {100, 300, 500, 650, 800, 1000}) {
        Morsegenerator g(Variante::Koch);
        g.Abtastrate = 22050;
        Aenderungsmarken marken;
        Ausgabeziel ziel{g, marken, [] { return 120; }, [] { return 700; }, [](const QString&) {},
                         [] { return true; }};
        QTimer halt;
        QObject::connect(&halt, &QTimer::timeout, [stau] { QThread::msleep(static_cast<unsigned long>(stau)); });
        halt.start(1000);
        b->marken.clear();
        ZeichenweiseAusgeben(ziel, text);
        halt.stop();
        int verschoben = 0;
        for (std::size_t k = 1; k < b->marken.size(); ++k) verschoben += b->marken[k].anfang != b->marken[k - 1].ende;
        std::printf("Fenster alle 1 s für %4d ms angehalten: %d von %zu Einsätzen verschoben\n", stau, verschoben,
                    b->marken.size());
        if (verschoben == 0) ueberlebt = stau;
    }
    std::printf("Vorlauf der Zeichenausgabe %.0f ms; längster Halt ohne verschobenen Einsatz: %d ms\n", kVorlaufMs,
                ueberlebt);
    return 0;
}
