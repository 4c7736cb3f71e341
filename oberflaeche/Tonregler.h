// Speed, pitch, sample-rate and spacing scroll bars of every window that
// sounds, with their labels and handlers. The window's engine follows them.
#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>

#include "engine/WavBild.h"

namespace tastolin {

struct TonreglerArt {
    int hoechstesTempo = 120;       // 150 in the single-character trainer
    int hoechsteRatenPosition = 3;  // 4 in the single-character trainer
    bool mitAbstaenden = true;      // hsbBAbstand and hsbSpell
    // Captions of the speed, pitch and rate rows (the main window's differ).
    QStringList beschriftungen{QStringLiteral("Tempo:"), QString::fromUtf8("Tonhöhe:"), QStringLiteral("Samplingrate")};
    int leistenbreite = 160;
    // Each value label as wide as its row's widest value; empty: all as
    // wide as "22050 Sps".
    QStringList breitesteWerte;
};

class Tonregler : public QWidget {
    Q_OBJECT
public:
    Tonregler(Morsegenerator& generator, Aenderungsmarken& marken, const TonreglerArt& art = {},
              QWidget* eltern = nullptr);

    QScrollBar* hsbSpeed = nullptr;
    QLabel* lblWpM = nullptr;
    QScrollBar* hsbFreq = nullptr;
    QLabel* lblFreq = nullptr;
    QScrollBar* hsbSPps = nullptr;
    QLabel* txtSPps = nullptr;
    QScrollBar* hsbBAbstand = nullptr;
    QLabel* lblBAbstand = nullptr;
    QScrollBar* hsbSpell = nullptr;
    QLabel* lblSpell = nullptr;

    void hsbSpeed_Scroll();
    void hsbFreq_Scroll();
    void hsbSPps_Change();
    void hsbBAbstand_Change();
    void hsbSpell_Change();

    // The rows' grid: a window may add its own cells beside the bars.
    QGridLayout* raster = nullptr;

    // Read-aloud pause factor as the label shows it (1,0 for 10).
    double Vorlesefaktor() const;

    // The settings files' fallback: rate 8000, speed 100.
    void Rueckfall();

    // The sample-rate handler is running: the rate it sets is not chosen
    // again from the speed.
    bool RateVonHand = false;

signals:
    // A changed speed or pitch bar lost the focus: the image is stale.
    void validieren();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Morsegenerator& generator_;
    Aenderungsmarken& marken_;
};

}  // namespace tastolin
