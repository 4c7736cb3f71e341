/*
 * Records each finished run in a trainer's statistics log and shows that log in an editable
 * viewer. StatistikEintragen first adds the run to the on-screen totals. It then asks
 * StatistikAnhaengbar whether the existing file may take another line, writes a fresh header when
 * needed, asks for the error count unless one is given, and appends one line; a failure with the
 * file puts the totals back. StatistikFenster loads the file into a text box and the charts, keeps
 * the exact bytes read in gelesen_, and refuses to save over a file whose bytes have changed since
 * then. StatistikZuruecksetzen archives the log and its per-character file by renaming them, and
 * frmSEinzelzeichen shows only the per-character charts of the single-character drill.
 */
#include "trainer/Statistik.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

#include "kern/Dateien.h"
#include "oberflaeche/Dialoge.h"
#include "kern/Format.h"
#include "uebung/Lektionen.h"
#include "trainer/Statistikdiagramme.h"
#include "uebung/Zeichenstatistik.h"
#include "trainer/Zeichenstatistikdatei.h"
#include "trainer/Uebungslauf.h"

namespace tastolin {

namespace {
// Some ten thousand runs a megabyte: a log far beyond that is damaged and
// would hold the viewer for minutes.
constexpr qint64 kHoechstensStatistik = qint64{16} << 20;

// Ja: append to the file as it stands. Neu: the caller first writes a new file holding only the
// header. Nein: leave the file alone and log nothing; the reason has already been reported to the
// user.
enum class Anhaengbar { Ja, Neu, Nein };

// A run's line goes only into a log the reader accepts: one too big or
// without its header is kept aside and a new one (with header) starts; one
// that cannot be read at all (a FIFO, no permission) is named and left.
Anhaengbar StatistikAnhaengbar(QWidget* fenster, const QString& pfad) {
    // Only as many bytes as the header can occupy are read: each line's UTF-8 length plus two for
    // a CRLF ending. Header lines of 30 and 45 bytes give 79 bytes, enough to compare the header
    // without loading a large log.
    const QStringList kopf = StatistikKopf();
    qint64 kopfBytes = 0;
    for (const QString& z : kopf) kopfBytes += z.toUtf8().size() + 2;
    const Gelesen g = DateiAnfangLesen(pfad, kopfBytes);
    // A missing file is simply created anew with its header.
    if (g.stand == Lesestand::Fehlt) return Anhaengbar::Neu;
    // Any other read failure is reported, and the run is not logged.
    if (!g.Gut()) {
        UnlesbarMelden(fenster, pfad, QStringLiteral("Die Statistik-Datei"), Lesefehler(g, kHoechstensStatistik),
                       QStringLiteral("diese Übung wurde nicht in die Statistik eingetragen"));
        return Anhaengbar::Nein;
    }
    // Nothing in it yet: nothing to keep.
    if (g.groesse == 0) return Anhaengbar::Neu;
    QString mangel;
    // A file over 16 << 20 = 16,777,216 bytes counts as damaged, even though only its start was
    // read.
    if (g.groesse > kHoechstensStatistik) {
        mangel = QStringLiteral(" (größer als %1)").arg(GrenzeText(kHoechstensStatistik));
    } else {
        QString anfang = TextDekodieren(g.inhalt);
        // CRLF is folded to LF so that a log saved with Windows line endings still matches the
        // header; trimmed() below also ignores stray spaces.
        anfang.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QStringList zeilen = anfang.split(QLatin1Char('\n'));
        // The file must begin with every header line, in order; a file shorter than the header
        // counts as headerless.
        bool kopfDa = zeilen.size() >= kopf.size();
        for (int i = 0; kopfDa && i < kopf.size(); ++i) kopfDa = zeilen[i].trimmed() == kopf[i].trimmed();
        if (!kopfDa) mangel = QStringLiteral(" (ihre Kopfzeilen fehlen)");
    }
    if (mangel.isEmpty()) return Anhaengbar::Ja;
    // The damaged file is set aside, and a new file is started only when that succeeds; otherwise
    // nothing is logged.
    if (!BeschaedigtBeiseitelegen(fenster, pfad, QStringLiteral("Die Statistik-Datei"), mangel,
                                  QStringLiteral("diese Übung beginnt eine neue Statistik-Datei mit Kopfzeilen")))
        return Anhaengbar::Nein;
    return Anhaengbar::Neu;
}
}  // namespace

// Order matters: the totals are raised before the file is touched, so the logged line carries the
// new totals. The paths that fail at the file restore both labels from dauerVorher and
// zeichenVorher.
void StatistikEintragen(QWidget* fenster, const Trainerstatistik& art, const Statistikanzeige& a, double minuten,
                        int zeichen, const QString& tempo, const QString& lektion,
                        std::optional<int> gezaehlteFehler, std::optional<double> snrDb,
                        std::optional<Solltempo> soll) {
    const QString dauerVorher = a.lblDauerG->text(), zeichenVorher = a.lblGZei->text();
    // Without its line in the file the run does not count: the totals go
    // back to what the file says.
    auto nichtGespeichert = [&](const QString& pfad) {
        a.lblDauerG->setText(dauerVorher);
        a.lblGZei->setText(zeichenVorher);
        SchreibfehlerMelden(fenster, pfad, QStringLiteral("Diese Übung wurde nicht in die Statistik eingetragen."));
    };
    // ZeitAddieren adds the run's minutes to the hh:mm:ss total shown in the label.
    a.lblDauerG->setText(ZeitAddieren(a.lblDauerG->text(), minuten));
    // An empty total counts as zero rather than as an unparsable number.
    if (a.lblGZei->text().isEmpty()) a.lblGZei->setText(QStringLiteral("0"));
    bool ok = false;
    // A character total that is not an integer reaches FehlerAusloesen; by then the duration label
    // has already been raised.
    const qlonglong bisher = a.lblGZei->text().trimmed().toLongLong(&ok);
    if (!ok) FehlerAusloesen(13);
    const qlonglong summe = bisher + zeichen;
    // The new total must fit a signed 32-bit int. For example, 2,147,483,000 plus 700 characters
    // leaves that range and reaches FehlerAusloesen before the label changes.
    if (summe > 2147483647LL || summe < -2147483648LL) FehlerAusloesen(6);
    a.lblGZei->setText(QString::number(summe));

    const QString pfad = ImProgrammordner(art.datei);
    switch (StatistikAnhaengbar(fenster, pfad)) {
        case Anhaengbar::Ja: break;
        case Anhaengbar::Neu:
            // A new or set-aside log gets its header written first; the run's line is appended
            // after it below.
            if (!TextdateiSchreiben(pfad, StatistikKopf())) return nichtGespeichert(pfad);
            break;
        case Anhaengbar::Nein:
            // Said already, with its reason.
            a.lblDauerG->setText(dauerVorher);
            a.lblGZei->setText(zeichenVorher);
            return;
    }

    Statistikwerte w;
    w.zeit = QDateTime::currentDateTime();
    w.dauerGesamt = a.lblDauerG->text();
    w.zeichenGesamt = a.lblGZei->text();
    w.minuten = minuten;
    w.zeichen = zeichen;
    w.tempo = tempo;
    w.lektion = LektionsFeld(art, lektion);
    w.soll = soll;
    w.snrDb = snrDb;

    // A checked typed copy supplies the count directly; otherwise the user is asked, with 0
    // offered as the default.
    const auto antwort = gezaehlteFehler
                             ? std::optional<QString>(QString::number(*gezaehlteFehler))
                             : Dialoge().Eingabe(fenster, QStringLiteral("Bitte geben Sie die Anzahl Ihrer Fehler ein."),
                                                 art.fehlerTitel, QStringLiteral("0"));
    // Cancelling or clearing the answer logs "n.a." and blanks the error and percentage labels
    // instead of assuming a count.
    if (!antwort || antwort->isEmpty()) {
        w.fehler = QStringLiteral("n.a.");
        a.lblFehler->clear();
        a.lblProz->clear();
    } else {
        w.fehler = *antwort;
        a.lblFehler->setText(*antwort);
        // The percentage comes from the parsed error count set against the run's characters.
        a.lblProz->setText(ErfuelltText(FehlerLesen(*antwort), zeichen));
    }
    const QString zeile = StatistikZeile(w);
    // The header may already be in the file at this point; if the append fails, only the totals
    // are put back.
    if (!ZeilenAnhaengen(pfad, {zeile})) nichtGespeichert(pfad);
}

bool StatistikZuruecksetzen(QWidget* fenster, const Trainerstatistik& art, QLabel* lblDauerG, QLabel* lblGZei,
                            const QDateTime& jetzt) {
    const auto antwort = Dialoge().Meldung(
        fenster, QStringLiteral("Wollen Sie wirklich die Übungsdauer\nund die geübten Zeichen löschen?"),
        QStringLiteral("Statistik löschen"), Knoepfe::JaNein, Symbol::Kritisch);
    // Any answer other than Nein goes on to clear the totals.
    if (antwort == Antwort::Nein) return false;
    lblDauerG->setText(QStringLiteral("00:00:00"));
    lblGZei->setText(QStringLiteral("0"));
    // The per-character counts go with the log, under the same stamp.
    for (const QString& name : {art.datei, ZeichendateiZu(art.datei)}) {
        const QString pfad = ImProgrammordner(name);
        if (QFileInfo::exists(pfad)) {
            // The archive name puts the timestamp of jetzt before the file name, in the program
            // folder; encodeName gives the bytes that the C rename expects.
            const QByteArray von = QFile::encodeName(pfad),
                             nach = QFile::encodeName(ImProgrammordner(Zeitstempel(jetzt) + QLatin1Char('_') + name));
            // A rename only: never a copy that would open what lies there.
            static_cast<void>(::rename(von.constData(), nach.constData()));
        }
    }
    // True once the totals are cleared, whether or not a file was there to rename.
    return true;
}

// Returns true, after showing a message, only when neither the log nor its per-character file
// exists.
bool StatistikdateiFehlt(QWidget* eltern, const Trainerstatistik& art) {
    if (QFileInfo::exists(ImProgrammordner(art.datei))) return false;
    // The per-character file alone is worth showing.
    if (QFileInfo::exists(ImProgrammordner(ZeichendateiZu(art.datei)))) return false;
    Dialoge().Meldung(eltern, QStringLiteral("Statistik-Datei %1 nicht gefunden.").arg(art.datei), Programmtitel());
    return true;
}

QGridLayout* StatistikRaster(QWidget* fenster, const Statistikanzeige& a, QLabel* lblBpM, QPushButton* btStatistik,
                             QPushButton* btStatistikClear) {
    // Columns 0–1 hold the totals, 2–3 tempo and errors, 4–5 the percentage, and 6 an empty
    // stretching gap that pushes the two buttons into column 7 at the right edge.
    auto* raster = new QGridLayout;
    // Each caption names its value for a screen reader.
    auto beschriftung = [fenster](const QString& t, QLabel* wert = nullptr) {
        auto* l = new QLabel(t, fenster);
        if (wert) l->setBuddy(wert);
        return l;
    };
    raster->addWidget(beschriftung(QStringLiteral("Übungsdauer ges. (hh:mm:ss):"), a.lblDauerG), 0, 0);
    raster->addWidget(a.lblDauerG, 0, 1);
    raster->addWidget(beschriftung(QStringLiteral("Zeichen ges.:"), a.lblGZei), 1, 0);
    raster->addWidget(a.lblGZei, 1, 1);
    raster->addWidget(beschriftung(QStringLiteral("effektives Tempo"), lblBpM), 0, 2);
    lblBpM->setAccessibleDescription(QStringLiteral("Zeichen pro Minute"));
    auto* tempo = new QHBoxLayout;
    tempo->addWidget(lblBpM);
    tempo->addWidget(beschriftung(QStringLiteral("Z/min")));
    tempo->addStretch(1);
    raster->addLayout(tempo, 0, 3);
    raster->addWidget(beschriftung(QStringLiteral("Fehler:"), a.lblFehler), 1, 2);
    raster->addWidget(a.lblFehler, 1, 3);
    raster->addWidget(beschriftung(QStringLiteral("Erfüllt %:"), a.lblProz), 1, 4);
    raster->addWidget(a.lblProz, 1, 5);
    raster->addWidget(btStatistik, 0, 7);
    raster->addWidget(btStatistikClear, 1, 7);
    raster->setColumnStretch(6, 1);
    raster->setHorizontalSpacing(12);
    return raster;
}

// art_ keeps a reference to art, so the Trainerstatistik passed in must outlive this window.
StatistikFenster::StatistikFenster(const Trainerstatistik& art, QWidget* eltern) : QWidget(eltern), art_(art) {
    setWindowTitle(art.fensterTitel);
    const QFont fest = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QStringList kopf = StatistikKopf();
    // Only the first two header lines are shown above the box.
    auto* lblKopf = new QLabel(kopf.at(0) + QLatin1Char('\n') + kopf.at(1), this);
    lblKopf->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblKopf->setFocusPolicy(Qt::NoFocus);  // the columns are the table's description

    txtStatistik = new QPlainTextEdit(this);
    txtStatistik->setObjectName(QStringLiteral("txtStatistik"));
    txtStatistik->setAccessibleName(QStringLiteral("Statistik"));
    txtStatistik->setAccessibleDescription(
        QStringLiteral("Eine Zeile je Lauf: Datum, Zeit, Übungsdauer gesamt, Zeichen gesamt, Übungsdauer in "
                       "Minuten, Zeichen, effektives Tempo, Fehler, Prozent, Lektion"));
    // Courier New is asked for first, with the system's fixed-width font as fallback, so the
    // columns line up under the header label.
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFamilies({QStringLiteral("Courier New"), fest.family()});
    txtStatistik->setFont(courier);
    txtStatistik->setLineWrapMode(QPlainTextEdit::NoWrap);

    btSpeichern = new QToolButton(this);
    btSpeichern->setObjectName(QStringLiteral("btSpeichern"));
    btSpeichern->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    btSpeichern->setIconSize(QSize(24, 24));
    btSpeichern->setToolTip(QStringLiteral("Speichert vorgenommene Änderungen"));
    btSpeichern->setAccessibleName(QStringLiteral("Speichern"));
    btSpeichern->setShortcut(QKeySequence::Save);
    connect(btSpeichern, &QToolButton::clicked, this, [this] { btSpeichern_Click(); });

    // The header stands over the columns of the box below it.
    lblKopf->setFont(courier);
    // The label is indented by the box's frame width plus its document margin, so its text starts
    // in the same column as the box's first character.
    const int einzug = txtStatistik->frameWidth() + static_cast<int>(txtStatistik->document()->documentMargin());
    lblKopf->setContentsMargins(einzug, 0, 0, 0);

    // Runs are logged only with "Addition der Übungszeit aktivieren"; the
    // per-character counts of a typed copy are kept regardless.
    lblOhneProtokoll = new QLabel(
        QStringLiteral("Die Statistik-Datei %1 gibt es noch nicht: Läufe werden nur eingetragen, wenn "
                       "„Addition der Übungszeit aktivieren“ angekreuzt ist. Die Zeichenstatistik "
                       "(Reiter „Zeichen“) zählt jede geprüfte Mitschrift auch ohne.")
            .arg(art.datei),
        this);
    lblOhneProtokoll->setObjectName(QStringLiteral("lblOhneProtokoll"));
    lblOhneProtokoll->setWordWrap(true);
    // Stays hidden until OhneProtokoll finds no log.
    lblOhneProtokoll->hide();

    reiter = new QTabWidget(this);
    reiter->setObjectName(QStringLiteral("reiter"));
    reiter->setAccessibleName(QStringLiteral("Ansichten der Statistik"));
    auto* tabelle = new QWidget(reiter);
    auto* spalte = new QVBoxLayout(tabelle);
    spalte->addWidget(lblOhneProtokoll);
    spalte->addWidget(lblKopf);
    spalte->addWidget(txtStatistik, 1);
    spalte->addWidget(btSpeichern, 0, Qt::AlignLeft);
    reiter->addTab(tabelle, QStringLiteral("&Tabelle"));
    // Diagramme adds its own Verlauf and Zeichen tabs after Tabelle.
    diagramme = new Diagramme(reiter, this);
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(4, 4, 4, 4);
    aussen->addWidget(reiter);

    // The window is at least 480 pixels wide, or the header's width plus 60 when that is more.
    resize(std::max(lblKopf->sizeHint().width() + 60, 480), 420);
    // Form_Load runs last because OhneProtokoll and DiagrammeFuellen use every widget created
    // above.
    Form_Load();
}

namespace {
// Reports a log over the size limit and returns true; the viewer then neither shows nor saves it.
bool StatistikZuGross(QWidget* fenster, const QString& pfad) {
    if (!DateiZuGross(pfad, kHoechstensStatistik)) return false;
    Dialoge().Meldung(fenster,
                      QStringLiteral("Die Statistik-Datei „%1“ ist zu groß (mehr als 16 MB) und wohl beschädigt; "
                                     "sie wird hier nicht gezeigt und nicht gespeichert.")
                          .arg(QDir::toNativeSeparators(pfad)),
                      Programmtitel(), Knoepfe::Ok, Symbol::Warnung);
    return true;
}
}  // namespace

void StatistikFenster::Form_Load() {
    const QString pfad = ImProgrammordner(art_.datei);
    // State is reset first, so an early return leaves the window marked as not loaded, and saving
    // then refuses to overwrite an existing file.
    geladen_ = false;
    kopfFehlt_ = false;
    gelesen_.clear();
    if (OhneProtokoll(pfad)) return;
    if (StatistikZuGross(this, pfad)) {
        txtStatistik->clear();
        return;
    }
    // Read failures other than a missing file clear the box and are reported, and geladen_ stays
    // false.
    Gelesen g = DateiLesen(pfad, kHoechstensStatistik);
    if (g.stand == Lesestand::Fehlt) return;
    if (!g.Gut()) {
        txtStatistik->clear();
        UnlesbarMelden(this, pfad, QStringLiteral("Die Statistik-Datei"), Lesefehler(g, kHoechstensStatistik),
                       QStringLiteral("sie wird hier nicht gezeigt und nicht gespeichert"));
        return;
    }
    geladen_ = true;
    // gelesen_ keeps the raw bytes rather than the decoded text, so btSpeichern_Click can compare
    // byte for byte.
    gelesen_ = std::move(g.inhalt);
    QString text = TextDekodieren(gelesen_);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Lone CRs also become line breaks here, unlike in the header check done before appending.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList zeilen = text.split(QLatin1Char('\n'));
    // A final newline would otherwise leave an empty last line in the box.
    if (!zeilen.isEmpty() && zeilen.last().isEmpty()) zeilen.removeLast();
    // Only the header lines themselves are left out: a log without them
    // still shows (and saves) every run.
    const QStringList kopf = StatistikKopf();
    int kopfzeilen = 0;
    // Header lines are counted only as a matching prefix. With a three-line header, a file whose
    // first two lines match and whose third is a run gives kopfzeilen 2, so kopfFehlt_ is set and
    // the run line stays visible.
    while (kopfzeilen < kopf.size() && kopfzeilen < zeilen.size() &&
           zeilen[kopfzeilen].trimmed() == kopf[kopfzeilen].trimmed())
        ++kopfzeilen;
    kopfFehlt_ = kopfzeilen < kopf.size();
    txtStatistik->setPlainText(zeilen.mid(kopfzeilen).join(QLatin1Char('\n')));
    // The unmodified state is what lets Neu_Laden reload this content later.
    txtStatistik->document()->setModified(false);
    DiagrammeFuellen();
}

bool StatistikFenster::OhneProtokoll(const QString& pfad) {
    const bool fehlt = !QFileInfo::exists(pfad);
    // Without a file the box is read-only and saving is off, so no log is ever started from the
    // viewer.
    txtStatistik->setReadOnly(fehlt);
    btSpeichern->setEnabled(!fehlt);
    lblOhneProtokoll->setVisible(fehlt);
    if (!fehlt) return false;
    geladen_ = false;
    gelesen_.clear();
    txtStatistik->clear();
    DiagrammeFuellen();
    // The Zeichen tab is brought forward because it is the only page with data.
    reiter->setCurrentWidget(diagramme->zeichen);
    return true;
}

void StatistikFenster::Neu_Laden() {
    // A run logged while the viewer was open is shown; unsaved edits are
    // kept (saving asks then).
    if (!txtStatistik->document()->isModified()) Form_Load();
}

void StatistikFenster::DiagrammeFuellen() {
    // When no counts are returned, empty counts are charted.
    const auto z = ZeichenstatistikLaden(this, ZeichendateiZu(art_.datei));
    // The charts read the box's current text, so edits not yet saved appear in them too.
    diagramme->Fuellen(txtStatistik->toPlainText().split(QLatin1Char('\n')), z.value_or(Zeichenstatistik{}));
}

void StatistikFenster::btSpeichern_Click() {
    const QString pfad = ImProgrammordner(art_.datei);
    if (StatistikZuGross(this, pfad)) return;
    // The file is read again now, to be compared with what was loaded.
    const Gelesen jetzt = DateiLesen(pfad, kHoechstensStatistik);
    if (!geladen_ && jetzt.stand != Lesestand::Fehlt) {
        // What could not be read is never written over.
        UnlesbarMelden(this, pfad, QStringLiteral("Die Statistik-Datei"),
                       jetzt.Gut() ? QStringLiteral("konnte beim Öffnen dieses Fensters nicht gelesen werden")
                                   : Lesefehler(jetzt, kHoechstensStatistik),
                       QStringLiteral("es wird nichts gespeichert"));
        return;
    }
    // Any byte difference blocks the save, including lines appended by a run in the meantime or a
    // file that now fails to read. Answering Ja reloads the file and discards the edits in the
    // box.
    if (jetzt.inhalt != gelesen_ || (jetzt.stand != Lesestand::Fehlt && !jetzt.Gut())) {
        // Lines written since loading would be lost by saving over them.
        const auto antwort = Dialoge().Meldung(
            this,
            QStringLiteral("Die Statistik-Datei %1 wurde geändert, seit sie hier geladen wurde "
                           "(zum Beispiel durch eine neue Übung).\n"
                           "Ja: die Datei neu laden (Ihre Änderungen hier gehen verloren).\n"
                           "Nein: nichts speichern.").arg(art_.datei),
            art_.fensterTitel, Knoepfe::JaNein, Symbol::Frage);
        if (antwort == Antwort::Ja) Form_Load();
        return;
    }
    // A headerless file is set aside before it is overwritten; if that fails, nothing is saved.
    if (kopfFehlt_ && jetzt.Gut()) {
        if (!BeschaedigtBeiseitelegen(this, pfad, QStringLiteral("Die Statistik-Datei"),
                                      QStringLiteral(" (ihre drei Kopfzeilen fehlen)"),
                                      QStringLiteral("gespeichert wird sie mit Kopfzeilen und allen Zeilen dieses "
                                                     "Fensters"),
                                      true))
            return;
        kopfFehlt_ = false;
    }
    // The header is always written first, followed by the box's lines as they are.
    QStringList zeilen = StatistikKopf();
    zeilen << txtStatistik->toPlainText().split(QLatin1Char('\n'));
    if (!TextdateiSchreiben(pfad, zeilen)) {
        SchreibfehlerMelden(this, pfad);
        return;
    }
    // gelesen_ becomes what was actually written, so the next save compares against this file.
    gelesen_ = DateiInhalt(pfad, kHoechstensStatistik).value_or(QByteArray());
    geladen_ = true;
    txtStatistik->document()->setModified(false);
    DiagrammeFuellen();
}

// Diagramme creates a Verlauf page, which is removed from the tabs and hidden here because this
// drill logs no runs.
frmSEinzelzeichen::frmSEinzelzeichen() {
    setObjectName(QStringLiteral("frmSEinzelzeichen"));
    setWindowTitle(QStringLiteral("Zeichenstatistik für Einzelzeichen"));
    reiter = new QTabWidget(this);
    reiter->setObjectName(QStringLiteral("reiter"));
    diagramme = new Diagramme(reiter, this);
    diagramme->leerText = QStringLiteral("Noch keine Zeichen gezählt – jede Antwort im Einzelzeichen-Training zählt");
    reiter->removeTab(reiter->indexOf(diagramme->verlauf));
    diagramme->verlauf->hide();
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(4, 4, 4, 4);
    aussen->addWidget(reiter);
    resize(737, 450);
    Form_Load();
}

void frmSEinzelzeichen::Form_Load() {
    const auto z = ZeichenstatistikLaden(this, kZeichenEinzelzeichen);
    // No run lines are passed; only the Zeichen page is shown for this drill.
    diagramme->Fuellen({}, z.value_or(Zeichenstatistik{}));
}

frmSEinzelzeichen* ZeichenstatistikZeigen() {
    // An open window is reloaded before it is shown again, so counts added since it opened appear.
    if (auto* f = Fensterverzeichnis::Offen<frmSEinzelzeichen>()) f->Form_Load();
    return Fensterverzeichnis::Zeigen<frmSEinzelzeichen>();
}

}  // namespace tastolin
