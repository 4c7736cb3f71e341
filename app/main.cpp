// tastolin: the Morse trainer's desktop program.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QIcon>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

#include "kern/Uhr.h"
#include "app/Bildschirmfotos.h"
#include "oberflaeche/Anwendung.h"
#include "kern/Dateien.h"
#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Fensterflaeche.h"
#include "oberflaeche/Klang.h"
#include "oberflaeche/Plattform.h"
#include "kern/Programmzustand.h"
#include "kern/Schreiber.h"
#include "trainer/AltStatistik.h"
#include "altkoch/frmAltKoch.h"
#include "trainer/Ansagestimme.h"
#include "koch/frmKoch.h"
#include "trainer/Statistik.h"
#include "trainer/Statistikdiagramme.h"
#include "uebung/Zeichenstatistik.h"
#include "trainer/Zeichenstatistikdatei.h"
#include "main/frmInfo.h"
#include "varspeed/frmVarSpeed.h"
#include "geben/frmGeben.h"
#include "main/frmMain.h"
#include "uebung/Uebung.h"
#include "results/frmAuswertung.h"

using namespace tastolin;

namespace {

const char* const kHilfe =
    "Aufruf: tastolin [Optionen]\n"
    "\n"
    "Tastolin – Morsezeichen (CW) nach Gehör lernen und üben.\n"
    "\n"
    "Optionen:\n"
    "  --ordner ORDNER       Programmordner für Einstellungen, Statistiken,\n"
    "                        Bestenlisten und Lektionen (sonst TASTOLIN_ORDNER,\n"
    "                        der Ordner des Programms oder der Benutzerordner)\n"
    "  --screenshots ORDNER  öffnet jedes Fenster, speichert je ein PNG-Bild in\n"
    "                        ORDNER, schließt alles wieder und endet\n"
    "  --zugang              öffnet jedes Fenster und nennt die Bedienelemente\n"
    "                        ohne Namen für Screenreader oder ohne Tastaturweg\n"
    "  --kontrast            zeigt alle Fenster mit hohem Kontrast\n"
    "                        (weiße Schrift auf Schwarz)\n"
    "  -v, --version         zeigt die Versionsnummer\n"
    "  -h, --help            zeigt diese Hilfe\n";

void Fehler(const QString& text) {
    std::fprintf(stderr, "tastolin: %s\n%s", text.toLocal8Bit().constData(),
                 "Mehr dazu mit „tastolin --help“.\n");
}

// Openers of the windows other folders build; the menu of the main window
// calls them by name.
void FensterAnmelden() {
    FensterOeffnerSetzen(QStringLiteral("frmInfo"), [] { Fensterverzeichnis::Zeigen<frmInfo>(); });
    FensterOeffnerSetzen(QStringLiteral("frmKoch"), [] { Fensterverzeichnis::Zeigen<frmKoch>(); });
    FensterOeffnerSetzen(QStringLiteral("frmKochA"), [] { Fensterverzeichnis::Zeigen<frmKochA>(); });
    FensterOeffnerSetzen(QStringLiteral("frmKochB"), [] { Fensterverzeichnis::Zeigen<frmKochB>(); });
    FensterOeffnerSetzen(QStringLiteral("frmVarSpeed"), [] { Fensterverzeichnis::Zeigen<frmVarSpeed>(); });
    FensterOeffnerSetzen(QStringLiteral("frmGeben"), [] { Fensterverzeichnis::Zeigen<frmGeben>(); });
    FensterOeffnerSetzen(QStringLiteral("frmAuswertung"), [] { Fensterverzeichnis::Zeigen<frmAuswertung>(); });
}

// Pictures taken by --screenshots, in this order.
void BildschirmfotosAnmelden(frmMain& haupt) {
    BildschirmfotoAnmelden(QStringLiteral("frmMain-Uebung.png"), [&haupt]() -> QWidget* {
        haupt.menuBuchstaben->trigger();
        return &haupt;
    });
    BildschirmfotoAnmelden(QStringLiteral("frmMain-Werkbank.png"), [&haupt]() -> QWidget* {
        haupt.menT2WAV->trigger();
        haupt.txtText->setPlainText(QStringLiteral("CQ CQ DE DL1ABC PSE K"));
        return &haupt;
    });
    BildschirmfotoAnmelden(QStringLiteral("frmMain-Spiel.png"), [&haupt]() -> QWidget* {
        // A board in play: two pairs found, one card open, the clock running.
        haupt.menuBuchstaben->trigger();
        // The picture's game clock stands still while the cards are turned.
        static std::int64_t spielMs = 1000000;
        UhrSetzen([] { return static_cast<double>(spielMs); });
        haupt.cbNeu_Click();
        const QStringList& karten = haupt.Spiel.Kartentexte;
        for (int i = 0, gefunden = 0; i < haupt.Spiel.Kartenzahl && gefunden < 2; ++i)
            for (int j = i + 1; j < haupt.Spiel.Kartenzahl; ++j)
                if (karten[i] == karten[j] && haupt.Bt[i]->text().isEmpty() && haupt.Bt[j]->text().isEmpty()) {
                    haupt.Bt_Click(i);
                    haupt.Bt_Click(j);
                    ++gefunden;
                    break;
                }
        for (int i = 0; i < haupt.Spiel.Kartenzahl; ++i)
            if (haupt.Bt[i]->text().isEmpty()) {
                haupt.Bt_Click(i);
                break;
            }
        // 23 seconds into the game on the game's own clock.
        spielMs += 23000;
        haupt.Timer1_Timer();
        return &haupt;
    });
    BildschirmfotoAnmelden(QStringLiteral("frmAuswertung.png"), []() -> QWidget* {
        frmAuswertung* f = frmAuswertung::KategorieZeigen(QStringLiteral("Buchstaben"));
        f->ErgebnisEintragen(0, Platz{QStringLiteral("Erika"), QStringLiteral("05.12.26"), 48});
        f->ErgebnisEintragen(0, Platz{QStringLiteral("Hans-Jürgen"), QStringLiteral("06.12.26"), 61});
        f->ErgebnisEintragen(1, Platz{QStringLiteral("Erika"), QStringLiteral("07.12.26"), 95});
        return f;
    });
    BildschirmfotoAnmelden(QStringLiteral("frmInfo.png"),
                           []() -> QWidget* { return Fensterverzeichnis::Zeigen<frmInfo>(); });
    BildschirmfotoAnmelden(QStringLiteral("frmKoch.png"),
                           []() -> QWidget* { return Fensterverzeichnis::Zeigen<frmKoch>(); });
    BildschirmfotoAnmelden(QStringLiteral("frmSKoch.png"),
                           []() -> QWidget* { return Fensterverzeichnis::Zeigen<frmSKoch>(); });
    BildschirmfotoAnmelden(QStringLiteral("frmKochA.png"),
                           []() -> QWidget* { return Fensterverzeichnis::Zeigen<frmKochA>(); });
    BildschirmfotoAnmelden(QStringLiteral("frmSKochA.png"),
                           []() -> QWidget* { return Fensterverzeichnis::Zeigen<frmSKochA>(); });
    BildschirmfotoAnmelden(QStringLiteral("frmKochB.png"),
                           []() -> QWidget* { return Fensterverzeichnis::Zeigen<frmKochB>(); });
    BildschirmfotoAnmelden(QStringLiteral("frmSKochB.png"),
                           []() -> QWidget* { return Fensterverzeichnis::Zeigen<frmSKochB>(); });
    BildschirmfotoAnmelden(QStringLiteral("frmVarSpeed.png"),
                           []() -> QWidget* { return Fensterverzeichnis::Zeigen<frmVarSpeed>(); });
    BildschirmfotoAnmelden(QStringLiteral("frmGeben.png"), []() -> QWidget* {
        // A text keyed by a slightly uneven hand, one character wrong.
        frmGeben* f = Fensterverzeichnis::Zeigen<frmGeben>();
        f->cbUebung->setCurrentIndex(2);
        f->txtVorgabe->setPlainText(QStringLiteral("CQ DE DL1ABC"));
        std::vector<Tastereignis> log = TextTasten(U"CQ DE DL1ABD", 90);
        std::mt19937 zufall(3);
        std::uniform_real_distribution<double> wackeln(-12, 12);
        double verschoben = 0;
        for (auto& e : log) {
            verschoben += wackeln(zufall) * 0.3;
            e.ms += verschoben + (e.unten ? 0 : wackeln(zufall));
        }
        for (std::size_t i = 1; i < log.size(); ++i) log[i].ms = std::max(log[i].ms, log[i - 1].ms + 20);
        f->ErgebnisZeigen(Auswerten(Gebenart::Text, f->txtVorgabe->toPlainText(), log));
        f->reiter->setCurrentIndex(1);
        f->resize(f->sizeHint().expandedTo(QSize(760, 900)));
        AufBildschirmBeschraenken(f);
        return f;
    });
    BildschirmfotoAnmelden(QStringLiteral("frmKoch-Mitschrift.png"), []() -> QWidget* {
        // A checked typed copy: one character wrong, one missed, one extra.
        frmKoch* f = Fensterverzeichnis::Zeigen<frmKoch>();
        AuswahlSetzen(f->cbKoch, QStringLiteral("L05: KMURE S"));
        f->mitschrift->cbMitschrift->setChecked(true);
        const QString gruppen = QStringLiteral("KMURE SSKEM RRUKE EMSUK ");
        f->txtText->setPlainText(QStringLiteral(" "));
        f->mitschrift->txtMitschrift->setPlainText(QStringLiteral("KMURE SSKRM RUKE EMSUUK"));
        f->mitschrift->Warten(gruppen, [](const Abgleich&) {});
        f->mitschrift->btPruefen_Click();
        f->lblFehler->setText(QStringLiteral("3"));
        f->lblProz->setText(QStringLiteral("85"));
        return f;
    });
    BildschirmfotoAnmelden(QStringLiteral("frmSKoch-Verlauf.png"), []() -> QWidget* {
        frmSKoch* s = Fensterverzeichnis::Zeigen<frmSKoch>();
        // Two weeks of practice for the charts.
        QStringList zeilen = s->txtStatistik->toPlainText().split(QLatin1Char('\n'));
        Statistikwerte w;
        w.dauerGesamt = QStringLiteral("00:30:00");
        w.zeichenGesamt = QStringLiteral("1000");
        for (int tag = 0; tag < 14; ++tag) {
            for (int lauf = 0; lauf < 1 + tag % 3; ++lauf) {
                w.zeit = QDateTime(QDate(2026, 12, 7).addDays(tag), QTime(19, 10 * lauf, 0));
                w.minuten = 2.5 + 0.5 * lauf;
                w.zeichen = 50;
                w.tempo = QString::number(20 + tag + lauf);
                w.fehler = QString::number(std::max(0, 6 - tag / 2 - lauf));
                w.lektion = tag < 7 ? QStringLiteral("L06") : QStringLiteral("L07");
                w.soll = Solltempo{60, tag < 10 ? 2.0 : 1.5};
                zeilen << StatistikZeile(w);
            }
        }
        s->txtStatistik->setPlainText(zeilen.join(QLatin1Char('\n')));
        s->DiagrammeFuellen();
        // At the viewer's own size, as a learner first sees it.
        s->reiter->setCurrentIndex(1);
        return s;
    });
    BildschirmfotoAnmelden(QStringLiteral("frmSKoch-Zeichen.png"), []() -> QWidget* {
        frmSKoch* s = Fensterverzeichnis::Zeigen<frmSKoch>();
        s->reiter->setCurrentIndex(2);
        return s;
    });
    BildschirmfotoAnmelden(QStringLiteral("frmKoch-Band.png"), []() -> QWidget* {
        // The band panel with a preset: noise, fading, crashes and two other stations.
        frmKoch* f = Fensterverzeichnis::Zeigen<frmKoch>();
        AuswahlSetzen(f->band->cmbVorgabe, QStringLiteral("Abends auf 40 m"));
        return f;
    });
}

// Pictures are taken without sound and with every question answered at
// once; a scratch program folder keeps the user's settings and logs out of it
// and holds a short statistics log for the viewers.
void FotoUmgebung() {
    KlangSetzen(std::make_unique<Tondienst>(true));
    DialogeSetzen(std::make_unique<SkriptDialoge>());
    QStringList log = StatistikKopf();
    Statistikwerte w;
    w.zeit = QDateTime(QDate(2026, 12, 5), QTime(19, 30, 12));
    w.dauerGesamt = QStringLiteral("00:02:32");
    w.zeichenGesamt = QStringLiteral("50");
    w.minuten = 2.53;
    w.zeichen = 50;
    w.tempo = QStringLiteral("20");
    w.fehler = QStringLiteral("3");
    w.lektion = QStringLiteral("L05");
    log << StatistikZeile(w);
    w.zeit = w.zeit.addDays(1);
    w.dauerGesamt = QStringLiteral("00:07:35");
    w.zeichenGesamt = QStringLiteral("150");
    w.minuten = 5.05;
    w.zeichen = 100;
    w.fehler = QStringLiteral("2");
    w.lektion = QStringLiteral("L06");
    log << StatistikZeile(w);
    TextdateiSchreiben(ImProgrammordner(KochStatistik().datei), log);
    TextdateiSchreiben(ImProgrammordner(StatistikA().datei), log);
    TextdateiSchreiben(ImProgrammordner(StatistikB().datei), log);

    // What the per-character file holds after some typed runs.
    Zeichenstatistik z;
    const struct {
        char32_t zeichen;
        int richtig, fehlt;
        char32_t als;
        int falsch;
    } werte[] = {{U'K', 48, 1, U'R', 1}, {U'M', 45, 2, U'T', 3}, {U'U', 40, 3, U'V', 7}, {U'R', 44, 2, U'K', 4},
                 {U'E', 50, 0, 0, 0},    {U'S', 38, 4, U'H', 8}, {U'N', 46, 1, U'A', 3}};
    for (const auto& v : werte) {
        for (int i = 0; i < v.richtig; ++i) z.Antwort(v.zeichen, v.zeichen);
        for (int i = 0; i < v.fehlt; ++i) z.Antwort(v.zeichen, 0);
        for (int i = 0; i < v.falsch; ++i) z.Antwort(v.zeichen, v.als);
    }
    ZeichenstatistikErgaenzen(nullptr, ZeichendateiZu(KochStatistik().datei), z);
}

// Regular files of a folder and its subfolders, without the lock.
void OrdnerKopieren(const QString& von, const QString& nach) {
    const QDir quelle(von);
    QDirIterator it(von, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo datei(it.next());
        if (!datei.isFile() || datei.fileName() == QLatin1String(".tastolin.lock")) continue;
        const QString ziel = nach + QLatin1Char('/') + quelle.relativeFilePath(datei.filePath());
        QDir().mkpath(QFileInfo(ziel).absolutePath());
        // Through the one reader and writer: what is no regular file stays.
        if (const auto inhalt = DateiInhalt(datei.filePath())) DateiSchreiben(ziel, *inhalt);
    }
}

// A modal dialog runs its own event loop inside the window function that
// opened it; closing the windows under it would delete that window (and the
// dialog on its stack) while the function still runs. Open dialogs are
// cancelled first, and the windows close once the last has returned.
void SchliessenNachDialogen(QWidget& haupt) {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
        else modal->close();
        QTimer::singleShot(20, &haupt, [&haupt] { SchliessenNachDialogen(haupt); });
        return;
    }
    haupt.close();
}

}  // namespace

