// The choice "Schwache Zeichen üben" of a trainer window: the box, the line
// that says which characters it picks and why, and the draw that follows
// from it. Shared by the Koch trainers and the single-character drill.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "uebung/SchwacheZeichen.h"

class QWidget;

namespace tastolin {

class SchwacheZeichenWahl : public QObject {
    Q_OBJECT
public:
    // `zeichendatei`: the window's per-character file; `schluessel`: the
    // choice's key in Lernhilfen.ini; `vorrat`: the characters practised
    // now; `woherDaten`: how the file comes about, for the line shown
    // while there is nothing in it.
    SchwacheZeichenWahl(const QString& zeichendatei, const QString& schluessel, std::function<QString()> vorrat,
                        const QString& woherDaten, QWidget* fenster);

    QCheckBox* cbSchwach = nullptr;
    QLabel* lblSchwach = nullptr;

    bool Aktiv() const { return cbSchwach->isChecked(); }
    // Shows the line anew once the events in hand are done (boxes ticked
    // one by one ask once).
    void Aktualisieren();
    // Reads the file for these characters and shows what it gives.
    void Laden(const QString& vorrat);
    // `anzahl` characters of `vorrat`: by weight while the choice is on and
    // the file knows some of them, else each equally likely.
    QString Ziehen(const QString& vorrat, int anzahl);
    // What the last reading gave, if the choice is on.
    const SchwacheZeichen* Stand() const { return stand_ ? &*stand_ : nullptr; }

private:
    void cbSchwach_Click();

    QWidget* fenster_;
    QString datei_, schluessel_, woherDaten_;
    std::function<QString()> vorrat_;
    std::optional<SchwacheZeichen> stand_;
    QString standVorrat_;
    bool geplant_ = false;
};

}  // namespace tastolin
