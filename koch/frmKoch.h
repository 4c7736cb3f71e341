// "Tastolin nach Koch": lessons, character choice, the practice run, its
// statistics, settings file, exercise saving and reading aloud.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "common/Schliesswache.h"
#include "engine/WavBild.h"
#include "engine/Abgleich.h"
#include "koch/Einstellungen.h"
#include "koch/Mitschrift.h"
#include "koch/Tonregler.h"
#include "koch/Zeichenkaesten.h"

namespace tastolin {

class frmKoch : public QWidget {
    Q_OBJECT
public:
    explicit frmKoch(QWidget* eltern = nullptr);
    ~frmKoch() override;

    // Controls, named as the handlers know them.
    QComboBox* cbKoch = nullptr;
    QComboBox* cbAG = nullptr;
    Zeichenkaesten* kaesten = nullptr;
    Tonregler* regler = nullptr;
    QPlainTextEdit* txtText = nullptr;
    QPushButton* cbAusgabe = nullptr;
    QPushButton* cmdSpeichern = nullptr;
    QPushButton* cmbCLS = nullptr;
    QPushButton* cbVorlesen = nullptr;
    QCheckBox* cbSichtbar = nullptr;
    QCheckBox* cbGVorlesen = nullptr;
    QCheckBox* cbEN = nullptr;
    QCheckBox* cbUZaktiv = nullptr;
    QCheckBox* cbVorlesenBeenden = nullptr;  // hidden: the stop request of reading aloud
    QLabel* lblDauerG = nullptr;
    QLabel* lblGZei = nullptr;
    QLabel* lblBpM = nullptr;
    QLabel* lblFehler = nullptr;
    QLabel* lblProz = nullptr;
    QLabel* lblFileSize = nullptr;
    QPushButton* btStatistik = nullptr;
    QPushButton* btStatistikClear = nullptr;
    Mitschrift* mitschrift = nullptr;  // typed copy and its comparison
    QLabel* lblBereit = nullptr;       // "Bereit für L13"

    // Practice strings of the last run.
    QString Zeichenvorrat, Uebungstext, Gruppentext, Ausgabetext;
    bool Gesamtausgabe = false;

    Morsegenerator& Generator() { return generator_; }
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
    void txtText_Change();
    void cmbCLS_Click();
    void cbAusgabe_Click();
    void cmdSpeichern_Click();
    void cbVorlesen_Click();
    void btStatistik_Click();
    void btStatistikClear_Click();
    void TonAktualisieren();
    // The next-lesson hint from the statistics file.
    void HinweisAktualisieren();

    // Proposed base name of a saved exercise.
    QString SpeicherName() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Unload();
    void EinstellungenAufbauen();
    void AusgabeKnopfRuhe();
    void TextSichtbar(bool sichtbar);
    // A run whose typed copy has been checked: counts, read-aloud, log.
    void MitschriftAuswerten(const Abgleich& a, double minuten, int anzahl, const QString& tempo,
                             const QString& lektion);

    Morsegenerator generator_{Variante::Koch};
    Aenderungsmarken marken_;
    Einstellungsliste einstellungen_;
    QPalette textPalette_;
    bool lektionWirdGesetzt_ = false;
    bool laufAktiv_ = false;
    bool liestVor_ = false;
    Schliesswache wache_{*this};
    bool entladen_ = false;
};

}  // namespace tastolin
