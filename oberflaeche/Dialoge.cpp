/*
 * Implements the program's dialogs behind one replaceable service. Dialoge() creates a Qt-backed
 * QtDialoge on first use, and DialogeSetzen can swap it, for example for SkriptDialoge, which
 * records each question in gefragt and answers from queued lists. The file dialogs turn a
 * Windows-style filter string into Qt's form, start in the last folder used and remember the
 * folder chosen. The reporting helpers for write failures, damaged files and unreadable files
 * build their German text and pass it through Dialoge().Meldung, so a swapped-in service receives
 * those messages too.
 */
#include "oberflaeche/Dialoge.h"
#include "oberflaeche/Einmalig.h"

#include <cstdio>

#include "kern/Dateien.h"
#include "kern/Format.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QPixmap>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSet>
#include <sys/stat.h>
#include <unistd.h>

namespace tastolin {

namespace {

// "Wave files|*.wav|All|*.*" -> "Wave files (*.wav);;All (*.*)"
QString QtFilter(const QString& filter) {
    // Name and pattern alternate, and an unpaired last element is dropped. For example
    // "Text|*.txt;*.log" gives "Text (*.txt *.log)", while a name that already contains "(" is
    // kept as it is.
    const QStringList teile = filter.split(QLatin1Char('|'));
    QStringList r;
    for (int i = 0; i + 1 < teile.size(); i += 2) {
        QString name = teile[i];
        const QString muster = QString(teile[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        if (!name.contains(QLatin1Char('('))) name += QStringLiteral(" (%1)").arg(muster);
        r << name;
    }
    return r.join(QStringLiteral(";;"));
}

// A function-local static shared by every dialog for the whole run; it stays empty until the first
// dialog is accepted.
QString& letzterOrdner() {
    static QString o;
    return o;
}

// With ordner empty, a remembered "/home/x" and dateiname "a.wav", the result is "/home/x/a.wav";
// with no folder at all, only the file name (possibly empty) is returned.
QString Startpfad(const DateiDialogOptionen& o) {
    const QString ordner = o.ordner.isEmpty() ? letzterOrdner() : o.ordner;
    if (ordner.isEmpty()) return o.dateiname;
    return o.dateiname.isEmpty() ? ordner : ordner + QLatin1Char('/') + o.dateiname;
}

void OrdnerMerken(const QString& pfad) {
    // The next dialog starts where this one ended, and the "current folder"
    // the program writes companion files to is that folder too.
    letzterOrdner() = QFileInfo(pfad).absolutePath();
}

// "*.*" means every file, as on Windows, also one without an extension;
// the caption keeps showing "(*.*)".
void AlleDateienZeigen(QFileDialog& d) {
    // When the dialog has no QFileSystemModel child, its patterns are left as they are.
    auto* modell = d.findChild<QFileSystemModel*>();
    if (!modell) return;
    QStringList muster = modell->nameFilters();
    if (!muster.contains(QStringLiteral("*.*"))) return;
    // Only a pattern that is exactly "*.*" becomes "*"; "*.wav" or "a*.*" stay unchanged.
    muster.replaceInStrings(QRegularExpression(QStringLiteral("^\\*\\.\\*$")), QStringLiteral("*"));
    modell->setNameFilters(muster);
}

// The file dialog's two combo boxes: a screen reader under Linux does not
// find their labels (other parents), so they carry the labels' text as name.
void ComboboxenBenennen(QFileDialog& d) {
    // These are object names of the file dialog's inner widgets; if either is not found, or the
    // combo already has a name, nothing changes. A label "&Look in:" becomes the name "Look in".
    const std::pair<const char*, const char*> paare[] = {{"lookInCombo", "lookInLabel"},
                                                         {"fileTypeCombo", "fileTypeLabel"}};
    for (const auto& [combo, label] : paare) {
        auto* c = d.findChild<QComboBox*>(QLatin1String(combo));
        auto* l = d.findChild<QLabel*>(QLatin1String(label));
        if (c && l && c->accessibleName().isEmpty())
            c->setAccessibleName(QString(l->text()).remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed());
    }
}

// Open dialog: the default extension is added only when the name as typed
// does not exist.
class Oeffnendialog : public QFileDialog {
public:
    // The widget-based dialog is forced, so the accept override below and the children searched by
    // the helpers are the ones in use.
    Oeffnendialog(QWidget* eltern, const DateiDialogOptionen& o)
        : QFileDialog(eltern, o.titel, Startpfad(o), QtFilter(o.filter)), erweiterung_(o.standardErweiterung) {
        setOption(QFileDialog::DontUseNativeDialog);
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::ExistingFile);
        AlleDateienZeigen(*this);
        ComboboxenBenennen(*this);
        // Choosing another filter sets the model's patterns anew, so "*.*" has to be widened again
        // each time.
        connect(this, &QFileDialog::filterSelected, this, [this] { AlleDateienZeigen(*this); });
        // Taken when accepted: the list's selection may move as the dialog closes.
        connect(this, &QFileDialog::fileSelected, this, [this](const QString& f) { gewaehlt_ = f; });
    }

    const QString& Gewaehlt() const { return gewaehlt_; }

    // With erweiterung_ ".wav", typing "lied" where only "lied.wav" exists selects "lied.wav". In
    // every other case QFileDialog's own check runs, and its fileSelected signal fills gewaehlt_.
    void accept() override {
        const QStringList gewaehlt = selectedFiles();
        if (gewaehlt.size() == 1 && !erweiterung_.isEmpty() && !QFileInfo::exists(gewaehlt.first())) {
            const QString mit = gewaehlt.first() + erweiterung_;
            if (QFileInfo(mit).isFile()) {
                // Qt's own check would look for the name as typed.
                gewaehlt_ = mit;
                // QDialog::accept skips QFileDialog's existence check and emits no fileSelected,
                // which is why gewaehlt_ is set by hand just before.
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    QString erweiterung_;
    QString gewaehlt_;
};

class QtDialoge : public Dialogdienst {
public:
    std::optional<QString> DateiOeffnen(QWidget* eltern, const DateiDialogOptionen& o) override {
        Oeffnendialog d(eltern, o);
        // An accepted dialog that delivered no file counts as cancelled, and the remembered folder
        // stays as it was.
        if (d.exec() != QDialog::Accepted || d.Gewaehlt().isEmpty()) return std::nullopt;
        OrdnerMerken(d.Gewaehlt());
        return d.Gewaehlt();
    }
    std::optional<QString> DateiSpeichern(QWidget* eltern, const DateiDialogOptionen& o) override {
        QFileDialog d(eltern, o.titel, Startpfad(o), QtFilter(o.filter));
        AlleDateienZeigen(d);
        ComboboxenBenennen(d);
        QObject::connect(&d, &QFileDialog::filterSelected, &d, [&d] { AlleDateienZeigen(d); });
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setFileMode(QFileDialog::AnyFile);
        if (!o.ueberschreibenFragen) d.setOption(QFileDialog::DontConfirmOverwrite);
        // standardErweiterung carries its dot, while Qt wants the suffix without it: ".wav"
        // becomes "wav".
        if (!o.standardErweiterung.isEmpty()) d.setDefaultSuffix(o.standardErweiterung.mid(1));
        if (!o.dateiname.isEmpty()) d.selectFile(o.dateiname);
        // After the warning the same dialog opens again, keeping its state, until a path in an
        // existing folder is chosen or the user cancels; without pfadMussExistieren the first path
        // is taken.
        for (;;) {
            if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
            const QString pfad = d.selectedFiles().first();
            if (!o.pfadMussExistieren || QFileInfo(pfad).absoluteDir().exists()) {
                OrdnerMerken(pfad);
                return pfad;
            }
            QMessageBox::warning(eltern, o.titel,
                                 QStringLiteral("Der Ordner von „%1“ existiert nicht.").arg(pfad));
        }
    }
    Antwort Meldung(QWidget* eltern, const QString& text, const QString& titel, Knoepfe k, Symbol s) override {
        QMessageBox box(eltern);
        box.setWindowTitle(titel.isEmpty() ? Programmtitel() : titel);
        box.setText(text);
        // The text is selectable by the mouse; a screen reader reads it with
        // the box, and Tab goes from button to button only.
        if (auto* l = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) l->setFocusPolicy(Qt::NoFocus);
        switch (s) {
            case Symbol::Keins: break;
            case Symbol::Information: box.setIcon(QMessageBox::Information); break;
            case Symbol::Frage: box.setIcon(QMessageBox::Question); break;
            case Symbol::Warnung: box.setIcon(QMessageBox::Warning); break;
            case Symbol::Kritisch: box.setIcon(QMessageBox::Critical); break;
        }
        switch (k) {
            case Knoepfe::Ok: box.setStandardButtons(QMessageBox::Ok); break;
            case Knoepfe::JaNein: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
            case Knoepfe::OkAbbrechen: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
            case Knoepfe::JaNeinAbbrechen:
                box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
                break;
        }
        // German captions are set on whichever of these buttons the chosen Knoepfe created.
        if (auto* b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("&Ja"));
        if (auto* b = box.button(QMessageBox::No)) b->setText(QStringLiteral("&Nein"));
        if (auto* b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("Abbrechen"));
        // Warnings and errors also go to the log (the terminal, the
        // session's journal): a box may close unread.
        if (s == Symbol::Warnung || s == Symbol::Kritisch)
            std::fprintf(stderr, "tastolin: %s\n", qUtf8Printable(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        // Every result other than Yes, No and Cancel, Ok included, counts as Antwort::Ok.
        switch (box.exec()) {
            case QMessageBox::Yes: return Antwort::Ja;
            case QMessageBox::No: return Antwort::Nein;
            case QMessageBox::Cancel: return Antwort::Abbrechen;
            default: return Antwort::Ok;
        }
    }
    std::optional<QString> Eingabe(QWidget* eltern, const QString& frage, const QString& titel,
                                   const QString& vorgabe) override {
        // Cancelling gives nullopt, while accepting an empty field gives an empty string, so a
        // caller can tell the two apart.
        QInputDialog d(eltern);
        d.setWindowTitle(titel.isEmpty() ? Programmtitel() : titel);
        d.setLabelText(frage);
        d.setTextValue(vorgabe);
        d.setOkButtonText(QStringLiteral("OK"));
        d.setCancelButtonText(QStringLiteral("Abbrechen"));
        if (d.exec() != QDialog::Accepted) return std::nullopt;
        return d.textValue();
    }
};

// Empty until Dialoge() or DialogeSetzen fills it; it holds one service for the whole process.
std::unique_ptr<Dialogdienst>& dienst() {
    static std::unique_ptr<Dialogdienst> d;
    return d;
}

template <class T>
T Naechste(std::deque<T>& q, T leer) {
    if (!q.empty()) {
        leer = std::move(q.front());
        q.pop_front();
    }
    return leer;
}

}  // namespace

// The text lists the native path, the last write error if one is known, the assurance that the old
// content is kept, and then folge.
void SchreibfehlerMelden(QWidget* eltern, const QString& pfad, const QString& folge) {
    QString text = QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden.").arg(QDir::toNativeSeparators(pfad));
    const QString grund = LetzterSchreibfehler();
    if (!grund.isEmpty()) text += QLatin1Char('\n') + grund;
    text += QStringLiteral("\nDer bisherige Inhalt der Datei bleibt erhalten.");
    if (!folge.isEmpty()) text += QLatin1Char('\n') + folge;
    Dialoge().Meldung(eltern, text, Programmtitel(), Knoepfe::Ok, Symbol::Warnung);
}

// "uebung.txt" becomes "uebung_beschädigt_<stamp>.txt". For ".bandrc" (dot at index 0) or a name
// without a dot, the stamp goes at the very end.
QString BeschaedigtName(const QString& dateiname, const QDateTime& zeit) {
    // The extension stays last, so the kept file opens as before.
    const qsizetype punkt = dateiname.lastIndexOf(QLatin1Char('.'));
    const QString basis = punkt > 0 ? dateiname.left(punkt) : dateiname;
    const QString endung = punkt > 0 ? dateiname.mid(punkt) : QString();
    return basis + QStringLiteral("_beschädigt_") + Zeitstempel(zeit) + endung;
}

std::optional<QString> BeschaedigtBeiseitelegen(QWidget* eltern, const QString& pfad, const QString& was,
                                                const QString& mangel, const QString& ersatz, bool behalten) {
    const QFileInfo info(pfad);
    const QDir ordner = info.absoluteDir();
    const QString name = info.fileName();
    const QString grundname = BeschaedigtName(name, QDateTime::currentDateTime());
    QString ziel = ordner.filePath(grundname);
    // Two damaged files in one second keep both.
    for (int n = 2; QFileInfo::exists(ziel) || QFileInfo(ziel).isSymLink(); ++n) {
        const qsizetype punkt = grundname.lastIndexOf(QLatin1Char('.'));
        ziel = ordner.filePath(punkt > 0 ? grundname.left(punkt) + QStringLiteral("_%1").arg(n) + grundname.mid(punkt)
                                         : grundname + QStringLiteral("_%1").arg(n));
    }
    const QByteArray von = QFile::encodeName(pfad), nach = QFile::encodeName(ziel);
    bool gut;
    // With behalten the damaged file stays under its own name and only gains a second one;
    // otherwise rename moves it away and frees the original name.
    if (behalten) {
        // A second name for the same bytes: instant whatever the size; the
        // next save replaces the file under its own name only.
        gut = ::link(von.constData(), nach.constData()) == 0;
        if (!gut) {
            // No second name possible (another file system): a copy through
            // the one reader and writer.
            const auto inhalt = DateiInhalt(pfad);
            gut = inhalt && DateiSchreiben(ziel, *inhalt);
        }
    } else {
        gut = ::rename(von.constData(), nach.constData()) == 0;
    }
    // On failure nothing was moved, so the file is reported as unreadable and left untouched.
    if (!gut) {
        UnlesbarMelden(eltern, pfad, was,
                       QStringLiteral("ist beschädigt%1 und konnte nicht beiseitegelegt werden").arg(mangel),
                       QStringLiteral("sie wird nicht überschrieben"));
        return std::nullopt;
    }
    Dialoge().Meldung(eltern,
                      QStringLiteral("%1 „%2“ ist beschädigt%3. Sie wurde als „%4“ beiseitegelegt (Ordner „%5“); %6.")
                          .arg(was, name, mangel, QFileInfo(ziel).fileName(),
                               QDir::toNativeSeparators(ordner.absolutePath()), ersatz),
                      Programmtitel(), Knoepfe::Ok, Symbol::Warnung);
    // The path of the kept copy, so the caller can name it or open it.
    return ziel;
}

// The key is the path plus device, inode and mode from lstat, which does not follow links. A file
// replaced under the same path gets a new key and is reported again; if lstat fails, the path
// alone is used. The set lives for the whole run.
bool ErstmalsGemeldet(const QString& pfad) {
    static QSet<QString> schon;
    QString kennung = pfad;
    struct stat st {};
    if (::lstat(QFile::encodeName(pfad).constData(), &st) == 0)
        kennung += QStringLiteral("|%1|%2|%3")
                       .arg(static_cast<qulonglong>(st.st_dev))
                       .arg(static_cast<qulonglong>(st.st_ino))
                       .arg(static_cast<qulonglong>(st.st_mode));
    if (schon.contains(kennung)) return false;
    schon.insert(kennung);
    return true;
}

void UnlesbarMelden(QWidget* eltern, const QString& pfad, const QString& was, const QString& grund,
                    const QString& folge) {
    Dialoge().Meldung(eltern,
                      QStringLiteral("%1 „%2“ %3. Sie bleibt unverändert; %4.")
                          .arg(was, QDir::toNativeSeparators(pfad), grund, folge),
                      Programmtitel(), Knoepfe::Ok, Symbol::Warnung);
}

// Only a failed write shows a message, with kEinstellungenVerloren as its consequence, and the
// caller receives false.
bool EinstellungsdateiSchreiben(const QString& pfad, const QStringList& zeilen) {
    if (TextdateiSchreiben(pfad, zeilen)) return true;
    SchreibfehlerMelden(nullptr, pfad, kEinstellungenVerloren);
    return false;
}

QString Programmtitel() { return QStringLiteral("Tastolin"); }

Dialogdienst& Dialoge() {
    auto& d = dienst();
    // Lazily creates the Qt service, so code that never swaps the service needs no setup.
    if (!d) d = std::make_unique<QtDialoge>();
    return *d;
}

// Returns the previous service so a caller can put it back; passing null makes the next Dialoge()
// call create a fresh QtDialoge.
std::unique_ptr<Dialogdienst> DialogeSetzen(std::unique_ptr<Dialogdienst> neu) {
    auto alt = std::move(dienst());
    dienst() = std::move(neu);
    return alt;
}

// Opening and saving share the one dateien queue in call order; an empty queue answers as a
// cancelled dialog.
std::optional<QString> SkriptDialoge::DateiOeffnen(QWidget*, const DateiDialogOptionen& o) {
    gefragt.push_back({Frage::Oeffnen, o.dateiname, o.titel, o});
    return Naechste(dateien, std::optional<QString>{});
}

std::optional<QString> SkriptDialoge::DateiSpeichern(QWidget*, const DateiDialogOptionen& o) {
    gefragt.push_back({Frage::Speichern, o.dateiname, o.titel, o});
    return Naechste(dateien, std::optional<QString>{});
}

// The image is encoded into memory first, so the file is written only through DateiSchreiben, and
// a failed encoding writes nothing.
bool PngSchreiben(const QPixmap& bild, const QString& pfad) {
    QByteArray png;
    QBuffer puffer(&png);
    puffer.open(QIODevice::WriteOnly);
    return bild.save(&puffer, "PNG") && DateiSchreiben(pfad, png);
}

Antwort SkriptDialoge::Meldung(QWidget*, const QString& text, const QString& titel, Knoepfe k, Symbol) {
    gefragt.push_back({Frage::Meldung, text, titel, {}});
    // Once meldungen runs dry, question boxes answer Ja and all other boxes answer Ok.
    return Naechste(meldungen, k == Knoepfe::JaNein || k == Knoepfe::JaNeinAbbrechen ? Antwort::Ja : Antwort::Ok);
}

std::optional<QString> SkriptDialoge::Eingabe(QWidget*, const QString& frage, const QString& titel,
                                              const QString&) {
    gefragt.push_back({Frage::Eingabe, frage, titel, {}});
    // With no queued input, the answer is nullopt, the same as pressing Abbrechen.
    return Naechste(eingaben, std::optional<QString>{});
}

}  // namespace tastolin
