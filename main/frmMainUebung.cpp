// The pair game on the exercise view: menus, dealing, card clicks, the
// clock, pause and the end of an exercise.
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "kern/Uhr.h"
#include "oberflaeche/Ansage.h"
#include "oberflaeche/Klang.h"
#include "engine/WavBild.h"
#include "main/frmMain.h"
#include "results/frmAuswertung.h"

namespace tastolin {

namespace {
bool ZeichenKategorie(const QString& kategorie) {
    return kategorie == QLatin1String("Buchstaben") || kategorie == QLatin1String("Ziffern");
}

// A found card's text: bold and larger, so "l" and "1" read apart, but
// never wider than the card (callsigns, long abbreviations).
QFont Kartenschrift(const QPushButton* karte, const QString& text) {
    QFont f = QApplication::font(karte);
    f.setBold(true);
    const qreal basis = f.pointSizeF();
    const int breite = QFontMetrics(f).horizontalAdvance(text);
    const int platz = karte->width() - 10;
    qreal groesse = basis * 1.4;
    if (breite > 0 && breite * 1.4 > platz) groesse = qMax(basis * 0.7, basis * platz / breite);
    f.setPointSizeF(groesse);
    return f;
}
}  // namespace

void frmMain::KartenpauseEinhalten() {
    if (Spiel.KlangEndeMs < 0) return;
    // The silence that makes two images sound like one text with a word gap
    // between them; each image already ends one dit after its last element.
    const int rate = Generator.Abtastrate;
    const Layout layout(Generator.parameter(), PunktLaenge(rate, hsbSpeed->value()), Generator.BuchstabenAbstand);
    const std::int64_t wortluecke = static_cast<std::int64_t>(layout.Laenge(U"E E")) -
                                    2 * static_cast<std::int64_t>(layout.Laenge(U"E")) +
                                    static_cast<std::int64_t>(kKopfLaenge);
    const std::int64_t vergangen = (UhrMs() - Spiel.KlangEndeMs) * rate / 1000 * 2;
    const std::int64_t rest = (wortluecke - vergangen) / 2 * 2;
    if (rest <= 0) return;
    std::vector<std::uint8_t> stille(static_cast<std::size_t>(kKopfLaenge + rest), 0);
    WavKopfSchreiben(stille.data(), stille.size(), rate);
    Klang().BildSpielen(stille);
}

int frmMain::KartenFuerLevel(const QString& level) { return KartenzahlFuerLevel(level); }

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
    if (lblLevel->text() == level) {
        // The level already set keeps the board as it stands: a full pair
        // count without a new deal would never reach 0 and lose the result.
        AlleKartenVerbergen();
        KartenZeigen(KartenFuerLevel(level));
        return;
    }
    lblLevelSetzen(level);  // deals anew through lblLevel_Change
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
    KartenNennen();
}

void frmMain::KartenNennen() {
    // Columns and rows that hold a shown card, in board order.
    QList<int> spalten, reihen;
    for (int i = 0; i < Bt.size(); ++i) {
        if (Bt[i]->isHidden()) continue;
        if (!spalten.contains(Kartenort[i].x())) spalten << Kartenort[i].x();
        if (!reihen.contains(Kartenort[i].y())) reihen << Kartenort[i].y();
    }
    std::sort(spalten.begin(), spalten.end());
    std::sort(reihen.begin(), reihen.end());
    for (int i = 0; i < Bt.size(); ++i) {
        if (Bt[i]->isHidden()) continue;
        Bt[i]->setAccessibleName(QStringLiteral("Karte %1, Reihe %2")
                                     .arg(spalten.indexOf(Kartenort[i].x()) + 1)
                                     .arg(reihen.indexOf(Kartenort[i].y()) + 1));
        KarteNennen(i);
    }
}

void frmMain::KarteNennen(int Index) {
    QPushButton* b = Bt[Index];
    QString zustand = QStringLiteral("verdeckt");
    if (!b->text().isEmpty())
        zustand = QStringLiteral("gefunden: %1").arg(Spiel.Kartentexte.value(Index));
    else if (b->icon().cacheKey() == KarteOffen.cacheKey())
        zustand = QStringLiteral("offen");
    if (b->accessibleDescription() != zustand) b->setAccessibleDescription(zustand);
}

