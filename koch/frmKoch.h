// "Tastolin nach Koch": the 40 lessons, character choice and the framed
// random groups; the rest of the window is the shared trainer window.
#pragma once

#include "koch/Trainerfenster.h"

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
    void cbB_Click(int index);
    void cbZ_Click(int index);
    void cbS_Click(int index);
    void cbAB_Click();
    void cbAZ_Click();
    void cbAS_Click();
    void txtText_Change();
    void btStatistik_Click() override;

protected:
    bool TextVorbereiten() override;
    QString Vorlesetext() override;

private:
    void EinstellungenAufbauen();

    bool lektionWirdGesetzt_ = false;
};

}  // namespace tastolin
