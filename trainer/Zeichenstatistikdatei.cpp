#include "trainer/Zeichenstatistikdatei.h"

#include "oberflaeche/Dialoge.h"

namespace tastolin {

std::optional<Zeichenstatistik> ZeichenstatistikLaden(QWidget* fenster, const QString& name) {
    const ZeichenstatistikDatei d = ZeichenstatistikLesen(name);
    using Stand = ZeichenstatistikDatei::Stand;
    switch (d.stand) {
    case Stand::Fehlt: return Zeichenstatistik{};
    case Stand::Gut: return d.daten;
    case Stand::Unlesbar:
        UnlesbarMelden(fenster, d.pfad, QStringLiteral("Die Zeichenstatistik"), d.grund,
                       QStringLiteral("diese Übung wird darin nicht gezählt"));
        return std::nullopt;
    case Stand::Kaputt: break;
    }
    // Kept for a look by hand; the statistics start anew.
    if (!BeschaedigtBeiseitelegen(fenster, d.pfad, QStringLiteral("Die Zeichenstatistik"), d.Fehlerort(),
                                  QStringLiteral("die Zählung beginnt neu")))
        return std::nullopt;
    return Zeichenstatistik{};
}

bool ZeichenstatistikErgaenzen(QWidget* fenster, const QString& name, const Zeichenstatistik& lauf) {
    if (lauf.Leer()) return true;
    auto s = ZeichenstatistikLaden(fenster, name);
    if (!s) return false;
    s->Hinzufuegen(lauf);
    if (ZeichenstatistikSchreiben(name, *s, lauf)) return true;
    Dialoge().Meldung(fenster, QStringLiteral("Die Zeichenstatistik „%1“ konnte nicht geschrieben werden.").arg(name),
                      Programmtitel(), Knoepfe::Ok, Symbol::Warnung);
    return false;
}

}  // namespace tastolin
