// The window of the three Koch trainers: the controls, layout rows, life
// cycle, run skeleton, typed copy, saving, read-aloud and statistics buttons
// they share. The Koch trainer and trainers A and B add only what their
// Trainerart says differs.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <vector>

#include "oberflaeche/Ansage.h"
#include "oberflaeche/Bandpanel.h"
#include "oberflaeche/Schliesswache.h"
#include "engine/Abgleich.h"
#include "engine/WavBild.h"
#include "trainer/Einstellungen.h"
#include "uebung/Lektionen.h"
#include "trainer/Mitschrift.h"
#include "oberflaeche/Tonregler.h"
#include "uebung/Trainerart.h"
#include "trainer/Zeichenkaesten.h"

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace tastolin {

class SchwacheZeichenWahl;

class Trainerfenster : public QWidget {
    Q_OBJECT
public:
    ~Trainerfenster() override;

    const Trainerart& Art() const { return art_; }

    // Controls, named as the handlers know them.
    QComboBox* cbKoch = nullptr;
    QComboBox* cbAG = nullptr;
    Zeichenkaesten* kaesten = nullptr;
    Tonregler* regler = nullptr;
    QPlainTextEdit* txtText = nullptr;
    QPlainTextEdit* txtText1 = nullptr;  // hidden: the text the image was rendered from (A, B)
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
    QLabel* lblBereit = nullptr;  // Koch: "Bereit für L13"
    QLabel* lblZaehlt = nullptr;  // Koch: under the result, whether the run counts toward the next lesson
    QPushButton* btStatistik = nullptr;
    QPushButton* btStatistikClear = nullptr;
    Mitschrift* mitschrift = nullptr;  // typed copy and its comparison
    Bandpanel* band = nullptr;         // what the image goes through on its way to the ear
    SchwacheZeichenWahl* schwach = nullptr;  // "Schwache Zeichen üben", where a trainer offers it
    Ansagefeld* lblAnsage = nullptr;   // the run's result, announced
    QCheckBox* cbAnsagen = nullptr;    // "Ergebnisse ansagen": also spoken by the voice samples

    // Practice strings of the last run.
    QString Zeichenvorrat, Uebungstext, Gruppentext, Lektionstext;
    bool AusgabeAmStueck = false;  // saving: the next run plays in one piece
    int Zeichenzahl = 0;           // characters counted by the last completed run

    Morsegenerator& Generator() { return generator_; }
    Aenderungsmarken& Marken() { return marken_; }
    const Einstellungsliste& Einstellungen() const { return einstellungen_; }
    bool& Laeuft() const { return Zustand().*art_.laeuft; }

    // The character boxes: a box of a row, or a row's "all" box.
    void cbB_Click(int index) { KastenGeklickt(Kastengruppe::Buchstaben, index); }
    void cbZ_Click(int index) { KastenGeklickt(Kastengruppe::Ziffern, index); }
    void cbS_Click(int index) { KastenGeklickt(Kastengruppe::Satzzeichen, index); }
    void cbAB_Click() { AlleGeklickt(Kastengruppe::Buchstaben); }
    void cbAZ_Click() { AlleGeklickt(Kastengruppe::Ziffern); }
    void cbAS_Click() { AlleGeklickt(Kastengruppe::Satzzeichen); }
    void cbAusgabe_Click();
    void cmdSpeichern_Click();
    void cbVorlesen_Click();
    virtual void cmbCLS_Click();
    virtual void btStatistik_Click() = 0;
    void btStatistikClear_Click();
    void TonAktualisieren();
    // The next-lesson hint from the statistics file (Koch).
    void HinweisAktualisieren();

    // Proposed base name of a saved exercise.
    QString SpeicherName() const;

protected:
    explicit Trainerfenster(const Trainerart& art, QWidget* eltern);
    void closeEvent(QCloseEvent* e) override;

    // What a trainer adds to the shared rows.
    struct Zusaetze {
        std::vector<QWidget*> nebenLektion;   // after the lesson list
        std::vector<QWidget*> obenRechts;     // right end of the top row
        QHBoxLayout* zweiteZeile = nullptr;   // a row under the top row
        std::vector<QWidget*> zweiteZeileTab; // its tab stops
        std::vector<QWidget*> ueberOptionen;  // above the option boxes, with their tab stops
        QWidget* optionsLinie = nullptr;      // a line under them
        std::vector<QPushButton*> nachCls;    // buttons after CLS
        std::vector<QPushButton*> nachVorlesen;
    };
    // Lays out the rows and the tab order, shared controls and additions.
    void Anordnen(const Zusaetze& z);
    // Offers "Schwache Zeichen üben" for the characters `vorrat` gives;
    // before Anordnen.
    void SchwacheZeichenAnbieten(std::function<QString()> vorrat);
    // How the run draws: the weak characters more often while chosen.
    Zeichenziehung Ziehung();

    virtual void KastenGeklickt(Kastengruppe g, int index) = 0;
    virtual void AlleGeklickt(Kastengruppe g) = 0;
    // Settings lines the trainers share: the five bars, the group count and
    // the two run options; the boxes of the three rows; the "all" boxes.
    Einstellungsliste& ReglerZeilen();
    Einstellungsliste& KastenZeilen();
    Einstellungsliste& AlleZeilen();

    // Prepares the run's text in txtText; false when the run ends before
    // its output (the trainer has ended it as it should).
    virtual bool TextVorbereiten() = 0;
    // The text read aloud.
    virtual QString Vorlesetext() = 0;
    // Text only, no tone (A, B: "Nur Ausgabe eines neuen Übungstextes").
    virtual bool NurTextAusgabe() const { return false; }

    void AusgabeKnopfRuhe();
    void TextSichtbar(bool sichtbar);
    // A run that ended before its output keeps its stop caption; a new
    // exercise closes it first.
    void LaufOffenBeenden();
    // A run with no characters to practise ends at once and says why.
    void LaufOhneZeichenBeenden();
    virtual QString KeineZeichen() const;
    void Form_Unload();
    // The text box that the image is rendered from: the text window in
    // the Koch trainer, the hidden txtText1 in trainers A and B.
    QPlainTextEdit* Bildfeld() const { return txtText1 ? txtText1 : txtText; }

    // Plays `text` character by character inside a run, before its own
    // output, with each character's name read first from the voice samples
    // when `namen` holds it. False when the run was stopped meanwhile.
    bool Vorspielen(const QString& namen, const QString& text);
    // How long `text` plays at the speed set now, in milliseconds.
    double Spieldauer(const QString& text);

    bool LaufAktiv() const { return laufAktiv_; }
    bool Entladen() const { return wache_.Entladen(); }
    Schliesswache& Wache() { return wache_; }
    Einstellungsliste& EinstellungenBearbeiten() { return einstellungen_; }

private:
    // A typed copy that waits for its check is checked now (a new run, a
    // closing window).
    void OffeneMitschriftPruefen();
    // Characters shown before the frame's closing part begins.
    qsizetype SchlussAb(const QString& text) const;
    // A run whose typed copy has been checked: counts, read-aloud, log.
    void MitschriftAuswerten(const Abgleich& a, double minuten, int zeichen, const QString& tempo,
                             const QString& lektion);
    void StatistikNachLauf(double minuten, int zeichen, const QString& tempo, const QString& lektion,
                           std::optional<int> fehler, const Abgleich* mitschrift = nullptr);
    // The finished run's result on the status line: counts, and the typed
    // copy's errors when it was checked.
    void LaufAnsagen(int zeichen, const QString& tempo, bool fehlerBekannt, const Abgleich* mitschrift);

    const Trainerart& art_;
    Morsegenerator generator_;
    Aenderungsmarken marken_;
    Einstellungsliste einstellungen_;
    QPalette textPalette_;
    bool laufAktiv_ = false;
    bool liestVor_ = false;
    bool nebenbei_ = false;  // a check on the way to a new run or a close
    Solltempo laufTempo_;    // set when the last run's output ended; the log notes it
    Schliesswache wache_{*this};
};

}  // namespace tastolin
