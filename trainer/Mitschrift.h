// Typed copy for the Koch trainers: the check box "Mitschrift tippen", the
// answer box the learner types into during and after a run, and the
// comparison of typed copy and sent groups with the errors marked.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>
#include <functional>

#include "engine/Abgleich.h"
#include "engine/Morsecode.h"

namespace tastolin {

// The two lines, sent above typed, as HTML: a wrong character red, a missed
// one yellow (a "_" in the typed line), an extra one blue (a "·" in the sent
// line). Column for column, so the groups stand over each other; the sent
// line keeps the groups as sent, and with `spalten` the pairs of lines wrap
// between groups. Under them the errors marked in the text itself
// (VergleichMarkiert). CH reads "CH".
QString VergleichHtml(const Abgleich& a, int spalten = 0);
// The sent groups with the errors marked in the text itself, for a screen
// reader and a display without colour: "KM[R→K]KM" (R sent, K typed),
// "[-S]" missed, "[+E]" typed extra. CH reads "CH".
QString VergleichMarkiert(const Abgleich& a);

class Mitschrift : public QWidget {
    Q_OBJECT
public:
    // `schluessel`: the key of the check box in the learning-aid settings.
    Mitschrift(const QString& schluessel, Variante v, QWidget* eltern);

    QCheckBox* cbMitschrift = nullptr;     // for the trainer's option column
    QPlainTextEdit* txtMitschrift = nullptr;
    QPushButton* btPruefen = nullptr;
    QTextEdit* txtVergleich = nullptr;
    QLabel* lblVergleich = nullptr;
    QLabel* lblHinweis = nullptr;  // Enter pressed during the closing sign

    bool Aktiv() const { return cbMitschrift->isChecked(); }
    // A run has ended and waits for its copy to be checked.
    bool Offen() const { return static_cast<bool>(fertig_); }
    const Abgleich& Letzter() const { return letzter_; }

    // A run starts: empty box and comparison, focus on the box.
    void LaufBeginnt();
    // The output has ended; `fertig` runs with the alignment once the
    // learner checks (button or Enter).
    void Warten(const QString& gesendet, std::function<void(const Abgleich&)> fertig);
    // The output has reached its closing sign: Enter now asks for the check
    // at the end instead of typing a blank.
    void Schluss();
    // A stopped run or a closing window: nothing is checked.
    void Verwerfen();
    void btPruefen_Click();
    void cbMitschrift_Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int Spalten() const;
    void VergleichZeigen();

    QString schluessel_;
    bool schluss_ = false;
    bool angefordert_ = false;
    int spalten_ = 0;
    bool umbruchFaellig_ = false;
    QString gesendet_;
    std::function<void(const Abgleich&)> fertig_;
    Abgleich letzter_;
};

}  // namespace tastolin
