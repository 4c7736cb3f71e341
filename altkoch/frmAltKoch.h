// The alternative Koch trainers A and B: lessons from text files, the
// practice run, callsign-like words, statistics, settings and reading aloud.
// One window; trainer B's differences are the flags of its Trainerart.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include "common/Schliesswache.h"
#include "altkoch/Lektionsdateien.h"
#include "common/Programmzustand.h"
#include "engine/WavBild.h"
#include "engine/Abgleich.h"
#include "koch/Einstellungen.h"
#include "koch/Mitschrift.h"
#include "koch/Statistik.h"
#include "koch/Tonregler.h"
#include "koch/Trainerart.h"
#include "koch/Zeichenkaesten.h"

namespace tastolin {

// Address of the online course behind imgLCWO: TASTOLIN_KURSADRESSE, else
// the LCWO home page.
QString Kursadresse();

class frmAltKoch : public QWidget {
    Q_OBJECT
public:
    ~frmAltKoch() override;

    const Trainerart& Art() const { return art_; }

    QComboBox* cbKoch = nullptr;
    QComboBox* cbAG = nullptr;
    Zeichenkaesten* kaesten = nullptr;
    Tonregler* regler = nullptr;
    QPlainTextEdit* txtText = nullptr;
    QPlainTextEdit* txtText1 = nullptr;  // hidden: the text the image was rendered from
    QPushButton* cbAusgabe = nullptr;
    QPushButton* cmdSpeichern = nullptr;
    QPushButton* cmbCLS = nullptr;
    QPushButton* btRufzeichen = nullptr;
    QPushButton* cbVorlesen = nullptr;
    QCheckBox* cbTon = nullptr;
    QLabel* lblTon = nullptr;
    QFrame* lineTon = nullptr;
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
    QToolButton* imgLCWO = nullptr;
    // Trainer B only.
    QPushButton* btOrdnerWaehlen = nullptr;
    QLabel* lblDateipfad = nullptr;
    QPushButton* btNurText = nullptr;
    Mitschrift* mitschrift = nullptr;  // typed copy and its comparison

    QString Lektionstext, Zeichenvorrat, Uebungstext, Gruppentext;
    QString Lektionsordner;  // with a trailing "/"
    bool RufzeichenVorlage = false;
    bool AusgabeAmStueck = false;
    bool Lektionsbetrieb = true;
    bool NurText = false;   // trainer B: the next run only prepares a text
    int Zeichenzahl = 0;    // characters counted by the last completed run

    Morsegenerator& Generator() { return generator_; }
    Aenderungsmarken& Marken() { return marken_; }
    const Einstellungsliste& Einstellungen() const { return einstellungen_; }
    bool& Laeuft() const { return Zustand().*art_.laeuft; }

    void Form_Load();
    void cbKoch_Click();
    void LektionstextLaden();
    void cbB_Click(int index);
    void cbZ_Click(int index);
    void cbS_Click(int index);
    void cbAB_Click();
    void cbAZ_Click();
    void cbAS_Click();
    void cbAG_Change();
    void cbTon_Click();
    void cbSichtbar_Click();
    void txtText1_Change();
    void cmbCLS_Click();
    void imgLCWO_Click();
    void cbAusgabe_Click();
    void cmdSpeichern_Click();
    void btRufzeichen_Click();
    void cbVorlesen_Click();
    void btStatistik_Click();
    void btStatistikClear_Click();
    void btOrdnerWaehlen_Click();
    void btNurText_Click();
    void TonAktualisieren();

    // Proposed base name of a saved exercise.
    QString SpeicherName() const;
    // The groups of a framed text, as reading aloud takes them back out.
    QString OhneRahmen(const QString& text) const;
    // Non-blank characters of a played text, less its frame.
    int ZeichenZaehlen(const QString& text) const;
    QString Standardordner() const;

protected:
    frmAltKoch(const Trainerart& art, QWidget* eltern);
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Unload();
    void EinstellungenAufbauen();
    void LektionslisteFuellen(const QString& ordner);
    void Sichtbarkeiten();
    void AusgabeKnopfRuhe();
    void TextSichtbar(bool sichtbar);
    void AllesAbwaehlen();
    void KastenGeklickt(Kastengruppe g, int index);
    void AlleGeklickt(Kastengruppe g);
    bool NurTextAusgabe() const;
    // Prepares the practice text; false when the run ends before its output.
    bool TextVorbereiten();
    void LaufOffenBeenden();
    // A run with no characters to practise ends at once and says why.
    void LaufOhneZeichenBeenden();
    QString KeineZeichen() const;
    // A run whose typed copy has been checked: counts, read-aloud, log.
    void MitschriftAuswerten(const Abgleich& a, double minuten, int zeichen, const QString& tempo,
                             const QString& lektion);

    const Trainerart& art_;
    Morsegenerator generator_;
    Aenderungsmarken marken_;
    Einstellungsliste einstellungen_;
    QPalette textPalette_;
    bool laden_ = false;
    QString gespeicherteLektion_;  // the lesson line of the settings file
    bool lektionswechsel_ = false;
    bool laufAktiv_ = false;
    bool liestVor_ = false;
    Schliesswache wache_{*this};
    bool entladen_ = false;
};

class frmKochA : public frmAltKoch {
    Q_OBJECT
public:
    explicit frmKochA(QWidget* eltern = nullptr);
};

class frmKochB : public frmAltKoch {
    Q_OBJECT
public:
    explicit frmKochB(QWidget* eltern = nullptr);
};

}  // namespace tastolin
