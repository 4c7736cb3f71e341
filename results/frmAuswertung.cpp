/*
 * Builds the evaluation window as a fixed grid of labels placed from twip coordinates, and moves
 * one category's high-score list between that grid, the encrypted list file and the user. The grid
 * is the working copy: Spalte and SpalteSetzen read and write one level's name, date and time
 * columns, Liste and ListeSetzen all levels, and new results or "Alles Löschen" change only the
 * grid while setting ungespeichert_. Reading runs UebungSetzen → lblUebung_Change → ListeEinlesen
 * → ListeGeprueft → ListeAnzeigen; writing runs through cmbSpeichern_Click, which needs a valid
 * password and refuses while geschuetzt_ is set. UngespeichertesKlaeren asks before closing,
 * before menu choices and before KategorieZeigen switches category.
 */
#include "results/frmAuswertung.h"

#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Plattform.h"
#include "uebung/Kategorien.h"
#include "uebung/Zeichencode.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>

namespace tastolin {

namespace {

// Form positions are in twips; 15 twips make one pixel.
QRect Twips(int links, int oben, int breite, int hoehe) {
    // Integer division truncates each value: Twips(120, 0, 10095, 330) gives QRect(8, 0, 673, 22).
    return QRect(links / 15, oben / 15, breite / 15, hoehe / 15);
}

// Row r of a list starts at 840 + 240·r twips, that is 56 + 16·r pixels.
constexpr int ZeilenOben = 840;
constexpr int ZeilenHoehe = 240;
// Per level block: left edges of place, name, date, time.
constexpr int Spaltenlinks[Stufenzahl][4] = {{120, 600, 2100, 2880}, {3480, 3960, 5460, 6240}, {6840, 7320, 8820, 9600}};
// Widths of place, name, date and time, used for every level block alongside Spaltenlinks.
constexpr int Spaltenbreiten[4] = {495, 1515, 795, 615};

QString MeldungKennwort() { return QStringLiteral("Kennwort entspricht nicht der Vorgabe!"); }
QString MeldungZeichen() {
    return QStringLiteral("Text enthält nicht definierte Zeichen. Bitte den Text erneut eingeben.");
}

// A grid cell: a name longer than its column ends in "…" instead of running
// into the date; text() keeps the whole name.
class Zelle : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Paints the text itself instead of QLabel's painting so the string can be elided to the
    // contents rect's width, margins included; the pen follows the enabled state so a disabled
    // cell keeps the palette's disabled colour.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect r = contentsRect();
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(r, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    }
};

// Grid column index of a level's name column (time is +2).
int Namensspalte(int stufe) { return 2 + 4 * stufe; }

}  // namespace

