// The three check-box arrays every trainer window shows: cbB (31 letters),
// cbZ (digits, index 0 = "1" .. index 9 = "0"), cbS (22 signs), each with its
// "all" box cbAB, cbAZ, cbAS.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <array>

namespace tastolin {

enum class Kastengruppe { Buchstaben, Ziffern, Satzzeichen };

inline constexpr int kAnzahlB = 31, kAnzahlZ = 10, kAnzahlS = 22;

// The character a box stands for ("°" is CH, "§" the error sign).
QChar KastenZeichen(Kastengruppe g, int index);

class Zeichenkaesten : public QWidget {
    Q_OBJECT
public:
    explicit Zeichenkaesten(QWidget* eltern = nullptr);

    std::array<QCheckBox*, kAnzahlB> cbB{};
    std::array<QCheckBox*, kAnzahlZ> cbZ{};
    std::array<QCheckBox*, kAnzahlS> cbS{};
    QCheckBox* cbAB = nullptr;
    QCheckBox* cbAZ = nullptr;
    QCheckBox* cbAS = nullptr;

    QCheckBox* Kasten(Kastengruppe g, int index) const;
    QCheckBox* Alle(Kastengruppe g) const;
    static int Anzahl(Kastengruppe g);

    // Characters of the ticked boxes: letters, digits, signs, each in index
    // order. Trainer B passes "Ø" for the digit zero.
    QString Vorrat(QChar null = QLatin1Char('0')) const;
    // Ticks or unticks every box of one array (each change runs its handler).
    void GruppeSetzen(Kastengruppe g, bool an);
    // Unticks every box and the three "all" boxes.
    void AlleAbwaehlen();

    // Hands the clicks to a window's handlers cbB_Click, cbZ_Click,
    // cbS_Click (with the index) and cbAB_Click, cbAZ_Click, cbAS_Click.
    template <class Fenster>
    void HandlerVerbinden(Fenster* f) {
        connect(this, &Zeichenkaesten::kastenGeaendert, f, [f](Kastengruppe g, int i) {
            switch (g) {
                case Kastengruppe::Buchstaben: f->cbB_Click(i); break;
                case Kastengruppe::Ziffern: f->cbZ_Click(i); break;
                case Kastengruppe::Satzzeichen: f->cbS_Click(i); break;
            }
        });
        connect(this, &Zeichenkaesten::alleGeaendert, f, [f](Kastengruppe g, bool) {
            switch (g) {
                case Kastengruppe::Buchstaben: f->cbAB_Click(); break;
                case Kastengruppe::Ziffern: f->cbAZ_Click(); break;
                case Kastengruppe::Satzzeichen: f->cbAS_Click(); break;
            }
        });
    }

signals:
    // A box changed its state, by the user or by the program (cbB_Click ..).
    void kastenGeaendert(Kastengruppe g, int index);
    // An "all" box changed its state (cbAB_Click ..).
    void alleGeaendert(Kastengruppe g, bool an);
};

// The lesson box of the Koch trainer and the single-character trainer:
// "benutzerdefiniert" and the 40 Koch lessons, editable like a text box.
QComboBox* KochLektionsauswahl(QWidget* eltern);

// An option of a trainer window: the text stands in front of its box.
QCheckBox* Optionskasten(const QString& text, const char* name, QWidget* eltern);
// A label showing a result or total.
QLabel* Wertanzeige(const char* name, QWidget* eltern);

}  // namespace tastolin
