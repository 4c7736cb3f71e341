// "Geben": the learner keys, hears the sidetone, sees what was decoded and
// how far each element and gap was from right. Three exercises: echo, free
// sending, sending a shown text. The keying logic is Gebenuebung.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "oberflaeche/Ansage.h"
#include "oberflaeche/Klang.h"
#include "oberflaeche/Schliesswache.h"
#include "engine/WavBild.h"
#include "uebung/Gebenuebung.h"
#include "tasten/Leitungstaste.h"
#include "tasten/Miditaste.h"
#include "geben/Tastfeld.h"
#include "trainer/Einstellungen.h"
#include "trainer/Statistik.h"
#include "oberflaeche/Tonregler.h"

class QChartView;

namespace tastolin {

class frmGeben : public QWidget {
    Q_OBJECT
public:
    explicit frmGeben(QWidget* eltern = nullptr);
    ~frmGeben() override;

    // The clock of the keying (ms); tests set their own. Empty: the real one.
    static void UhrSetzen(std::function<double()> uhr);

    QComboBox* cbUebung = nullptr;    // "Echo", "Freies Geben", "Text geben"
    QComboBox* cbTaste = nullptr;     // keyer kind
    Tonregler* regler = nullptr;
    QLabel* lblWpm = nullptr;
    QComboBox* cbKoch = nullptr;      // echo and text: lesson or "benutzerdefiniert"
    QLabel* lblBereit = nullptr;      // "Bereit für L13" once the lesson is keyed well
    QLineEdit* txtZeichen = nullptr;  // echo: the chosen characters
    QComboBox* cbEchoart = nullptr;   // "Zeichen", "Gruppe", "Rufzeichen"
    QComboBox* cbAntwortzeit = nullptr;
    QSpinBox* sbSerie = nullptr;         // echo: tasks per series
    QCheckBox* cbTempoFolgt = nullptr;   // echo: the speed follows the answers
    QPlainTextEdit* txtVorgabe = nullptr;  // text to send
    QPushButton* btLektion = nullptr;
    QPushButton* btQso = nullptr;
    QPushButton* btOeffnen = nullptr;
    Tastfeld* tastfeld = nullptr;
    QTextEdit* txtGegeben = nullptr;  // decoded, each character marked
    QLabel* lblLegende = nullptr;     // what "□" means
    QLabel* lblAufgabe = nullptr;
    QPushButton* cmdStart = nullptr;
    QTabWidget* reiter = nullptr;     // "Tabelle", "Diagramm", "Bericht", "Vergleich"
    QTableWidget* twBericht = nullptr;
    QChartView* diagramm = nullptr;
    QPlainTextEdit* txtBericht = nullptr;
    QTextEdit* txtVergleich = nullptr;
    Ansagefeld* lblWertung = nullptr;  // the judge's score, announced
    QPlainTextEdit* txtRat = nullptr;  // the judge's advice (scrolls rather than grow)
    QCheckBox* cbAnsagen = nullptr;    // "Ergebnisse ansagen"
    QPushButton* cmdAbspielen = nullptr;
    QPushButton* cmdProtokoll = nullptr;
    QLabel* lblDauerG = nullptr;
    QLabel* lblGZei = nullptr;
    QLabel* lblFehler = nullptr;
    QLabel* lblProz = nullptr;
    QPushButton* btStatistik = nullptr;
    QComboBox* cbPort = nullptr;  // a key on a serial port
    QComboBox* cbMidi = nullptr;  // MIDI key adapters: "aus", "alle Adapter"
    QLabel* lblMidi = nullptr;    // the adapters found, or why there are none
    QTimer* takt = nullptr;

    Gebenuebung& Uebung() { return uebung_; }
    const Gebenergebnis& Ergebnis() const { return ergebnis_; }
    const Einstellungsliste& Einstellungen() const { return einstellungen_; }
    // The echo's task of the running or last exercise.
    const QString& Aufgabe() const { return aufgabe_; }
    // Playing an echo's task, keying, or at rest.
    enum class Zustand { Ruhe, Vorgabe, Geben };
    const Echoserie& Serie() const { return serie_; }
    Zustand Stand() const { return zustand_; }

    // Shows a judged exercise (a key log read back, the screenshots) as if
    // it had just been keyed; nothing goes into the statistics.
    void ErgebnisZeigen(const Gebenergebnis& r);

    void Form_Load();
    void cmdStart_Click();
    void Takt();
    void cmdAbspielen_Click();
    void cmdProtokoll_Click();
    void btLektion_Click();
    void btQso_Click();
    void btOeffnen_Click();
    void btStatistik_Click();
    void cbUebung_Click();
    void cbPort_Click();
    // The serial ports present, the chosen one kept (adapters plugged in
    // later show up when the list opens).
    void PortsSuchen();
    // Reads the key from these lines instead of a port (tests).
    void LeitungenSetzen(std::unique_ptr<Leitungsquelle> quelle);
    // Opens the ALSA sequencer, or closes it ("aus").
    void cbMidi_Click();
    // Reads the MIDI adapters from these events instead of the sequencer (tests).
    void MidiSetzen(std::unique_ptr<Midiquelle> quelle);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    double Jetzt() const;
    void Kontakt(Paddel p, bool gedrueckt, double ms);
    void TasteEinstellen();
    void ZeichenGelesen(const GetastetesZeichen& z);
    void ZeichenMarkieren(const Dekodiert& d, const GetastetesZeichen& z);
    void Auswerten();
    void BerichtZeigen();
    void StatistikSchreiben(Gebenart art, double minuten, int zeichen, int fehler, const QString& tempo,
                            const Zeichenstatistik* proZeichen);
    void VorgabeSpielen();
    // A run of the chosen lesson goes into the lesson record; the hint follows.
    void LektionEintragen(double wertung, int zeichen, int fehler);
    void HinweisAktualisieren();
    void SerieAbschliessen();
    void Form_Unload();
    QString Vorrat() const;

    Morsegenerator generator_{Variante::Koch};
    Aenderungsmarken marken_;
    Gebenuebung uebung_;
    Gebenergebnis ergebnis_;
    Echoserie serie_{uebung_};
    bool serieLaeuft_ = false;
    int gespielt_ = 0;  // the series' task last played
    QString lektionstext_;  // the text "Lektion" drew (a run of it counts for the lesson)
    Einstellungsliste einstellungen_;
    Zustand zustand_ = Zustand::Ruhe;
    QString aufgabe_;
    Klangmarke marke_;
    bool tonAn_ = false;
    std::unique_ptr<Leitungstaste> leitungen_;
    std::unique_ptr<Miditaste> midi_;
    int midiLauf_ = 0;
    Schliesswache wache_{*this};
};

// The statistics viewer of the sending window.
class frmSGeben : public StatistikFenster {
    Q_OBJECT
public:
    frmSGeben() : StatistikFenster(GebenStatistik()) { setObjectName(QStringLiteral("frmSGeben")); }
};

}  // namespace tastolin