// Creates every control in absolute positions on a fixed-size central widget; the indices into
// Label and lbl are chosen so that Namensspalte(stufe) and the two columns after it address a
// level's name, date and time.
frmAuswertung::frmAuswertung(QWidget* eltern) : QMainWindow(eltern) {
    setObjectName(QStringLiteral("frmAuswertung"));
    setWindowTitle(QStringLiteral(" Auswertung"));

    auto* flaeche = new QWidget(this);
    setCentralWidget(flaeche);

    QFont schrift(QStringLiteral("Arial"));
    schrift.setPointSize(8);
    QFont fett = schrift;
    fett.setBold(true);

    // Grid cells (names starting with "lbl", except the title "lblÜbung") become eliding Zelle
    // labels; headers, level titles and the title stay plain QLabel. Vertical centring is always
    // added to the given alignment.
    auto neuesLabel = [&](const QString& name, const QString& text, const QRect& ort, const QFont& f,
                          Qt::Alignment ausrichtung) {
        QLabel* l = name.startsWith(QLatin1String("lbl")) && name != QLatin1String("lblÜbung")
                        ? new Zelle(text, flaeche)
                        : new QLabel(text, flaeche);
        l->setObjectName(name);
        l->setGeometry(ort);
        l->setFont(f);
        l->setAlignment(ausrichtung | Qt::AlignVCenter);
        return l;
    };

    QFont titel = fett;
    titel.setPointSize(10);
    // The title label's text is the current category, which Uebung() returns; it starts empty,
    // meaning no category chosen yet.
    lblUebung = neuesLabel(QStringLiteral("lblÜbung"), QString(), Twips(120, 0, 10095, 330), titel, Qt::AlignHCenter);

    static const char* const kopf[4] = {"Platz", "Name", "Datum", "Zeit"};
    // For level s the title goes to Label[13 + s], and column c uses nr = 1 + 4·s + c for its
    // header Label[nr] and its cells lbl[nr][r]; for s = 2, c = 1 that is nr 10, the "schwer" name
    // column. Index 0 of both arrays stays null.
    for (int s = 0; s < Stufenzahl; ++s) {
        const int links = Spaltenlinks[s][0];
        // The title spans the block from the place column's left edge to the time column's right
        // edge: for level 0, 2880 + 615 − 120 = 3375 twips, 225 pixels.
        const int breite = Spaltenlinks[s][3] + Spaltenbreiten[3] - links;
        Label[size_t(13 + s)] = neuesLabel(QStringLiteral("Label%1").arg(13 + s), Stufentexte()[s],
                                           Twips(links, 360, breite, 240), fett, Qt::AlignHCenter);
        for (int c = 0; c < 4; ++c) {
            const int nr = 1 + 4 * s + c;
            // Place centred, time right-aligned, name and date left-aligned; the cells below use
            // the same alignment so they line up with their header.
            const Qt::Alignment a = c == 0 ? Qt::AlignHCenter : c == 3 ? Qt::AlignRight : Qt::AlignLeft;
            Label[size_t(nr)] = neuesLabel(QStringLiteral("Label%1").arg(nr), QString::fromLatin1(kopf[c]),
                                           Twips(Spaltenlinks[s][c], 600, Spaltenbreiten[c], 240), fett, a);
            for (int r = 0; r < Listenplaetze; ++r) {
                // Fresh cells show the place number 1.. in the place column, "0" as time and empty
                // name and date.
                const QString text = c == 0 ? QString::number(r + 1) : c == 3 ? QStringLiteral("0") : QString();
                lbl[size_t(nr)][size_t(r)] =
                    neuesLabel(QStringLiteral("lbl%1_%2").arg(nr).arg(r), text,
                               Twips(Spaltenlinks[s][c], ZeilenOben + ZeilenHoehe * r, Spaltenbreiten[c], ZeilenHoehe),
                               schrift, a);
                // Keep times clear of the next block's place number, names clear of their neighbours.
                if (c == 3) lbl[size_t(nr)][size_t(r)]->setContentsMargins(0, 0, 4, 0);
                if (c == 1) lbl[size_t(nr)][size_t(r)]->setContentsMargins(4, 0, 4, 0);
            }
            // Headers get the same margins as their cells, so the header text starts where the
            // cell text does.
            if (c == 3) Label[size_t(nr)]->setContentsMargins(0, 0, 4, 0);
            if (c == 1) Label[size_t(nr)]->setContentsMargins(4, 0, 4, 0);
        }
    }

    cmbLoeschen = new QPushButton(QStringLiteral("Alles Lösc&hen"), flaeche);
    cmbLoeschen->setObjectName(QStringLiteral("cmbLöschen"));
    cmbLoeschen->setGeometry(Twips(4800, 4620, 2535, 375));
    cmbSpeichern = new QPushButton(QStringLiteral("&Speichern"), flaeche);
    cmbSpeichern->setObjectName(QStringLiteral("cmbSpeichern"));
    cmbSpeichern->setGeometry(Twips(7680, 4620, 2535, 375));
    connect(cmbLoeschen, &QPushButton::clicked, this, &frmAuswertung::cmbLoeschen_Click);
    connect(cmbSpeichern, &QPushButton::clicked, this, &frmAuswertung::cmbSpeichern_Click);

    // 10335 × 5115 twips give a fixed 689 × 341 pixel area; with the layout constraint below the
    // window itself cannot be resized.
    flaeche->setFixedSize(Twips(0, 0, 10335, 5115).size());

    // Top-level menu items; "Alles gemischt" loads the category "alles gemischt".
    auto neuerEintrag = [&](const QString& name, const QString& text, void (frmAuswertung::*handler)()) {
        // Each category is an action placed directly on the menu bar, so a click chooses it
        // without a drop-down menu.
        QAction* a = menuBar()->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    menB = neuerEintrag(QStringLiteral("menB"), QStringLiteral("&Buchstaben"), &frmAuswertung::menB_Click);
    menZ = neuerEintrag(QStringLiteral("menZ"), QStringLiteral("&Ziffern"), &frmAuswertung::menZ_Click);
    menBZ = neuerEintrag(QStringLiteral("menBZ"), QStringLiteral("B&etriebszeichen"), &frmAuswertung::menBZ_Click);
    menAG = neuerEintrag(QStringLiteral("menAG"), QStringLiteral("&Alles gemischt"), &frmAuswertung::menAG_Click);
    menCWA = neuerEintrag(QStringLiteral("menCWA"), QStringLiteral("&CW-Abkürzungen"), &frmAuswertung::menCWA_Click);
    menQG = neuerEintrag(QStringLiteral("menQG"), QStringLiteral("&Q-Gruppen"), &frmAuswertung::menQG_Click);
    menCall = neuerEintrag(QStringLiteral("menCall"), QStringLiteral("Ca&lls"), &frmAuswertung::menCall_Click);

    // SetFixedSize locks the main window to its size hint: the fixed central area plus the menu
    // bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Labels take no focus by default, so the tab chain holds only the two buttons, Löschen first.
    setTabOrder(cmbLoeschen, cmbSpeichern);
}

frmAuswertung* frmAuswertung::KategorieZeigen(const QString& kategorie) {
    auto* f = Fensterverzeichnis::Zeigen<frmAuswertung>();
    // Another category's list replaces the grid: a result not yet saved is
    // saved or dropped first; the arriving result cannot wait.
    if (f->Uebung() != kategorie) f->UngespeichertesKlaeren(false);
    // UebungSetzen returns at once for the category already shown, so the grid and its unsaved
    // results stay; another category empties the grid and reads that category's file.
    f->UebungSetzen(kategorie);
    return f;
}

// Returns true at once when the grid holds nothing unsaved; Nein drops the flag without touching
// the grid, and Ja saves through cmbSpeichern_Click.
bool frmAuswertung::UngespeichertesKlaeren(bool abbrechbar) {
    if (!ungespeichert_) return true;
    const Antwort a = Dialoge().Meldung(
        this,
        QStringLiteral("Die Änderungen an der Bestenliste „%1“ sind noch nicht gespeichert.\n"
                       "Sollen sie jetzt gespeichert werden?")
            .arg(Uebung()),
        QStringLiteral("Auswertung"), abbrechbar ? Knoepfe::JaNeinAbbrechen : Knoepfe::JaNein, Symbol::Frage);
    if (a == Antwort::Abbrechen) return false;
    if (a == Antwort::Nein) {
        ungespeichert_ = false;
        return true;
    }
    cmbSpeichern_Click();
    // cmbSpeichern_Click leaves ungespeichert_ set when it returns early (no category, no valid
    // password, protected list, write error). With Abbrechen offered, that returns false and the
    // caller stops; without it the caller goes on and the unsaved results are lost.
    return !ungespeichert_ || !abbrechbar;
}

void frmAuswertung::closeEvent(QCloseEvent* e) {
    // Cancelling or a failed save keeps the window open by ignoring the close event.
    if (!UngespeichertesKlaeren()) {
        e->ignore();
        return;
    }
    e->accept();
}

QString frmAuswertung::Uebung() const { return lblUebung->text(); }

void frmAuswertung::UebungSetzen(const QString& kategorie) {
    // An unchanged text reloads nothing; this is what lets results gather in the grid across
    // several exercises.
    if (lblUebung->text() == kategorie) return;
    lblUebung->setText(kategorie);
    lblUebung_Change();
}

// Reads only name, date and time; the place column is fixed. toInt gives 0 for an empty or
// non-numeric time.
Stufenliste frmAuswertung::Spalte(int stufe) const {
    Stufenliste l;
    const int n = Namensspalte(stufe);
    for (int r = 0; r < Listenplaetze; ++r) {
        const size_t z = size_t(r);
        l[z] = Platz{lbl[size_t(n)][z]->text(), lbl[size_t(n + 1)][z]->text(), lbl[size_t(n + 2)][z]->text().toInt()};
    }
    return l;
}

void frmAuswertung::SpalteSetzen(int stufe, const Stufenliste& liste) {
    const int n = Namensspalte(stufe);
    for (int r = 0; r < Listenplaetze; ++r) {
        const size_t z = size_t(r);
        lbl[size_t(n)][z]->setText(liste[z].name);
        // The tooltip shows the full name where Zelle elides it in the cell.
        lbl[size_t(n)][z]->setToolTip(liste[z].name);  // long names are cut by the column
        lbl[size_t(n + 1)][z]->setText(liste[z].datum);
        lbl[size_t(n + 2)][z]->setText(QString::number(liste[z].zeit));
    }
}

Bestenliste frmAuswertung::Liste() const {
    Bestenliste b;
    for (int s = 0; s < Stufenzahl; ++s) b[size_t(s)] = Spalte(s);
    return b;
}

void frmAuswertung::ListeSetzen(const Bestenliste& liste) {
    for (int s = 0; s < Stufenzahl; ++s) SpalteSetzen(s, liste[size_t(s)]);
}

// An out-of-range level returns -1 and leaves the grid as it is. Otherwise the whole column is
// read, ErgebnisEinsortieren places the result, and the column is written back; only a result that
// took a place (platz ≥ 0) marks the grid unsaved.
int frmAuswertung::ErgebnisEintragen(int stufe, const Platz& ergebnis) {
    if (stufe < 0 || stufe >= Stufenzahl) return -1;
    Stufenliste l = Spalte(stufe);
    const int platz = ErgebnisEinsortieren(l, ergebnis);
    SpalteSetzen(stufe, l);
    if (platz >= 0) ungespeichert_ = true;
    return platz;
}

// Empties only the grid; neither the file nor ungespeichert_ changes.
void frmAuswertung::GitterLeeren() { ListeSetzen(Bestenliste{}); }

void frmAuswertung::cmbLoeschen_Click() {
    const Antwort a = Dialoge().Meldung(
        this, QStringLiteral("Sollen alle Einträge der Bestenliste „%1“ gelöscht werden?").arg(Uebung()),
        QStringLiteral("Auswertung"), Knoepfe::JaNein, Symbol::Frage);
    // Only Ja empties; Nein or closing the question leaves the grid unchanged.
    if (a != Antwort::Ja) return;
    GitterLeeren();
    ungespeichert_ = true;  // the file keeps its places until "Speichern"
}

// Reached whenever the title text changes; ListeEinlesen also clears ungespeichert_, so whatever
// the grid held for the old category is dropped.
void frmAuswertung::lblUebung_Change() {
    GitterLeeren();
    ListeEinlesen();
}

// Two failures are told differently: a password file that cannot be read goes through
// UnlesbarMelden, a readable but invalid password through a message box. The password is returned
// either way, and each caller checks KennwortGueltig itself.
QString frmAuswertung::KennwortFuerListen() {
    QString fehler;
    const QString kennwort = Kennwort(&fehler);
    if (!fehler.isEmpty()) {
        UnlesbarMelden(this, Kennwortdatei(), QStringLiteral("Die Kennwortdatei"), fehler,
                       QStringLiteral("ohne ihr Kennwort wird keine Bestenliste gezeigt oder gespeichert"));
    } else if (!KennwortGueltig(kennwort)) {
        Dialoge().Meldung(this, MeldungKennwort(), QString());
    }
    return kennwort;
}

void frmAuswertung::ListeEinlesen() {
    const QString kennwort = KennwortFuerListen();
    // Without a valid password no file is read; the empty Listenzeilen make ListeAnzeigen show
    // every place empty.
    if (!KennwortGueltig(kennwort)) {
        Listenzeilen = QStringList();
    } else {
        Listenlesung lesung;
        const QString pfad = Listendatei(Uebung());
        // ListeLesen fills Listenzeilen and reports in lesung how the read went; ListeGeprueft
        // then decides whether the file may be saved over.
        ListeLesen(pfad, kennwort, &Listenzeilen, &lesung);
        ListeGeprueft(pfad, lesung);
    }
    ListeAnzeigen();
    // After a read the grid matches the file, so nothing counts as unsaved.
    ungespeichert_ = false;
}

// geschuetzt_ is decided anew on each read. A missing or unreadable file is reported and marked
// protected, so cmbSpeichern_Click will not write it.
void frmAuswertung::ListeGeprueft(const QString& pfad, const Listenlesung& lesung) {
    geschuetzt_ = false;
    const QString was = QStringLiteral("Die Bestenliste");
    if (lesung.stand == Lesestand::KeineDatei || lesung.stand == Lesestand::Unlesbar) {
        UnlesbarMelden(this, pfad, was, lesung.grund, QStringLiteral("sie wird nicht gespeichert"));
        geschuetzt_ = true;
        return;
    }
    // A complete read ends here; only a file that is too big or has damaged lines goes on to be
    // kept aside.
    if (lesung.stand != Lesestand::ZuGross && lesung.kaputt.isEmpty()) return;
    // Kept once per window: showing the list again keeps no second copy.
    if (beiseitegelegt_.contains(pfad)) return;
    QString mangel;
    if (lesung.stand == Lesestand::ZuGross) {
        mangel = QStringLiteral(" (größer als %1)").arg(GrenzeText(kHoechstensEinstellungsdatei));
    } else {
        QStringList n;
        for (int z : lesung.kaputt) n << QString::number(z);
        mangel = (n.size() == 1 ? QStringLiteral(" (Zeile %1)") : QStringLiteral(" (Zeilen %1)"))
                     .arg(n.join(QStringLiteral(", ")));
    }
    // When the damaged file cannot be kept aside the list is protected, so saving cannot overwrite
    // the only copy; the path is remembered only after a successful move.
    if (!BeschaedigtBeiseitelegen(this, pfad, was, mangel,
                                  QStringLiteral("die lesbaren Plätze werden gezeigt, die übrigen stehen nur in der "
                                                 "beiseitegelegten Datei"),
                                  true)) {
        geschuetzt_ = true;
        return;
    }
    beiseitegelegt_ << pfad;
}

// Line r of Listenzeilen holds place r of all levels at once; lines past Listenplaetze are
// ignored, and a line that PlaetzeAusZeile cannot read leaves row r at its default in every level.
void frmAuswertung::ListeAnzeigen() {
    Bestenliste b{};
    for (int r = 0; r < Listenplaetze; ++r) {
        // Every place without a readable line shows as empty.
        const auto plaetze = r < Listenzeilen.size() ? PlaetzeAusZeile(Listenzeilen[r]) : std::nullopt;
        if (!plaetze) continue;
        for (int s = 0; s < Stufenzahl; ++s) b[size_t(s)][size_t(r)] = (*plaetze)[size_t(s)];
    }
    ListeSetzen(b);
}

void frmAuswertung::cmbSpeichern_Click() {
    // No category chosen yet: there is no file to write.
    if (Uebung().isEmpty()) return;
    const QString kennwort = KennwortFuerListen();
    if (!KennwortGueltig(kennwort)) return;
    if (geschuetzt_) {
        UnlesbarMelden(this, Listendatei(Uebung()), QStringLiteral("Die Bestenliste"),
                       QStringLiteral("konnte nicht gelesen werden"), QStringLiteral("es wird nichts gespeichert"));
        return;
    }
    // Every place is converted by PlatzFuerDatei whatever the check says; the check on the
    // Listenfeld forms only decides whether the message at the end of the loop is shown, so saving
    // goes on with unknown characters.
    Bestenliste liste = Liste();
    bool unbekannt = false;
    for (auto& stufe : liste)
        for (auto& p : stufe) {
            if (!PlatzSpeicherbar(Platz{Listenfeld(p.name), Listenfeld(p.datum), p.zeit})) unbekannt = true;
            p = PlatzFuerDatei(p);
        }
    if (unbekannt) Dialoge().Meldung(this, MeldungZeichen(), QString());
    // From here Listenzeilen holds the encrypted lines to be written, no longer the plain lines
    // that were read.
    Listenzeilen = ListeVerschluesseln(liste, kennwort);
    // Show what the file holds.
    ListeSetzen(liste);
    const QString pfad = Listendatei(Uebung());
    // On a write error ungespeichert_ stays set, so a later close or menu choice asks again.
    if (!ListeSchreiben(pfad, Listenzeilen)) {
        SchreibfehlerMelden(this, pfad);
        return;
    }
    ungespeichert_ = false;
}

// A cancelled question leaves grid and category unchanged. The same category is read again from
// its file, so after Nein the grid returns to what the file holds.
void frmAuswertung::MenueWaehlen(const QString& kategorie) {
    if (!UngespeichertesKlaeren()) return;
    // Emptied before either branch; the new category's list or the re-read file then fills it.
    GitterLeeren();
    if (Uebung() != kategorie) {
        UebungSetzen(kategorie);  // the change handler reads the list
        return;
    }
    ListeEinlesen();
}

int ErgebnisAnbieten(QWidget* eltern, const QString& kategorie, const QString& stufe, const QString& uhr,
                     const QDate& heute) {
    // An unknown level text gives s < 0, and a clock without a readable time gives no seconds;
    // either returns -1 before any window is shown.
    const int s = StufeAusText(stufe);
    // The seconds are taken before the question; the clock may run on meanwhile.
    const auto sekunden = SekundenAusUhr(uhr);
    if (!sekunden || s < 0) return -1;
    // The window shows, and may switch category, before the name is asked, so the list is visible
    // while typing; a cancelled or empty name then returns -1 with the window already switched.
    frmAuswertung* f = frmAuswertung::KategorieZeigen(kategorie);
    const auto name = Dialoge().Eingabe(eltern, NamensFrage(*sekunden), NamensFrageTitel());
    if (!name || name->isEmpty()) return -1;
    return f->ErgebnisEintragen(s, Platz{*name, Ergebnisdatum(heute), *sekunden});
}

// Each menu item picks Kategorien() by its position, in the order the items were added: Buchstaben
// 0 through Calls 6.
void frmAuswertung::menB_Click() { MenueWaehlen(Kategorien()[0]); }
void frmAuswertung::menZ_Click() { MenueWaehlen(Kategorien()[1]); }
void frmAuswertung::menBZ_Click() { MenueWaehlen(Kategorien()[2]); }
void frmAuswertung::menAG_Click() { MenueWaehlen(Kategorien()[3]); }
void frmAuswertung::menCWA_Click() { MenueWaehlen(Kategorien()[4]); }
void frmAuswertung::menQG_Click() { MenueWaehlen(Kategorien()[5]); }
void frmAuswertung::menCall_Click() { MenueWaehlen(Kategorien()[6]); }

}  // namespace tastolin
