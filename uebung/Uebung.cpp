/*
 * Holds the pair game's state that needs no window: card counts per level, clock text, a
 * pause-aware clock and the dealing of vocabulary pairs. The clock keeps only millisecond
 * timestamps that the caller passes in, so it reads no time of its own. Austeilen must set
 * Kartenzahl and empty the board before PaareVerteilen runs, because dealing fills only empty
 * places below the even card count.
 */
#include "uebung/Uebung.h"

#include <QElapsedTimer>
#include <algorithm>

#include "uebung/Vokabeln.h"
#include "kern/Zufall.h"

namespace tastolin {

int KartenzahlFuerLevel(const QString& level) {
    if (level == QLatin1String("leicht")) return 20;
    if (level == QLatin1String("mittel")) return 30;
    if (level == QLatin1String("schwer")) return 42;
    return 0;
}

QString ZuLangeText() { return QStringLiteral("zu lange..."); }

// Whole minutes, so from 3600 seconds on.
bool UhrZuLange(int sekunden) { return sekunden / 60 >= 60; }

// Example: 125 seconds give m = 2, s = 5, shown as "02:05".
QString Uhrtext(int sekunden) {
    if (UhrZuLange(sekunden)) return ZuLangeText();
    const int m = sekunden / 60;
    const int s = sekunden - 60 * m;
    return QStringLiteral("%1:%2").arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}

void Uebung::UhrStarten(std::int64_t jetztMs) {
    UhrGestartet = true;
    UhrStartMs = jetztMs;
    PausenMs = 0;
    PauseStartMs = jetztMs;
}

// Pausing before UhrStarten adds nothing, and UhrStarten resets PausenMs anyway.
void Uebung::PauseUmschalten(std::int64_t jetztMs) {
    Pausiert = !Pausiert;
    if (Pausiert) PauseStartMs = jetztMs;
    else if (UhrGestartet) PausenMs += jetztMs - PauseStartMs;
}

int Uebung::GespielteSekunden(std::int64_t jetztMs) const {
    if (!UhrGestartet) return 0;
    // While paused, time is measured up to the pause start, so the shown seconds stand still.
    const std::int64_t bis = Pausiert ? PauseStartMs : jetztMs;
    const std::int64_t ms = bis - UhrStartMs - PausenMs;
    // Capped at 2^30 seconds before the narrowing cast; a negative span shows as 0.
    return ms > 0 ? static_cast<int>(std::min<std::int64_t>(ms / 1000, 1 << 30)) : 0;
}

void Uebung::Austeilen(const QString& level, const QString& kategorie) {
    Level = level;
    Kategorie = kategorie;
    Kartenzahl = KartenzahlFuerLevel(level);
    // A new deal number lets a trial that began under the old deal see that its board changed.
    ++Austeilung;
    KartenLeeren();
    PaareVerteilen();
}

void Uebung::KartenLeeren() { Kartentexte = QStringList(kKarten, QString()); }

void Uebung::PaareVerteilen() {
    const QStringList* liste = Vokabelliste(Kategorie);
    if (!liste || liste->isEmpty()) return;
    // Clearing the low bit rounds down to whole pairs: 21 cards become 20, and 42 stay 42.
    const int n = qMin(Kartenzahl, int(Kartentexte.size())) & ~1;  // whole pairs only
    for (int i = 0; i < n; ++i) {
        if (!Kartentexte[i].isEmpty()) continue;
        const QString& eintrag = liste->at(ZufallsZahl(int(liste->size())));
        Kartentexte[i] = eintrag;
        // The count of empty places is even before i is filled, so one is
        // left for the twin.
        int j;
        // This loop terminates because an even empty count before filling place i leaves at least
        // one empty place below n.
        do {
            j = ZufallsZahl(n);
        } while (!Kartentexte[j].isEmpty());
        Kartentexte[j] = eintrag;
    }
}

}  // namespace tastolin