bool frmMain::KartenfokusBewegen(int Index, int dx, int dy) {
    // The nearest shown card that way: straight on first, then the closest
    // beside the line.
    int beste = -1, besterAbstand = 0;
    const QPoint von = Kartenort[Index];
    for (int i = 0; i < Bt.size(); ++i) {
        if (i == Index || Bt[i]->isHidden()) continue;
        const QPoint d = Kartenort[i] - von;
        const int vor = dx ? d.x() * dx : d.y() * dy;
        const int seit = std::abs(dx ? d.y() : d.x());
        if (vor <= 0) continue;
        const int abstand = vor + 10 * seit;
        if (beste < 0 || abstand < besterAbstand) {
            beste = i;
            besterAbstand = abstand;
        }
    }
    if (beste < 0) return true;  // the edge of the board: the focus stays
    Bt[beste]->setFocus(Qt::TabFocusReason);
    return true;
}

void frmMain::BrettWiederZeigen() {
    KartenZeigen(KartenFuerLevel(lblLevel->text()));
    menuSpiel->setEnabled(false);
    menuLevel->setEnabled(false);
    repaint();
}

void frmMain::cbNeu_Click() {
    const QString level = lblLevel->text();
    menuLevel_Click(level);
    lblVerblPSetzen(QString::number(KartenFuerLevel(level) / 2));
    Timer1->stop();
    lblGefP->setText(QStringLiteral("0"));
    Spiel.UhrGestartet = false;
    Spiel.KarteOffen = false;
    Spiel.WartendeKlicks.clear();  // they were meant for the old board
    for (QPushButton* b : Bt) {
        b->setIcon(KarteVerdeckt);
        b->setText(QString());
    }
    Spiel.Sekunden = 0;
    lblZeit->setText(Uhrtext(0));
    if (lblAnsage) lblAnsage->hide();  // the last game's end
    BrettAusteilen();
}

void frmMain::BrettAusteilen() {
    Spiel.Austeilen(lblLevel->text(), lblSpiel->text());
    for (QPushButton* b : Bt) b->setText(QString());
    KartenNennen();
}

void frmMain::cbPause_Click() {
    Spiel.PauseUmschalten(UhrMs());
    const bool frei = !Spiel.Pausiert;
    cbPause->setText(frei ? QStringLiteral("&Pause") : QStringLiteral("&Weiter"));
    for (QPushButton* b : Bt) b->setEnabled(frei);
    cbNeu->setEnabled(frei);
    menuSpiel->setEnabled(frei);
    menuLevel->setEnabled(frei);
    lblBS->setEnabled(frei);
    cbAnz->setEnabled(frei);
}

void frmMain::Timer1_Timer() {
    if (Spiel.Pausiert || !Spiel.UhrGestartet) return;  // the timer runs on, the clock stands
    // The clock, not the number of ticks: ticks come late on a busy machine.
    Spiel.Sekunden = Spiel.GespielteSekunden(UhrMs());
    lblZeit->setText(Uhrtext(Spiel.Sekunden));
    if (UhrZuLange(Spiel.Sekunden)) Timer1->stop();
}

void frmMain::Bt_Click(int Index) {
    // The play action lets waiting clicks run while a card sounds; run
    // inside it they would mix two trials, so they wait for this one.
    if (Spiel.KarteKlingt) {
        Spiel.WartendeKlicks.push_back(Index);
        return;
    }
    QPointer<frmMain> selbst(this);
    KarteKlicken(Index);
    while (selbst && !Spiel.WartendeKlicks.isEmpty()) {
        if (Spiel.Pausiert) {
            Spiel.WartendeKlicks.clear();
            break;
        }
        KarteKlicken(Spiel.WartendeKlicks.takeFirst());
    }
}

