/*
 * Builds the Koch lessons from one learning sequence and turns a lesson's pool into a run's text.
 * The characters are drawn at random, cut into groups of five and framed for the trainer.
 * GruppenUebung does the drawing, grouping and framing in that order.
 */
#include "uebung/Lektionen.h"

namespace tastolin {

QString Lernfolge() { return QStringLiteral("KMURESNAPTLWI.JZ=FOY,VG5/Q92H38B?47C1D60X"); }

QStringList KochLektionen() {
    const QString folge = Lernfolge();
    QStringList liste;
    for (int n = 1; n <= 40; ++n) {
        QString zeichen;
        // Lesson n takes the first n+1 characters, with a blank before every fifth, so L06 reads
        // "KMURE SN".
        for (int i = 0; i < n + 1; ++i) {
            if (i > 0 && i % 5 == 0) zeichen += QLatin1Char(' ');
            zeichen += folge.at(i);
        }
        liste << QStringLiteral("L%1: %2").arg(n, 2, 10, QLatin1Char('0')).arg(zeichen);
    }
    return liste;
}

QString LektionsVorrat(const QString& eintrag) {
    const int blank = eintrag.indexOf(QLatin1Char(' '));
    QString v = blank < 0 ? eintrag : eintrag.mid(blank + 1);
    v.remove(QLatin1Char(' '));
    return v;
}

QString ZeichenZiehen(const QString& vorrat, int anzahl) {
    QString r;
    if (vorrat.isEmpty() || anzahl <= 0) return r;
    r.reserve(anzahl);
    // A character listed twice in the pool is drawn twice as often.
    std::uniform_int_distribution<qsizetype> stelle(0, vorrat.size() - 1);
    for (int i = 0; i < anzahl; ++i) r += vorrat.at(stelle(Zufall()));
    return r;
}

QString Gruppieren(const QString& uebungstext) {
    QString r;
    r.reserve(uebungstext.size() + uebungstext.size() / 5 + 1);
    for (qsizetype i = 0; i < uebungstext.size(); ++i) {
        r += uebungstext.at(i);
        // A full last group also gets its blank: "KMURE" gives "KMURE ".
        if ((i + 1) % 5 == 0) r += QLatin1Char(' ');
    }
    return r;
}

QString Rahmen(const QString& gruppentext) { return Rahmen(TrainerKoch(), gruppentext); }

QString OhneRahmen(const QString& ausgabetext) { return OhneRahmen(TrainerKoch(), ausgabetext); }

Lauftext GruppenUebung(const Trainerart& art, const QString& vorrat, int gruppen, const Zeichenziehung& ziehen) {
    Lauftext l;
    l.zeichenvorrat = vorrat;
    // A custom draw gets the full character count, gruppen × 5; if it returns nothing, the run is
    // not valid and no text is built.
    if (!vorrat.isEmpty() && gruppen > 0) l.uebungstext = ziehen ? ziehen(vorrat, gruppen * 5) : ZeichenZiehen(vorrat, gruppen * 5);
    l.gueltig = !l.uebungstext.isEmpty();
    if (!l.gueltig) return l;
    l.gruppentext = Gruppieren(l.uebungstext);
    l.text = Rahmen(art, l.gruppentext);
    return l;
}

}  // namespace tastolin
