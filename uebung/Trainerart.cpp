/*
 * Describes the three Koch trainers as constant tables and provides helpers that put a frame
 * around practice text, take it off again and count the characters inside it. Each trainer table
 * is a function-local static, filled by designated initialisers and built once on first use.
 * Rahmen wraps text in the trainer's rahmenVorn and rahmenHinten. OhneRahmen and ZeichenZaehlen
 * recognise a framed text by the shared "VVVV*" start or by the first five characters of the
 * trainer's own front. Because the Koch trainer and trainer A share that front, their framed texts
 * are handled alike.
 */
#include "uebung/Trainerart.h"

namespace tastolin {

const Trainerart& TrainerKoch() {
    // The only trainer with the next-lesson hint; its lessons are the built-in Koch lessons, so
    // `ordner` is empty.
    static const Trainerart k{
        .fenstername = "frmKoch",
        .titel = "Tastolin nach Koch",
        .ordner = "",
        .einstellungen = "Koch.ini",
        .mitschrift = "MitschriftKoch",
        .statistik = &KochStatistik,
        .variante = Variante::Koch,
        .laeuft = &Programmzustand::AusgabeLaeuft,
        .rahmenVorn = "VVVV* ",
        .rahmenHinten = " +   ",
        .vorleseSchnitt = 5,
        .null = QLatin1Char('0'),
        .lektionBeschriftung = "&Lektionen (nach Koch):",
        .gruppenBeschriftung = "Anzahl Gr&uppen:",
        .clsBeschriftung = "CL&S",
        .lektionsdateien = false,
        .leertTextfenster = true,
        .leertBeiJedemDruck = false,
        .lektionWieAngezeigt = false,
        .ordnerWaehlbar = false,
        .nurTextKnopf = false,
        .naechsteLektionHinweis = true,
        .ladenSperrt = false,
        .gruppenzahlHeisstBenutzerdefiniert = false,
        .sichtbarSofort = false,
        .vorlesenLektionstext = false,
        .zeichenAusText = false,
        .speichernBeendetLauf = false,
        .speichernImProgrammordner = false,
    };
    return k;
}

const Trainerart& TrainerA() {
    // Trainer A cuts six characters at the end when reading aloud, one more than its frame end " +
    // " has.
    static const Trainerart a{
        .fenstername = "frmKochA",
        .titel = "Tastolin als Alternative A zur Methode nach Koch",
        .ordner = "Morsetexte_AltKochA",
        .einstellungen = "KochA.ini",
        .mitschrift = "MitschriftKochA",
        .statistik = &StatistikA,
        .variante = Variante::TrainerA,
        .laeuft = &Programmzustand::AusgabeLaeuftA,
        .rahmenVorn = "VVVV* ",
        .rahmenHinten = " +   ",
        .vorleseSchnitt = 6,
        .null = QLatin1Char('0'),
        .lektionBeschriftung = "&Lektion auswählen",
        .gruppenBeschriftung = "Anzahl Gr&uppen:",
        .clsBeschriftung = "CL&S",
        .lektionsdateien = true,
        .leertTextfenster = true,
        .leertBeiJedemDruck = false,
        .lektionWieAngezeigt = false,
        .ordnerWaehlbar = false,
        .nurTextKnopf = false,
        .naechsteLektionHinweis = false,
        .ladenSperrt = false,
        .gruppenzahlHeisstBenutzerdefiniert = false,
        .sichtbarSofort = false,
        .vorlesenLektionstext = true,
        .zeichenAusText = true,
        .speichernBeendetLauf = true,
        .speichernImProgrammordner = true,
    };
    return a;
}

const Trainerart& TrainerB() {
    // Trainer B's zero is U+00D8. Its frame is "VVV * " in front and a bare "+" behind, so reading
    // aloud cuts only 2.
    static const Trainerart b{
        .fenstername = "frmKochB",
        .titel = "Tastolin als Alternative B zur Methode nach Koch",
        .ordner = "Morsetexte_AltKochB",
        .einstellungen = "KochB.ini",
        .mitschrift = "MitschriftKochB",
        .statistik = &StatistikB,
        .variante = Variante::TrainerB,
        .laeuft = &Programmzustand::AusgabeLaeuftB,
        .rahmenVorn = "VVV * ",
        .rahmenHinten = "+",
        .vorleseSchnitt = 2,
        .null = QChar(0x00D8),
        .lektionBeschriftung = "&Lektion auswählen",
        .gruppenBeschriftung = "Anzahl Gr&uppen:",
        .clsBeschriftung = "CL&S",
        .lektionsdateien = true,
        .leertTextfenster = false,
        .leertBeiJedemDruck = true,
        .lektionWieAngezeigt = true,
        .ordnerWaehlbar = true,
        .nurTextKnopf = true,
        .naechsteLektionHinweis = false,
        .ladenSperrt = true,
        .gruppenzahlHeisstBenutzerdefiniert = true,
        .sichtbarSofort = true,
        .vorlesenLektionstext = false,
        .zeichenAusText = true,
        .speichernBeendetLauf = true,
        .speichernImProgrammordner = true,
    };
    return b;
}

namespace {
// Checked before the trainer's own start in both helpers below.
const QString kVierV = QStringLiteral("VVVV*");
// For the Koch trainer and A this yields "VVVV*" again; for B it yields "VVV *".
QString EigenerAnfang(const Trainerart& art) { return QLatin1String(art.rahmenVorn).left(5); }
}  // namespace

QString Rahmen(const Trainerart& art, const QString& text) {
    return QLatin1String(art.rahmenVorn) + text + QLatin1String(art.rahmenHinten);
}

QString OhneRahmen(const Trainerart& art, const QString& text) {
    // The length check keeps the middle length from going negative. Example (Koch): "VVVV* ABCDE +
    // " has 16 characters, so the cut is 11 and mid(6, 5) gives "ABCDE".
    const qsizetype schnitt = 6 + art.vorleseSchnitt;
    if ((text.startsWith(kVierV) || text.startsWith(EigenerAnfang(art))) && text.size() >= schnitt)
        return text.mid(6, text.size() - schnitt);
    return text;
}

// The "VVVV*" start always removes six signs: V, V, V, V, * and the closing +. Otherwise the
// non-blank signs of the trainer's empty frame are removed. Example (B): "VVV * ABCDE+" has 10
// non-blanks, less 5, gives 5. A text without a frame is counted whole.
int ZeichenZaehlen(const Trainerart& art, const QString& text) {
    int n = 0;
    for (QChar c : text)
        if (!c.isSpace()) ++n;
    if (text.startsWith(kVierV)) return n - 6;
    if (text.startsWith(EigenerAnfang(art))) {
        const QString rahmen = Rahmen(art, QString());
        for (QChar c : rahmen)
            if (!c.isSpace()) --n;
    }
    return n;
}

// The same for every trainer; no Trainerart is involved.
QString Vorspann() { return QStringLiteral("VVVV *     "); }

}  // namespace tastolin
