// What each character did: how often it was sent, copied right, missed,
// taken for which other character, and (single-character drill) how long
// the answers took. One CSV file per trainer in the program folder.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <map>
#include <optional>

#include "engine/Abgleich.h"


namespace tastolin {

struct Zeichenwerte {
    qint64 gesendet = 0;
    qint64 richtig = 0;
    qint64 ausgelassen = 0;
    std::map<char32_t, qint64> verwechselt;  // typed in its place, how often
    qint64 antwortMs = 0;                    // total answer time
    qint64 antworten = 0;                    // answers with a time
    // Runs with band noise: SNR in whole dB → {sent, copied right}.
    std::map<int, std::pair<qint64, qint64>> nachRauschabstand;

    qint64 Verwechslungen() const;
    // Share copied right in percent; nothing before the first sending.
    std::optional<double> Trefferquote() const;
    bool operator==(const Zeichenwerte&) const = default;
};

class Zeichenstatistik {
public:
    std::map<char32_t, Zeichenwerte> zeichen;

    // One judged character: typed `getippt` (0: nothing) for `gesendet`,
    // heard under band noise of `snrDb` if given.
    void Antwort(char32_t gesendet, char32_t getippt, std::optional<double> snrDb = std::nullopt);
    void Antwortzeit(char32_t gesendet, qint64 ms);
    // Every sent character of an aligned typed copy.
    // With `snrDb`, the run's band noise is noted for every character.
    void AbgleichZaehlen(const Abgleich& a, std::optional<double> snrDb = std::nullopt);
    void Hinzufuegen(const Zeichenstatistik& lauf);
    bool Leer() const { return zeichen.empty(); }

    QStringList CsvZeilen() const;
    // Nothing for a damaged text; `fehlerZeile` names the first bad line
    // (1-based).
    static std::optional<Zeichenstatistik> AusCsv(const QStringList& zeilen, int* fehlerZeile = nullptr);
};

QString ZeichenstatistikKopf();
// The header once a character was copied under band noise: one more column,
// "Nach Rauschabstand" ("6:10/8 -3:5/2": dB, sent / right). Files without it
// keep the old header and are read as before.
QString ZeichenstatistikKopfMitRauschabstand();

// File names beside the statistics files.
inline const QString kZeichenKoch = QStringLiteral("Zeichen_Koch.csv");
inline const QString kZeichenKochA = QStringLiteral("Zeichen_KochA.csv");
inline const QString kZeichenKochB = QStringLiteral("Zeichen_KochB.csv");
inline const QString kZeichenEinzelzeichen = QStringLiteral("Zeichen_Einzelzeichen.csv");

// The file beside a statistics log: "Statistik_KochA.txt" → "Zeichen_KochA.csv".
QString ZeichendateiZu(const QString& statistikdatei);

// The file in the program folder, read as a value: windows ask the user
// what to do with a damaged or unreadable one.
struct ZeichenstatistikDatei {
    enum class Stand { Fehlt, Unlesbar, Kaputt, Gut } stand = Stand::Fehlt;
    QString pfad;
    Zeichenstatistik daten;
    int zeile = 0;   // damaged: the line, 0 = no UTF-8, -1 = too big
    QString grund;   // unreadable: why
    // " (Zeile 3)" and the like, for the message about a damaged file.
    QString Fehlerort() const;
};
ZeichenstatistikDatei ZeichenstatistikLesen(const QString& name);
// Writes the cumulative file (temporary file and rename) and, with
// `letzte`, the record of the last runs beside it (nothing: it stays as
// it is). False when the cumulative file could not be written.
struct Zeichenverlauf;
bool ZeichenstatistikSchreiben(const QString& name, const Zeichenstatistik& gesamt, const Zeichenstatistik& lauf,
                               const std::map<char32_t, Zeichenverlauf>* letzte);

// The readable part of the record of the last runs; empty when it is
// missing or unreadable (the cumulative file then stands alone).
std::map<char32_t, Zeichenverlauf> LetzteLaeufeLaden(const QString& name);

}  // namespace tastolin
