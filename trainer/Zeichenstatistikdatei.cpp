/*
 * Loads and extends the character statistics file kept under a name, turning each read outcome
 * into what a run may do. ZeichenstatistikLaden yields the stored statistics, empty ones, or none
 * after reporting a problem. ZeichenstatistikErgaenzen adds a run's counts to the loaded
 * statistics, reads the record of the last runs alongside, and writes both back, warning when
 * writing fails.
 */
#include "trainer/Zeichenstatistikdatei.h"

#include <QDir>

#include "kern/Dateien.h"
#include "kern/Programmordner.h"
#include "oberflaeche/Dialoge.h"
#include "uebung/SchwacheZeichen.h"

namespace tastolin {

std::optional<Zeichenstatistik> ZeichenstatistikLaden(QWidget* fenster, const QString& name) {
    const ZeichenstatistikDatei d = ZeichenstatistikLesen(name);
    using Stand = ZeichenstatistikDatei::Stand;
    // A missing file starts empty. An unreadable one is reported and left in place, and nullopt
    // keeps this run from being counted.
    switch (d.stand) {
    case Stand::Fehlt: return Zeichenstatistik{};
    case Stand::Gut: return d.daten;
    case Stand::Unlesbar:
        UnlesbarMelden(fenster, d.pfad, QStringLiteral("Die Zeichenstatistik"), d.grund,
                       QStringLiteral("diese Übung wird darin nicht gezählt"));
        return std::nullopt;
    // A damaged file falls through to be set aside; if that fails, nothing is counted.
    case Stand::Kaputt: break;
    }
    // Kept for a look by hand; the statistics start anew.
    if (!BeschaedigtBeiseitelegen(fenster, d.pfad, QStringLiteral("Die Zeichenstatistik"), d.Fehlerort(),
                                  QStringLiteral("die Zählung beginnt neu")))
        return std::nullopt;
    return Zeichenstatistik{};
}

bool ZeichenstatistikErgaenzen(QWidget* fenster, const QString& name, const Zeichenstatistik& lauf) {
    // An empty run leaves both files untouched and counts as success.
    if (lauf.Leer()) return true;
    auto s = ZeichenstatistikLaden(fenster, name);
    // If loading fails, nothing is written.
    if (!s) return false;
    s->Hinzufuegen(lauf);
    // The record of the last runs is never written over unseen: a damaged
    // one is kept aside first, an unreadable one named and left.
    const LetzteLaeufeDatei r = LetzteLaeufeLesen(name);
    std::optional<LetzteLaeufe> letzte;
    using Stand = LetzteLaeufeDatei::Stand;
    switch (r.stand) {
    case Stand::Fehlt:
    // For a missing record, the data the read left in r.daten are taken as the start.
    case Stand::Gut: letzte = r.daten; break;
    case Stand::Unlesbar:
        UnlesbarMelden(fenster, r.pfad, QStringLiteral("Die Aufzeichnung der letzten Läufe"), r.grund,
                       QStringLiteral("sie wird nicht fortgeschrieben"));
        // `letzte` stays empty here, so the write below receives a null record pointer.
        break;
    case Stand::Kaputt:
        if (BeschaedigtBeiseitelegen(fenster, r.pfad, QStringLiteral("Die Aufzeichnung der letzten Läufe"), r.mangel,
                                     QStringLiteral("sie beginnt mit dieser Übung neu")))
            letzte = LetzteLaeufe{};
        break;
    }
    // The record is passed only when it was read or was set aside and restarted.
    if (ZeichenstatistikSchreiben(name, *s, lauf, letzte ? &*letzte : nullptr)) return true;
    Dialoge().Meldung(fenster,
                      QStringLiteral("Die Zeichenstatistik „%1“ konnte nicht geschrieben werden: %2")
                          .arg(QDir::toNativeSeparators(ImProgrammordner(name)), LetzterSchreibfehler()),
                      Programmtitel(), Knoepfe::Ok, Symbol::Warnung);
    return false;
}

}  // namespace tastolin
