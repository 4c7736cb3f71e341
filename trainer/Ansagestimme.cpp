#include "trainer/Ansagestimme.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include "oberflaeche/Ansage.h"
#include "oberflaeche/Klang.h"
#include "oberflaeche/Lernhilfen.h"
#include "trainer/Vorlesen.h"
#include "trainer/Zeichenkaesten.h"

namespace tastolin {

namespace {

struct Folge {
    QStringList proben;
    qsizetype naechste = 0;
    quint64 nummer = 0;  // a new announcement ends the one still speaking
};

Folge& folge() {
    static Folge f;
    return f;
}

// Each sample in turn, the next when this one has ended (with its trailing
// silence, as reading aloud at the factor 1,0); a missing one is skipped.
void Weiter(quint64 nummer) {
    Folge& f = folge();
    if (f.nummer != nummer || f.naechste >= f.proben.size()) return;
    const QString pfad = ProbenPfad(f.proben.at(f.naechste++));
    const double ms = ProbenDauerMs(pfad);
    if (ms >= 0) Klang().DateiStarten(pfad);
    QTimer::singleShot(PauseNachProbeMs(ms, 1.0), QCoreApplication::instance(), [nummer] { Weiter(nummer); });
}

void Sprechen(const QStringList& proben) {
    Folge& f = folge();
    f.proben = proben;
    f.naechste = 0;
    Weiter(++f.nummer);
}

}  // namespace

void AnsagestimmeEinrichten() {
    static const bool eingerichtet = [] {
        ErgebnisseSprechenSetzen(LernhilfeLesen(kErgebnisseAnsagen, false));
        AnsagestimmeSetzen(Sprechen);
        return true;
    }();
    (void)eingerichtet;
}

QCheckBox* ErgebnisseAnsagenKasten(QWidget* eltern) {
    AnsagestimmeEinrichten();
    QCheckBox* k = Optionskasten(QStringLiteral("Ergebnisse ansagen"), "cbAnsagen", eltern);
    k->setToolTip(QStringLiteral("Ergebnisse zusätzlich mit den Stimmproben des Programms sprechen"));
    k->setChecked(ErgebnisseSprechen());
    QObject::connect(k, &QCheckBox::toggled, k, [](bool an) {
        if (an == ErgebnisseSprechen()) return;
        ErgebnisseSprechenSetzen(an);
        // A setting that could not be stored is only lost for the next start.
        LernhilfeSchreiben(kErgebnisseAnsagen, an);
    });
    ErgebnisseSprechenBeobachten(k, [k](bool an) { k->setChecked(an); });
    return k;
}

}  // namespace tastolin
