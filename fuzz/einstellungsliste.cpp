// The positional settings reader without a window: a list of the control
// kinds the trainers use, read from the input, written, and read back to
// the same values. (The einstellungen target reads through whole windows.)
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <cstdlib>

#include "Aufraeumen.h"
#include "Fenster.h"
#include "oberflaeche/Dialoge.h"
#include "trainer/Einstellungen.h"

using namespace tastolin;

namespace {

struct Regler {
    QCheckBox kasten;
    QScrollBar leiste{Qt::Horizontal};
    QComboBox fest, frei;
    QLabel beschriftung;
    QRadioButton wahr;
    Einstellungsliste liste;
    Regler() {
        leiste.setRange(25, 150);
        fest.addItems({QStringLiteral("L01: KM"), QStringLiteral("benutzerdefiniert")});
        frei.setEditable(true);
        frei.addItems({QStringLiteral("5"), QStringLiteral("10")});
        liste.Kasten(&kasten).Leiste(&leiste).Auswahl(&fest).Auswahl(&frei).Beschriftung(&beschriftung,
                                                                                          QStringLiteral("0"));
        liste.Wahrheit(&wahr);
    }
    QStringList Werte() const {
        return {QString::number(kasten.isChecked()), QString::number(leiste.value()), fest.currentText(),
                frei.currentText(), beschriftung.text(), QString::number(wahr.isChecked())};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t n) {
    fuzz::Fensterumgebung();
    static Regler a, b;
    a.liste.Lesen(fuzz::Ablegen(QStringLiteral("Koch.ini"), daten, n));
    const QString zurueck = fuzz::Ordner().filePath(QStringLiteral("zurueck.ini"));
    if (a.liste.Schreiben(zurueck)) {
        b.liste.Lesen(zurueck);
        // What one window wrote, the next reads back alike (a blank label
        // is written as its stand-in).
        QStringList wa = a.Werte(), wb = b.Werte();
        if (wa[4].isEmpty()) wa[4] = QStringLiteral("0");
        wa[4].replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (wa != wb) std::abort();
    }
    static_cast<SkriptDialoge&>(Dialoge()).gefragt.clear();
    fuzz::BeiseitegelegteEntfernen();
    return 0;
}
