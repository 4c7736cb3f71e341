// Prints, against the sound server of this session (PULSE_SERVER etc.):
//  - click-to-first-sample latency: a real click on the workbench's play
//    button until the stream's clock reaches the image's first sample;
//  - which window-thread stalls the character output survives: a Koch text
//    played character by character while the window thread is held up for
//    S ms in every second; an onset counts as moved when its character did
//    not follow the one before without a gap.
// Without a server the figures are those of the silent clock.
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "common/Dialoge.h"
#include "common/Klang.h"
#include "common/Plattform.h"
#include "koch/Uebungslauf.h"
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
    void Abbrechen() override { echt_->Abbrechen(); }
    void DateiStarten(const QString& p) override { echt_->DateiStarten(p); }
    void Leeren() override { echt_->Leeren(); }
    Tondienst* Ton() const { return dynamic_cast<Tondienst*>(echt_.get()); }
    std::vector<Klangmarke> marken;

private:
    std::unique_ptr<Klangdienst> echt_;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir ordner;
    ProgrammordnerSetzen(ordner.path());
    DialogeSetzen(std::make_unique<SkriptDialoge>());
    const bool still = qEnvironmentVariable("TASTOLIN_KLANG") == QLatin1String("still");
    auto* b = new Beobachter(std::make_unique<Tondienst>(still));
    KlangSetzen(std::unique_ptr<Klangdienst>(b));
    QTest::qWait(500);  // the stream opens
    std::printf("Tonausgabe: %s\n", b->Ton()->Verbunden() ? "Tonserver" : "still (nur die Uhr)");

    // Click to first sample.
    frmMain haupt;
    haupt.show();
    haupt.WerkbankansichtZeigen();
    haupt.hsbSpeed->setValue(100);
    std::mt19937 zufall(7);
    std::vector<double> latenzen;
    for (int i = 0; i < 30; ++i) {
        haupt.txtText->setPlainText(i % 2 ? QStringLiteral("E") : QStringLiteral("T"));
        QTest::qWait(50 + static_cast<int>(zufall() % 350));
        const std::size_t vorher = b->marken.size();
        const std::int64_t beimKlick = b->Ton()->Position();
        QTest::mouseClick(haupt.cmdPlay, Qt::LeftButton);
        if (b->marken.size() == vorher) continue;
        latenzen.push_back((b->marken[vorher].anfang - beimKlick) * 1000.0 / kAusgabeRate);
    }
    std::printf("Klick bis erstes Sample: min %.1f ms, Median %.1f ms, max %.1f ms (%zu Klicks, Ziel <= 50 ms)\n",
                latenzen.empty() ? 0 : *std::min_element(latenzen.begin(), latenzen.end()), Median(latenzen),
                latenzen.empty() ? 0 : *std::max_element(latenzen.begin(), latenzen.end()), latenzen.size());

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
