// "Tastolin nach Koch": the 40 lessons, character choice and the framed
// random groups; the rest of the window is the shared trainer window.
#pragma once

#include "trainer/Trainerfenster.h"

namespace tastolin {

class frmKoch : public Trainerfenster {
    Q_OBJECT
public:
    explicit frmKoch(QWidget* eltern = nullptr);
    ~frmKoch() override;

    // The text put into the text window for the last run, frame included.
    QString Ausgabetext;
    // The Koch trainer's name for the one-piece output of saving.
    bool& Gesamtausgabe = AusgabeAmStueck;

    void Form_Load();
    void cbKoch_Click();
    void txtText_Change();
    void btStatistik_Click() override;
    // First start: the offer to begin the course with lesson L01.
    QWidget* kursAngebot = nullptr;
    QPushButton* btKurs = nullptr;
    void btKurs_Click();
    // The course line: the lesson, its characters, and how long a run lasts.
    QWidget* kursZeile = nullptr;
    QLabel* lblKurs = nullptr;
    QComboBox* cbDauer = nullptr;  // "1 Minute" .. "5 Minuten", or "nach Gruppenzahl"
    // Minutes of a run; 0 when the group count decides.
    int LaufMinuten() const;
    int LaufMinutenGewaehlt() const;  // as chosen, whatever the lesson

protected:
    void KastenGeklickt(Kastengruppe g, int index) override;
    void AlleGeklickt(Kastengruppe g) override;
    bool TextVorbereiten() override;
    QString Vorlesetext() override;
    QString KeineZeichen() const override;

private:
    void EinstellungenAufbauen();
    // The characters a run practises: the lesson's or the ticked ones.
    QString Vorrat() const;
    void KursZeigen();
    // The lesson's new characters, once, before its first course run.
    bool NeueZeichenVorstellen(const QString& lektion);

    bool lektionWirdGesetzt_ = false;
};

}  // namespace tastolin
