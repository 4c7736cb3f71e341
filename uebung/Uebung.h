// The pair game's state and rules that need no window: dealing the pairs
// and the clock's text. The board in frmMain shows and drives them.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <functional>

namespace tastolin {

// 20, 30, 42 cards for "leicht", "mittel", "schwer"; 0 for any other text.
int KartenzahlFuerLevel(const QString& level);

// The clock "mm:ss"; from 60 minutes on "zu lange...".
QString Uhrtext(int sekunden);
bool UhrZuLange(int sekunden);
QString ZuLangeText();

struct Uebung {
    static constexpr int kKarten = 42;

    QStringList Kartentexte = QStringList(kKarten, QString());  // "" = not dealt
    int Kartenzahl = 0;
    QString Kategorie;  // copies taken when dealing
    QString Level;

    bool Pausiert = false;
    bool UhrGestartet = false;
    bool KarteOffen = false;  // the first card of a trial is open
    int Sekunden = 0;  // as last shown
    std::int64_t UhrStartMs = 0, PauseStartMs = 0, PausenMs = 0;
    int ErsteKarte = -1, ZweiteKarte = -1;
    QString ErsterText, ZweiterText;

    // When the last card sound ended (game clock), -1 before the first.
    std::int64_t KlangEndeMs = -1;
    // A card sounds; clicks meanwhile wait here and run afterwards in order.
    bool KarteKlingt = false;
    QVector<int> WartendeKlicks;
    // Counts the deals, so a trial whose board was dealt anew while its card
    // sounded ends there.
    int Austeilung = 0;

    // Copies level and category, sets the card count, clears and deals.
    void Austeilen(const QString& level, const QString& kategorie);
    void KartenLeeren();
    // Deals pairs into positions 0..Kartenzahl-1: at each empty position an
    // item drawn from the category's list, its twin at a random empty
    // position. Items are drawn independently, so one item may make several
    // pairs. An unknown category deals nothing.
    void PaareVerteilen();

    void UhrStarten(std::int64_t jetztMs);
    // Pausing stops the clock; the paused time never counts.
    void PauseUmschalten(std::int64_t jetztMs);
    // Whole seconds played since the clock started, pauses excluded.
    int GespielteSekunden(std::int64_t jetztMs) const;

    // A card that takes part in the current deal.
    bool KarteImSpiel(int index) const {
        return index >= 0 && index < Kartenzahl && index < Kartentexte.size() && !Kartentexte[index].isEmpty();
    }
};

}  // namespace tastolin
