// Results are announced, not only painted: each window shows its results
// on one status line (an Ansagefeld), and assistive technology is told when
// a new one appears, so a screen reader speaks it while the focus stays
// where the learner types. Optionally the program's own voice samples
// speak a short form of it.
#pragma once

#include <QLabel>
#include <QString>
#include <QStringList>
#include <functional>

class QAccessibleEvent;

namespace tastolin {

// The status line a window announces its results on, hidden until the
// first. To assistive technology it is a notification: screen readers speak
// it when it shows.
class Ansagefeld : public QLabel {
    Q_OBJECT
public:
    explicit Ansagefeld(QWidget* eltern);
};

struct Ansage {
    QString text;          // shown, and the line's accessible name
    QString einzelheiten;  // the accessible description: details read on request
    QStringList proben;    // the spoken form: voice-sample names ("Richtig", "3", ...)
};

// Puts the result on the line and sends the events screen readers react to:
// name and description changed, the line shown anew, an alert. Speaks the
// spoken form when results are to be spoken.
void Ansagen(Ansagefeld* feld, const Ansage& a);

// The spoken form of a number as shown ("94", "66,7"): its digits one by
// one, as numbers go over the air, and "Komma".
QStringList Zahlproben(const QString& zahl);

// Whether results are also spoken by the voice samples ("Ergebnisse
// ansagen"): one setting for the whole program.
bool ErgebnisseSprechen();
void ErgebnisseSprechenSetzen(bool an);
// Tells whoever shows the setting that it changed (another window's box).
void ErgebnisseSprechenBeobachten(QObject* kontext, std::function<void(bool)> geaendert);

// Sees every accessible event an announcement sends, as it goes to
// QAccessible (tests: QAccessible hands events to its own update handler
// only while a screen reader's bridge has made it active).
using Ansagebeobachter = std::function<void(QAccessibleEvent*)>;
void AnsagebeobachterSetzen(Ansagebeobachter b);

// Who speaks a sequence of voice samples; the read-aloud part installs it.
// Empty: nothing is spoken.
using Ansagestimme = std::function<void(const QStringList& proben)>;
void AnsagestimmeSetzen(Ansagestimme stimme);

}  // namespace tastolin
