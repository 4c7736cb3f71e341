// "Morseübungen - Einzelzeichen": a timer gives one random character at a
// time from the ticked boxes, the user types what was heard, and the speed
// follows the answers.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <optional>

#include "oberflaeche/Ansage.h"
#include "oberflaeche/Klang.h"

#include "oberflaeche/Schliesswache.h"
#include "engine/WavBild.h"
#include "uebung/Drill.h"
#include "trainer/Einstellungen.h"
#include "trainer/SchwacheZeichenWahl.h"
#include "oberflaeche/Tonregler.h"
#include "trainer/Uebungslauf.h"
#include "trainer/Zeichenkaesten.h"
#include "uebung/Zeichenstatistik.h"
#include "oberflaeche/Bandpanel.h"

namespace tastolin {

class frmVarSpeed : public QWidget {
    Q_OBJECT
public:
    explicit frmVarSpeed(QWidget* eltern = nullptr);
    ~frmVarSpeed() override;

    // Controls, named as the handlers know them.
    QComboBox* cbKoch = nullptr;
    Zeichenkaesten* kaesten = nullptr;
    Tonregler* regler = nullptr;
    std::array<QRadioButton*, 6> opx{};  // op1x .. op6x
    QCheckBox* cb5er = nullptr;
    QCheckBox* cbZpmConst = nullptr;
    QCheckBox* cbDauer1 = nullptr;
    QComboBox* cbDauer = nullptr;
    QComboBox* cbGM = nullptr;
    QCheckBox* cbSichtbar = nullptr;
    SchwacheZeichenWahl* schwach = nullptr;  // "Schwache Zeichen üben"
    QLineEdit* txtAusgabe = nullptr;
    QLineEdit* txtHoertext = nullptr;
    QPushButton* cbStart = nullptr;
    QPushButton* btVorlesen = nullptr;
    QPushButton* btStatistik = nullptr;  // the per-character counts and answer times
    QCheckBox* cbVorlesenBeenden = nullptr;  // hidden: the stop request of reading aloud
    QTimer* Timer1 = nullptr;
    QLabel* lblResult = nullptr;
    QLabel* lblRichtige = nullptr;
    QLabel* lblGesamt = nullptr;
    QLabel* lblZpM = nullptr;
    QLabel* lblInterval = nullptr;
    QLabel* lblEndgruppen = nullptr;
    QLabel* lblStartzeit = nullptr;
    Ansagefeld* lblAnsage = nullptr;  // each answer right or wrong, the drill's end
    QCheckBox* cbAnsagen = nullptr;   // "Ergebnisse ansagen"

    // Every character given in the last drill, a blank after every fifth.
    const QString& GegebeneZeichen() const { return drill_.GegebeneZeichen(); }

    Drilllauf& Drill() { return drill_; }
    bool Uebt() const { return uebt_; }
    int Zpm() const { return drill_.Zpm(); }
    int Richtige() const { return drill_.Richtige(); }
    bool ZeichenGegeben() const { return drill_.ZeichenOffen(); }
    // The multiple of the chosen pause option.
    int Vielfaches() const;
    // The drill's length as a whole number; the last accepted one while the
    // box holds something else.
    int Dauer() const;

    Morsegenerator& Generator() { return generator_; }
    Bandpanel* band = nullptr;
    Aenderungsmarken& Marken() { return marken_; }
    const Einstellungsliste& Einstellungen() const { return einstellungen_; }

    void Form_Load();
    void cbKoch_Click();
    void cbB_Click(int index);
    void cbZ_Click(int index);
    void cbS_Click(int index);
    void cbAB_Click();
    void cbAZ_Click();
    void cbAS_Click();
    void cbGM_Change();
    void cbDauer1_Click();
    void cbSichtbar_Click();
    void txtHoertext_Change();
    void cbStart_Click();
    void Timer1_Timer();
    void btVorlesen_Click();
    void TonAktualisieren();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Unload();
    void EinstellungenAufbauen();
    void Starten();
    void Stoppen();
    bool Rendern(const QString& text);
    void Spielen(const QString& text);
    void TaktAusfuehren();
    void GehaltenenTaktPruefen();
    void Takt();
    bool LimitErreicht();
    // The judged answers of this drill go into the per-character file.
    void ZeichenSichern();
    // The answer just judged, and the drill's result when it ends.
    void AntwortAnsagen(const Drilllauf::Urteil& u, const QString& tempo = {});
    void EndeAnsagen(const QString& effektivZpm);
    // The drill's options as the controls hold them now.
    Drilllauf::Vorgaben Vorgaben(int zpm) const;

    Morsegenerator generator_{Variante::Einzelzeichen};
    std::uint64_t bandZug_ = 0;  // each drawn character gets its own draws of the band
    Aenderungsmarken marken_;
    Einstellungsliste einstellungen_;
    QButtonGroup* pausen_ = nullptr;

    bool lektionWirdGesetzt_ = false;
    bool auswahlGeklickt_ = false;

    // The drill itself; the window runs its clock and shows it.
    Drilllauf drill_;
    bool uebt_ = false;
    Stoppuhr uhr_;
    std::int64_t endeMs_ = 0;
    int letzteDauer_ = 3;

    bool startet_ = false;
    bool stoppt_ = false;
    bool imTakt_ = false;
    bool taktWartet_ = false;
    QTimer* taktWarten_ = nullptr;
    Klangmarke zeichenMarke_;
    std::int64_t gegebenMs_ = 0;              // when the character's tone ends
    std::optional<std::int64_t> antwortMs_;  // first key of its answer after that
    bool liestVor_ = false;
    Schliesswache wache_{*this};
};

}  // namespace tastolin
