/*
 * Couples the check box "Schwache Zeichen üben" with a weighted draw of characters. Toggling the
 * box stores the choice and calls Aktualisieren, which puts Laden off by one event-loop turn.
 * Laden reads the per-character file and the recent runs into stand_ and shows the resulting line.
 * Ziehen uses stand_ while the choice is on and stand_ has data; otherwise it falls back to
 * ZeichenZiehen.
 */
#include "trainer/SchwacheZeichenWahl.h"

#include <QTimer>

#include "oberflaeche/Lernhilfen.h"
#include "kern/Zufall.h"
#include "uebung/Lektionen.h"
#include "trainer/Zeichenkaesten.h"
#include "uebung/Zeichenstatistik.h"
#include "trainer/Zeichenstatistikdatei.h"

namespace tastolin {

SchwacheZeichenWahl::SchwacheZeichenWahl(const QString& zeichendatei, const QString& schluessel,
                                         std::function<QString()> vorrat, const QString& woherDaten, QWidget* fenster)
    : QObject(fenster),
      fenster_(fenster),
      datei_(zeichendatei),
      schluessel_(schluessel),
      woherDaten_(woherDaten),
      vorrat_(std::move(vorrat)) {
    cbSchwach = Optionskasten(QStringLiteral("Schwache Zeichen üben"), "cbSchwach", fenster);
    cbSchwach->setToolTip(QStringLiteral("Zeichen, die oft falsch waren, kommen öfter; leicht verwechselte Zeichen "
                                         "kommen nebeneinander"));
    lblSchwach = new QLabel(fenster);
    lblSchwach->setObjectName(QStringLiteral("lblSchwach"));
    lblSchwach->setWordWrap(true);
    lblSchwach->setTextFormat(Qt::PlainText);
    lblSchwach->hide();
    cbSchwach->setChecked(LernhilfeLesen(schluessel_, false));
    connect(cbSchwach, &QCheckBox::toggled, this, [this] { cbSchwach_Click(); });
    // Also deferred, so vorrat_ is first called only after the constructor has returned.
    if (Aktiv()) Aktualisieren();
}

void SchwacheZeichenWahl::cbSchwach_Click() {
    // A choice that could not be stored is only lost for the next start.
    LernhilfeSchreiben(schluessel_, Aktiv());
    Aktualisieren();
}

void SchwacheZeichenWahl::Aktualisieren() {
    if (!Aktiv()) {
        // When the box is off, stand_ is dropped and Stand() returns null.
        stand_.reset();
        lblSchwach->hide();
        return;
    }
    // Several toggles within one pass share one scheduled load.
    if (geplant_) return;
    geplant_ = true;
    QTimer::singleShot(0, this, [this] {
        geplant_ = false;
        // Checked again, because the box may have been cleared before the timer ran.
        if (Aktiv()) Laden(vorrat_());
    });
}

void SchwacheZeichenWahl::Laden(const QString& vorrat) {
    if (!Aktiv()) return;
    // A damaged file is reported and set aside by the loader; then
    // nothing is known.
    const auto statistik = ZeichenstatistikLaden(fenster_, datei_).value_or(Zeichenstatistik{});
    stand_.emplace(vorrat, statistik, LetzteLaeufeLaden(datei_));
    // Kept so that Ziehen reloads when it is asked for a different set of characters.
    standVorrat_ = vorrat;
    QString zeile = stand_->Anzeige();
    // The note on how the file comes about is added only while there is no data and the line is
    // not empty.
    if (!stand_->HatDaten() && !zeile.isEmpty()) zeile += QLatin1Char(' ') + woherDaten_;
    lblSchwach->setText(zeile);
    lblSchwach->setToolTip(stand_->HatDaten() ? stand_->Einzelheiten() : QString());
    lblSchwach->setVisible(!zeile.isEmpty());
}

QString SchwacheZeichenWahl::Ziehen(const QString& vorrat, int anzahl) {
    if (!Aktiv()) return ZeichenZiehen(vorrat, anzahl);
    // Loads at once when nothing is loaded yet or the characters have changed. Aktiv() is true at
    // this point, so Laden always fills stand_.
    if (!stand_ || standVorrat_ != vorrat) Laden(vorrat);
    if (!stand_->HatDaten()) return ZeichenZiehen(vorrat, anzahl);
    return stand_->Ziehen(anzahl, Zufall());
}

}  // namespace tastolin
