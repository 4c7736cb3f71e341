// The alternative Koch trainers A and B: lessons from text files, callsign
// words, the course link and (B) another lesson folder and text-only runs.
// One window on the shared trainer window; trainer B's differences are the
// flags of its Trainerart.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "uebung/Lektionsdateien.h"
#include "trainer/Trainerfenster.h"

namespace tastolin {

// Address of the online course behind imgLCWO: TASTOLIN_KURSADRESSE, else
// the LCWO home page.
QString Kursadresse();

class frmAltKoch : public Trainerfenster {
    Q_OBJECT
public:
    ~frmAltKoch() override;

    QPushButton* btRufzeichen = nullptr;
    QCheckBox* cbTon = nullptr;
    QLabel* lblTon = nullptr;
    QFrame* lineTon = nullptr;
    QToolButton* imgLCWO = nullptr;
    // Trainer B only.
    QPushButton* btOrdnerWaehlen = nullptr;
    QLabel* lblDateipfad = nullptr;
    QPushButton* btNurText = nullptr;

    QString Lektionsordner;  // with a trailing "/"
    bool RufzeichenVorlage = false;
    bool Lektionsbetrieb = true;
    bool NurText = false;  // trainer B: the next run only prepares a text

    void Form_Load();
    void cbKoch_Click();
    void LektionstextLaden();
    void cbAG_Change();
    void cbTon_Click();
    void cbSichtbar_Click();
    void txtText1_Change();
    void cmbCLS_Click() override;
    void imgLCWO_Click();
    void btRufzeichen_Click();
    void btStatistik_Click() override;
    void btOrdnerWaehlen_Click();
    void btNurText_Click();

    // The groups of a framed text, as reading aloud takes them back out.
    QString OhneRahmen(const QString& text) const;
    // Non-blank characters of a played text, less its frame.
    int ZeichenZaehlen(const QString& text) const;
    QString Standardordner() const;

protected:
    frmAltKoch(const Trainerart& art, QWidget* eltern);
    void KastenGeklickt(Kastengruppe g, int index) override;
    void AlleGeklickt(Kastengruppe g) override;
    bool TextVorbereiten() override;
    QString Vorlesetext() override;
    bool NurTextAusgabe() const override;
    QString KeineZeichen() const override;

private:
    void EinstellungenAufbauen();
    void LektionslisteFuellen(const QString& ordner);
    void Sichtbarkeiten();
    void AllesAbwaehlen();
    // The run's text from the lesson kind; false when nothing is to practise.
    bool LauftextBauen();

    bool laden_ = false;
    QString gespeicherteLektion_;  // the lesson line of the settings file
    QString maengelGemeldet_;      // what the lesson list last named as not offered
    bool lektionswechsel_ = false;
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
