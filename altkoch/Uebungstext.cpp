/*
 * Builds the practice text of the alternative trainers, either from a lesson's text or from
 * characters drawn out of a pool, and wraps it in the trainer kind's front and back frame strings.
 */
#include "altkoch/Uebungstext.h"

#include "altkoch/Lektionsdateien.h"
#include "koch/Lektionen.h"

namespace tastolin {

namespace {
QString Gerahmt(const AltKochArt& art, const QString& text) {
    return QLatin1String(art.rahmenVorn) + text + QLatin1String(art.rahmenHinten);
}
}  // namespace

QString AltLektionsuebung(const AltKochArt& art, const QString& lektion, const QString& lektionstext) {
    if (art.zweiterTrainer) return lektionstext;
    switch (LektionsartVon(lektion)) {
        case Lektionsart::QSO:
            return lektionstext;
        case Lektionsart::Worte:
            return Gerahmt(art, lektionstext);
        case Lektionsart::Gruppen:
            // Blanks are stripped first, so the lesson file's own spacing never decides where the
            // groups break.
            return Gerahmt(art, Gruppieren(QString(lektionstext).remove(QLatin1Char(' '))));
        case Lektionsart::Benutzerdefiniert:
            break;
    }
    // A user-defined lesson kind falls through to an empty text.
    return {};
}

QString AltVorratsuebung(const AltKochArt& art, const QString& vorrat, int gruppen) {
    if (vorrat.isEmpty() || gruppen < 1) return {};
    // Three groups draw 3 * 5 = 15 characters from the pool.
    return Gerahmt(art, Gruppieren(ZeichenZiehen(vorrat, gruppen * 5)));
}

}  // namespace tastolin
