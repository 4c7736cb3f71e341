// Modal questions and file dialogs. Windows call these, never QFileDialog
// or QMessageBox directly, so tests can script the answers.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <variant>

class QPixmap;
class QWidget;
class QDateTime;

namespace tastolin {

struct DateiDialogOptionen {
    QString titel;
    QString filter;               // "Wave files|*.wav" (pairs separated by "|")
    QString standardErweiterung;  // ".wav"
    QString dateiname;            // proposed name
    QString ordner;               // initial folder; empty: the last one used
    bool ueberschreibenFragen = true;
    bool pfadMussExistieren = true;
};

enum class Knoepfe { Ok, JaNein, OkAbbrechen, JaNeinAbbrechen };
enum class Symbol { Keins, Information, Frage, Warnung, Kritisch };
enum class Antwort { Ok, Ja, Nein, Abbrechen };

class Dialogdienst {
public:
    virtual ~Dialogdienst() = default;
    // The chosen path, or nothing when cancelled.
    virtual std::optional<QString> DateiOeffnen(QWidget* eltern, const DateiDialogOptionen& o) = 0;
    virtual std::optional<QString> DateiSpeichern(QWidget* eltern, const DateiDialogOptionen& o) = 0;
    virtual Antwort Meldung(QWidget* eltern, const QString& text, const QString& titel,
                            Knoepfe knoepfe = Knoepfe::Ok, Symbol symbol = Symbol::Keins) = 0;
    // One-line input box; nothing when cancelled.
    virtual std::optional<QString> Eingabe(QWidget* eltern, const QString& frage, const QString& titel,
                                           const QString& vorgabe = {}) = 0;
};

Dialogdienst& Dialoge();
std::unique_ptr<Dialogdienst> DialogeSetzen(std::unique_ptr<Dialogdienst> neu);

// Title of message boxes that name no title of their own.
QString Programmtitel();

// Tells that a file could not be saved, why (LetzterSchreibfehler) and that
// the previous file stays as it was; `folge` adds what this means.
void SchreibfehlerMelden(QWidget* eltern, const QString& pfad, const QString& folge = {});

// A file that could not be read completely and correctly is kept beside
// itself as "<name>_beschädigt_<Zeitstempel><ext>" before anything writes
// over it, and the learner is told what was kept, where, and what is used
// instead: "<was> „<name>“ ist beschädigt<mangel>. Sie wurde als „…“
// beiseitegelegt (Ordner „…“); <ersatz>." `behalten`: the file also stays
// under its own name (its good parts are in use); otherwise it is moved
// away. The kept copy's path, or nothing when it could not be kept: then
// the message says the file stays as it is, and nothing may write over it.
std::optional<QString> BeschaedigtBeiseitelegen(QWidget* eltern, const QString& pfad, const QString& was,
                                                const QString& mangel, const QString& ersatz,
                                                bool behalten = false);
// The name a damaged file is kept under ("Koch_beschädigt_05.12.2026_11-22-12.ini").
QString BeschaedigtName(const QString& dateiname, const QDateTime& zeit);
// Tells that a file cannot be read at all (`grund` from Lesefehler) and
// that it is left as it is: "<was> „<pfad>“ <grund>. Sie bleibt unverändert; <folge>."
void UnlesbarMelden(QWidget* eltern, const QString& pfad, const QString& was, const QString& grund,
                    const QString& folge);

// The one way a settings file is written: through the one writer, and when
// that fails, said as every settings file says it (the file, the reason,
// that the change is lost at the end).
bool EinstellungsdateiSchreiben(const QString& pfad, const QStringList& zeilen);
inline const QString kEinstellungenVerloren = QStringLiteral("Die geänderten Einstellungen gehen beim Beenden verloren.");

// A picture as PNG through the one writer.
bool PngSchreiben(const QPixmap& bild, const QString& pfad);

// Scripted stand-in: answers from queues, records what was asked.
class SkriptDialoge : public Dialogdienst {
public:
    struct Frage {
        enum Art { Oeffnen, Speichern, Meldung, Eingabe } art;
        QString text;   // message or prompt; for file dialogs the proposed name
        QString titel;
        DateiDialogOptionen optionen;
    };

    std::optional<QString> DateiOeffnen(QWidget*, const DateiDialogOptionen& o) override;
    std::optional<QString> DateiSpeichern(QWidget*, const DateiDialogOptionen& o) override;
    Antwort Meldung(QWidget*, const QString& text, const QString& titel, Knoepfe k, Symbol s) override;
    std::optional<QString> Eingabe(QWidget*, const QString& frage, const QString& titel,
                                   const QString& vorgabe) override;

    // Answers, used in order. An empty file/input queue means "cancel";
    // an empty message queue answers Ok / Ja.
    std::deque<std::optional<QString>> dateien;
    std::deque<Antwort> meldungen;
    std::deque<std::optional<QString>> eingaben;
    std::vector<Frage> gefragt;
};

}  // namespace tastolin
