// The "Bandbedingungen" panel of every sounding window: each effect on its
// own switch, the named presets, the seed. The window hands what it shows to
// its engine (Morsegenerator::Band); the settings live in a file of their own.
#pragma once

#include <QGroupBox>
#include <QString>
#include <QStringList>
#include <optional>

#include "engine/Bandbedingungen.h"
#include "uebung/Banddatei.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

class QLabel;

namespace tastolin {

class Bandpanel : public QGroupBox {
    Q_OBJECT
public:
    explicit Bandpanel(QWidget* eltern = nullptr);

    QCheckBox* cbAn = nullptr;        // the whole band on or off
    QComboBox* cmbVorgabe = nullptr;  // "Eigene" and the presets
    QCheckBox* cbRauschen = nullptr;
    QSpinBox* spnSnr = nullptr;
    QComboBox* cmbFilter = nullptr;   // "aus", "250 Hz" .. "2400 Hz"
    QCheckBox* cbQsb = nullptr;
    QDoubleSpinBox* spnQsb = nullptr;
    QCheckBox* cbQrn = nullptr;
    QSpinBox* spnQrn = nullptr;
    QSpinBox* spnQrm = nullptr;       // 0 = "aus"
    QCheckBox* cbChirp = nullptr;
    QSpinBox* spnChirp = nullptr;
    QCheckBox* cbKlicks = nullptr;
    QCheckBox* cbHand = nullptr;
    QSpinBox* spnHand = nullptr;
    QSpinBox* spnSeed = nullptr;

    bool An() const;
    // What the controls say; nothing switched on while the panel is off.
    Bandbedingungen Bedingungen() const;
    // Shows `b` (the panel on or off) without raising geaendert.
    void Setzen(const Bandbedingungen& b, bool an);

    // The SNR the learner hears, for the statistics; nothing without noise.
    std::optional<double> Rauschabstand() const;

    // Settings file lines ("name=value") and back. A missing, damaged or
    // unusable file leaves the panel off with the defaults.
    QStringList Zeilen() const;
    // False when a line or value could not be read (its default is used).
    bool ZeilenLesen(const QStringList& zeilen);
    void Laden(const QString& pfad);
    // Writes only what changed since Laden: an untouched panel leaves no file.
    bool Speichern(const QString& pfad);

signals:
    // A control changed: the image must be rendered again.
    void geaendert();

private:
    void Vorgabe(int index);
    void Geaendert(bool eigene);
    void Freigeben();
    // Lays the five pairs out, `paareJeZeile` of them side by side.
    void Anordnen(int paareJeZeile);

    QLabel* vorgabeText_ = nullptr;
    QLabel* filterText_ = nullptr;
    QLabel* qrmText_ = nullptr;
    QLabel* seedText_ = nullptr;

    Bandbedingungen basis_;  // what no control shows (QSB depth, chirp time, dah ratio, gap shortening)
    bool setzt_ = false;
    QStringList geladen_;  // the lines as read
    bool nurLesen_ = false;  // a file that could not be read is never written over
};

}  // namespace tastolin
