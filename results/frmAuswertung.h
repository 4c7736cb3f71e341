// The evaluation window: the high-score list of one category, the 15 places
// of the three levels side by side. The grid holds the shown list; the file
// changes only through "Speichern".
#pragma once

#include "uebung/Bestenliste.h"

#include <QMainWindow>
#include <QStringList>
#include <array>

class QAction;
class QLabel;
class QPushButton;

namespace tastolin {

class frmAuswertung : public QMainWindow {
    Q_OBJECT

public:
    explicit frmAuswertung(QWidget* eltern = nullptr);

    // Opens (or raises) the window and shows the category's list. A category
    // already shown is not read again, so results of several exercises
    // gather in the grid until the user saves.
    static frmAuswertung* KategorieZeigen(const QString& kategorie);

    // lblÜbung: setting another category text loads that category's list.
    QString Uebung() const;
    void UebungSetzen(const QString& kategorie);

    // The grid of one level (0 "leicht", 1 "mittel", 2 "schwer"). An empty
    // or unreadable time reads as 0.
    Stufenliste Spalte(int stufe) const;
    void SpalteSetzen(int stufe, const Stufenliste& liste);
    Bestenliste Liste() const;
    void ListeSetzen(const Bestenliste& liste);

    // Sorts a finished exercise into the level's column of the grid. The
    // place it took (0..14), or -1 when it is too slow for the list.
    int ErgebnisEintragen(int stufe, const Platz& ergebnis);

    // Changes in the grid that the file does not hold yet (a new result,
    // an emptied grid).
    bool Ungespeichert() const { return ungespeichert_; }
    // Asks whether to save them first (Ja / Nein, and Abbrechen when the
    // step can be called off). False when the user calls it off or saving
    // failed.
    bool UngespeichertesKlaeren(bool abbrechbar = true);

    // Handlers. "Alles Löschen" asks before emptying the grid.
    void cmbLoeschen_Click();
    void cmbSpeichern_Click();
    void lblUebung_Change();
    void ListeAnzeigen();
    void menB_Click();
    void menZ_Click();
    void menBZ_Click();
    void menAG_Click();
    void menCWA_Click();
    void menQG_Click();
    void menCall_Click();

    // Controls, named as on the form. lbl[1]..lbl[12] are the grid columns:
    // place, name, date, time of "leicht" (1..4), "mittel" (5..8), "schwer"
    // (9..12). Label[1]..Label[12] are the column headers, Label[13..15]
    // the level titles.
    QLabel* lblUebung = nullptr;
    std::array<std::array<QLabel*, Listenplaetze>, 13> lbl{};
    std::array<QLabel*, 16> Label{};
    QPushButton* cmbSpeichern = nullptr;
    QPushButton* cmbLoeschen = nullptr;
    QAction* menB = nullptr;
    QAction* menZ = nullptr;
    QAction* menBZ = nullptr;
    QAction* menAG = nullptr;
    QAction* menCWA = nullptr;
    QAction* menQG = nullptr;
    QAction* menCall = nullptr;

    // Plain lines of the last file read, or the stored lines last written.
    QStringList Listenzeilen;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void MenueWaehlen(const QString& kategorie);
    void ListeEinlesen();
    // The lists' password; says why when there is none to use.
    QString KennwortFuerListen();
    // Tells of a list file that could not be read whole; keeps a damaged one aside.
    void ListeGeprueft(const QString& pfad, const Listenlesung& lesung);
    void GitterLeeren();

    bool ungespeichert_ = false;
    // The shown list's file could not be read nor kept aside: never saved over.
    bool geschuetzt_ = false;
    QStringList beiseitegelegt_;  // damaged files already kept aside here
};

// The end of a pair game: unless the clock shows "zu lange...", shows the
// category's list, asks for the name and sorts the result into the level's
// column (the user saves it with "Speichern"). The place taken (0..14), or
// -1 when nothing was recorded (too long, no name, too slow for the list).
int ErgebnisAnbieten(QWidget* eltern, const QString& kategorie, const QString& stufe, const QString& uhr,
                     const QDate& heute);

}  // namespace tastolin
