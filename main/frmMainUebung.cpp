// The exercise view's menus and board visibility. The game itself (dealing,
// card clicks, the clock, pause and the end of an exercise) hooks in here.
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "main/frmMain.h"

namespace tastolin {

namespace {
bool ZeichenKategorie(const QString& kategorie) {
    return kategorie == QLatin1String("Buchstaben") || kategorie == QLatin1String("Ziffern");
}
}  // namespace

int frmMain::KartenFuerLevel(const QString& level) {
    if (level == QLatin1String("leicht")) return 20;
    if (level == QLatin1String("mittel")) return 30;
    if (level == QLatin1String("schwer")) return 42;
    return 0;
}

void frmMain::menuLevel_Click(const QString& level) {
    if (!cbNeu->isEnabled()) {  // paused: back to the same board
        BrettWiederZeigen();
        UebungsansichtZeigen();
        return;
    }
    UebungsansichtZeigen();
    if (ZeichenKategorie(lblSpiel->text())) {
        lblBS->clear();
        cbAnz->show();
    } else {
        cbAnz->hide();
    }
    lblLevelSetzen(level);
    lblVerblPSetzen(QString::number(KartenFuerLevel(level) / 2));
    AlleKartenVerbergen();
    KartenZeigen(KartenFuerLevel(level));
}

void frmMain::menuKategorie_Click(const QString& kategorie) {
    if (!cbNeu->isEnabled()) {
        BrettWiederZeigen();
        UebungsansichtZeigen();
        if (ZeichenKategorie(lblSpiel->text())) {
            lblBS->clear();
            cbAnz->show();
        } else {
            cbAnz->hide();
        }
        return;
    }
    UebungsansichtZeigen();
    if (lblSpiel->text() == kategorie) {
        // Back from the workbench to the running board: show it again.
        KartenZeigen(KartenFuerLevel(lblLevel->text()));
        cbAnz->setVisible(ZeichenKategorie(kategorie));
        return;
    }
    if (!ZeichenKategorie(kategorie)) {
        cbAnz->hide();
        lblBS->clear();
    }
    lblSpielSetzen(kategorie);
}

void frmMain::lblSpiel_Change() {
    if (ZeichenKategorie(lblSpiel->text())) {
        lblBS->clear();
        cbAnz->show();
    } else {
        cbAnz->hide();
    }
    cbNeu_Click();
}

void frmMain::lblLevel_Change() { cbNeu_Click(); }

void frmMain::cbAnz_Click() { lblBS->clear(); }

void frmMain::AlleKartenVerbergen() {
    for (QPushButton* b : Bt) b->hide();
}

void frmMain::KartenZeigen(int anzahl) {
    for (int i = 0; i < anzahl && i < Bt.size(); ++i) Bt[i]->show();
}

void frmMain::BrettWiederZeigen() {
    KartenZeigen(KartenFuerLevel(lblLevel->text()));
    menuSpiel->setEnabled(false);
    menuLevel->setEnabled(false);
    repaint();
}

// Hooks of the game; they come with the exercise.
void frmMain::BrettAusteilen() {}
void frmMain::cbNeu_Click() {}
void frmMain::cbPause_Click() {}
void frmMain::Bt_Click(int) {}
void frmMain::Timer1_Timer() {}
void frmMain::lblVerblP_Change() {}

}  // namespace tastolin