int main(int argc, char** argv) {
    // Help and version need no display.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help")) {
            std::fputs(kHilfe, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "-v") || !std::strcmp(argv[i], "--version")) {
            std::printf("tastolin %d.%d\n", TASTOLIN_VERSION_MAJOR, TASTOLIN_VERSION_MINOR);
            return 0;
        }
        // Qt's own options have one dash; a wrong long option is reported
        // before a display is opened.
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--ordner") || a == QLatin1String("--screenshots")) {
            // Checked here: without a display Qt would abort before the
            // checks below.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                Fehler(QStringLiteral("%1 braucht einen Ordner.").arg(a));
                return 2;
            }
            ++i;
        } else if ((a == QLatin1String("--ordner=") || a == QLatin1String("--screenshots="))) {
            Fehler(QStringLiteral("%1 braucht einen Ordner.").arg(a.chopped(1)));
            return 2;
        } else if (a.startsWith(QLatin1String("--")) && a != QLatin1String("--zugang") &&
                   a != QLatin1String("--kontrast") &&
                   !a.startsWith(QLatin1String("--ordner=")) &&
                   !a.startsWith(QLatin1String("--screenshots="))) {
            Fehler(QStringLiteral("Unbekannte Angabe „%1“.").arg(a));
            return 2;
        }
    }

    QApplication app(argc, argv);
    AnwendungBenennen();
    if (!QtUebersetzungLaden())
        std::fputs("tastolin: Qt-Übersetzungen (qtbase_de) fehlen, Qt-Dialoge bleiben englisch.\n", stderr);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tastolin.png")));

    // Qt has taken its own options out of argv by now.
    QString ordner, fotoordner;
    bool zugang = false;
    bool ordnerGesetzt = false;
    const QStringList argumente = QCoreApplication::arguments();
    for (int i = 1; i < argumente.size(); ++i) {
        const QString& a = argumente[i];
        auto wert = [&](const QString& name, QString& ziel) {
            if (a == name) {
                if (i + 1 >= argumente.size()) {
                    Fehler(QStringLiteral("%1 braucht einen Ordner.").arg(name));
                    return false;
                }
                ziel = argumente[++i];
                return true;
            }
            ziel = a.mid(name.size() + 1);
            return true;
        };
        if (a == QLatin1String("--ordner") || a.startsWith(QLatin1String("--ordner="))) {
            if (!wert(QStringLiteral("--ordner"), ordner)) return 2;
            ordnerGesetzt = true;
        } else if (a == QLatin1String("--screenshots") || a.startsWith(QLatin1String("--screenshots="))) {
            if (!wert(QStringLiteral("--screenshots"), fotoordner)) return 2;
        } else if (a == QLatin1String("--zugang")) {
            zugang = true;
        } else if (a == QLatin1String("--kontrast")) {
            KontrastSetzen();
        } else {
            Fehler(QStringLiteral("Unbekannte Angabe „%1“.").arg(a));
            return 2;
        }
    }

    if (!ordnerGesetzt && qEnvironmentVariableIsSet("TASTOLIN_ORDNER")) {
        ordner = qEnvironmentVariable("TASTOLIN_ORDNER");
        ordnerGesetzt = !ordner.isEmpty();
    }
    if (ordnerGesetzt) {
        const QFileInfo info(ordner);
        if (ordner.isEmpty()) {
            Fehler(QStringLiteral("--ordner braucht einen Ordner."));
            return 2;
        }
        if (info.exists() && !info.isDir()) {
            Fehler(QStringLiteral("„%1“ ist kein Ordner.").arg(ordner));
            return 2;
        }
        if (!QDir().mkpath(ordner)) {
            Fehler(QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.").arg(ordner));
            return 2;
        }
    }

    // Pictures are always taken in a scratch copy: the demo statistics and
    // the settings the windows write on closing never reach a user's folder.
    // Static, made before the folder's lock: removed only after the lock
    // has been given up at exit.
    static std::unique_ptr<QTemporaryDir> fotoProgrammordner;
    const bool rundgang = !fotoordner.isEmpty() || zugang;
    if (rundgang) {
        fotoProgrammordner = std::make_unique<QTemporaryDir>();
        if (!ordner.isEmpty()) OrdnerKopieren(ordner, fotoProgrammordner->path());
        ordner = fotoProgrammordner->path();
    }
    const QString programmordner = ProgrammordnerErmitteln(ordner);
    const Ordnersperre sperre = ProgrammordnerSperren(programmordner);
    if (!sperre.meldung.isEmpty()) std::fprintf(stderr, "tastolin: %s\n", sperre.meldung.toLocal8Bit().constData());
    if (!sperre.Starten()) {
        Dialoge().Meldung(nullptr, sperre.meldung, Programmtitel(), Knoepfe::Ok, Symbol::Warnung);
        return 1;
    }
    // Temporary files of a killed run: only now, with the folder ours alone.
    if (sperre.art == Ordnersperre::Gesperrt) TemporaereDateienAufraeumen(programmordner);
    FensterAnmelden();
    // Results are spoken in every window, the main window's game included.
    AnsagestimmeEinrichten();
    if (rundgang) FotoUmgebung();

    // A missing sound output is said once, in a window; the stream opens
    // now, so that the first click sounds at once.
    KlangHinweisAnzeigerSetzen([](const QString& text) {
        auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Tastolin"), text, QMessageBox::Ok,
                                    QApplication::activeWindow());
        box->setAttribute(Qt::WA_DeleteOnClose);
        if (auto* l = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) l->setFocusPolicy(Qt::NoFocus);
        box->setModal(false);
        box->show();
    });
    Klang();

    frmMain haupt;
    haupt.show();
    if (rundgang) {
        BildschirmfotosAnmelden(haupt);
        return zugang ? ZugangPruefen(&haupt) : BildschirmfotosAufnehmen(fotoordner, &haupt);
    }
    // A logout or `kill` ends the program as a click on the main window's
    // close box would: every window closes and saves what it keeps.
    int weck[2];
    if (::pipe2(weck, O_CLOEXEC | O_NONBLOCK) == 0) {
        auto* melder = new QSocketNotifier(weck[0], QSocketNotifier::Read, &app);
        QObject::connect(melder, &QSocketNotifier::activated, &haupt, [&haupt, melder, fd = weck[0]] {
            unsigned char s = 0;
            while (::read(fd, &s, 1) == 1) {
            }
            melder->setEnabled(false);
            SchliessenNachDialogen(haupt);
        });
        SanftesEnde(weck[1]);
    }
    // Practice without saving: said over the main window, which is usable
    // once the warning is closed.
    if (!sperre.meldung.isEmpty()) {
        QTimer::singleShot(0, &haupt, [&haupt, &sperre] {
            Dialoge().Meldung(&haupt, sperre.meldung, Programmtitel(), Knoepfe::Ok, Symbol::Warnung);
        });
    }
    return app.exec();
}