void frmMain::KarteKlicken(int Index) {
    if (!Spiel.KarteImSpiel(Index) || Index >= Bt.size()) return;
    lblBS->setVisible(cbAnz->isChecked() && ZeichenKategorie(lblSpiel->text()));
    if (!Spiel.UhrGestartet) {
        Spiel.UhrStarten(UhrMs());
        Timer1->start(1000);
    }
    if (!Bt[Index]->text().isEmpty()) return;  // a found card
    if (Spiel.KarteOffen && Index == Spiel.ErsteKarte) return;

    QPointer<frmMain> selbst(this);
    const int runde = Spiel.Austeilung;
    Spiel.KarteKlingt = true;
    struct Freigabe {
        QPointer<frmMain>& f;
        ~Freigabe() {
            if (f) f->Spiel.KarteKlingt = false;
        }
    } freigabe{selbst};
    // True while this board is still the one the trial began on.
    auto klingen = [&](int i) {
        Bt[i]->setIcon(KarteOffen);
        KarteNennen(i);
        repaint();
        txtText->setPlainText(Spiel.Kartentexte[i]);
        // Card sounds in quick succession stay apart as words do.
        KartenpauseEinhalten();
        cmdPlay_Click();
        if (selbst) Spiel.KlangEndeMs = UhrMs();
        return selbst && Spiel.Austeilung == runde;
    };

    if (!Spiel.KarteOffen) {
        Spiel.KarteOffen = true;
        Spiel.ErsteKarte = Index;
        Spiel.ErsterText = Spiel.Kartentexte[Index];
        klingen(Index);
        return;
    }
    Spiel.ZweiteKarte = Index;
    Spiel.ZweiterText = Spiel.Kartentexte[Index];
    if (!klingen(Index)) return;
    Spiel.KarteOffen = false;
    const int erste = Spiel.ErsteKarte, zweite = Spiel.ZweiteKarte;
    if (Spiel.ErsterText != Spiel.ZweiterText) {
        Bt[erste]->setIcon(KarteVerdeckt);
        Bt[zweite]->setIcon(KarteVerdeckt);
        KarteNennen(erste);
        KarteNennen(zweite);
        return;
    }
    const QString text = Spiel.ErsterText;
    Bt[erste]->setIcon(QIcon());
    Bt[zweite]->setIcon(QIcon());
    // The last pair ends the exercise right here, before the counters below,
    // with the time as it is now rather than at the last tick.
    if (lblVerblP->text() == QLatin1String("1") && Timer1->isActive()) Timer1_Timer();
    lblVerblPSetzen(QString::number(lblVerblP->text().toInt() - 1));
    if (!selbst || Spiel.Austeilung != runde) return;
    lblGefP->setText(QString::number(lblGefP->text().toInt() + 1));
    QString beschriftung = text;
    beschriftung.replace(QLatin1Char('&'), QLatin1String("&&"));  // no accelerator
    for (int i : {erste, zweite}) {
        Bt[i]->setFont(Kartenschrift(Bt[i], text));
        Bt[i]->setText(beschriftung);
        KarteNennen(i);
    }
    if (lblVerblP->text() == QLatin1String("0")) Timer1->stop();
}

void frmMain::lblVerblP_Change() {
    if (lblVerblP->text() != QLatin1String("0")) return;
    // Before the question for the name, so it is heard first.
    Ansage a;
    a.einzelheiten = QStringLiteral("%1, %2").arg(Spiel.Kategorie, Spiel.Level);
    if (lblZeit->text() == ZuLangeText()) {
        a.text = QStringLiteral("Alle Paare gefunden. Benötigte Zeit: zu lange, eine Stunde oder mehr.");
        a.proben = QStringList{QStringLiteral("Ende")};
    } else {
        a.text = QStringLiteral("Alle Paare gefunden. Benötigte Zeit: %1 (%2 Sekunden).")
                     .arg(lblZeit->text(), QString::number(Spiel.Sekunden));
        a.proben = QStringList{QStringLiteral("Ende")} << Zahlproben(QString::number(Spiel.Sekunden))
                                                     << QStringLiteral("Sekunden");
    }
    Ansagen(lblAnsage, a);
    if (lblZeit->text() == ZuLangeText()) return;
    ErgebnisAnbieten(this, Spiel.Kategorie, Spiel.Level, lblZeit->text(), QDate::currentDate());
}

}  // namespace tastolin
