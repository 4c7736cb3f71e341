/*
 * Builds one run's practice text for trainers A and B according to the lesson kind. AltUebung does
 * the work and fills all four strings of the Lauftext, or marks it not valid. AltLektionsuebung
 * feeds it a folder lesson's text, and AltVorratsuebung feeds it a pool of characters and a group
 * count. Both return the framed text only when the Lauftext is valid.
 */
#include "uebung/Uebungstext.h"

namespace tastolin {

Lauftext AltUebung(const Trainerart& art, Lektionsart kind, const QString& lektionstext, const QString& vorrat,
                   const std::function<int()>& gruppen) {
    Lauftext l;
    // This path skips the emptiness check below, so even an empty lesson text stays valid.
    if (art.lektionWieAngezeigt && kind != Lektionsart::Benutzerdefiniert) {
        l.zeichenvorrat = l.uebungstext = l.gruppentext = l.text = lektionstext;
        return l;
    }
    if (kind == Lektionsart::Benutzerdefiniert) l.zeichenvorrat = vorrat;
    if (kind == Lektionsart::QSO) l.zeichenvorrat = lektionstext;
    // Word lessons take neither branch's useful value; they use lektionstext directly in the
    // switch.
    const QString quelle = kind == Lektionsart::Gruppen || kind == Lektionsart::QSO
                               ? QString(lektionstext).remove(QLatin1Char(' '))
                               : l.zeichenvorrat;
    switch (kind) {
        case Lektionsart::Benutzerdefiniert:
            if (quelle.isEmpty()) {
                l.gueltig = false;
                return l;
            }
            // The group count is asked only here; each group is five drawn characters.
            l.uebungstext = ZeichenZiehen(quelle, gruppen() * 5);
            break;
        case Lektionsart::Worte:
            l.uebungstext = lektionstext;
            break;
        case Lektionsart::Gruppen:
        case Lektionsart::QSO:
            l.uebungstext = quelle;
            break;
    }
    // A lesson file that could not be read has nothing to practise.
    if (l.uebungstext.trimmed().isEmpty()) {
        l.gueltig = false;
        return l;
    }
    l.gruppentext = kind == Lektionsart::Worte ? l.uebungstext : Gruppieren(l.uebungstext);
    // A QSO lesson stands unframed as written; a word lesson is framed without regrouping.
    l.text = kind == Lektionsart::QSO ? lektionstext : Rahmen(art, l.gruppentext);
    return l;
}

QString AltLektionsuebung(const Trainerart& art, const QString& lektion, const QString& lektionstext) {
    const Lektionsart kind = LektionsartVon(lektion);
    if (kind == Lektionsart::Benutzerdefiniert) return {};
    // The group callback is never asked, because the custom kind returned just above.
    const Lauftext l = AltUebung(art, kind, lektionstext, {}, [] { return 0; });
    return l.gueltig ? l.text : QString();
}

QString AltVorratsuebung(const Trainerart& art, const QString& vorrat, int gruppen) {
    // With fewer than one group, the result is empty before anything is drawn.
    if (gruppen < 1) return {};
    const Lauftext l = AltUebung(art, Lektionsart::Benutzerdefiniert, {}, vorrat, [gruppen] { return gruppen; });
    return l.gueltig ? l.text : QString();
}

}  // namespace tastolin
