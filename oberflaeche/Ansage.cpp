#include "oberflaeche/Ansage.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <vector>

namespace tastolin {

namespace {

// A label is read only when the focus reaches it; a notification is spoken
// as it shows.
QAccessibleInterface* Zugang(const QString& klasse, QObject* o) {
    if (klasse == QLatin1String(Ansagefeld::staticMetaObject.className()) && o && o->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(o), QAccessible::Notification);
    return nullptr;
}

Ansagebeobachter& Beobachter() {
    static Ansagebeobachter b;
    return b;
}

void Melden(QWidget* w, QAccessible::Event art) {
    QAccessibleEvent e(w, art);
    QAccessible::updateAccessibility(&e);
    if (Beobachter()) Beobachter()(&e);
}

struct Sprecheinstellung {
    bool an = false;
    Ansagestimme stimme;
    std::vector<std::pair<QPointer<QObject>, std::function<void(bool)>>> beobachter;
};

Sprecheinstellung& Sprechen() {
    static Sprecheinstellung s;
    return s;
}

}  // namespace

Ansagefeld::Ansagefeld(QWidget* eltern) : QLabel(eltern) {
    static const bool eingerichtet = [] {
        QAccessible::installFactory(Zugang);
        return true;
    }();
    (void)eingerichtet;
    setObjectName(QStringLiteral("lblAnsage"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    // Reached by Tab as well, so the result can be read again.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    // Shown with the first result: an empty notification as the window
    // opens would be read out as well.
    hide();
}

void Ansagen(Ansagefeld* feld, const Ansage& a) {
    if (!feld) return;
    feld->setText(a.text);
    feld->setAccessibleName(a.text);
    feld->setAccessibleDescription(a.einzelheiten);
    feld->show();
    // Set the same twice (the same answer again), neither property changes:
    // the line is shown anew so it is spoken again all the same.
    Melden(feld, QAccessible::NameChanged);
    Melden(feld, QAccessible::DescriptionChanged);
    Melden(feld, QAccessible::ObjectShow);
    Melden(feld, QAccessible::Alert);
    auto& s = Sprechen();
    if (s.an && s.stimme && !a.proben.isEmpty()) s.stimme(a.proben);
}

QStringList Zahlproben(const QString& zahl) {
    QStringList r;
    for (const QChar c : zahl) {
        if (c.isDigit()) r << QString(c);
        else if (c == QLatin1Char(',')) r << QStringLiteral("Komma");
    }
    return r;
}

bool ErgebnisseSprechen() { return Sprechen().an; }

void ErgebnisseSprechenSetzen(bool an) {
    auto& s = Sprechen();
    if (s.an == an) return;
    s.an = an;
    std::erase_if(s.beobachter, [](const auto& b) { return b.first.isNull(); });
    // A copy: a box told may be closed meanwhile.
    const auto beobachter = s.beobachter;
    for (const auto& [kontext, geaendert] : beobachter)
        if (kontext) geaendert(an);
}

void ErgebnisseSprechenBeobachten(QObject* kontext, std::function<void(bool)> geaendert) {
    auto& s = Sprechen();
    std::erase_if(s.beobachter, [](const auto& b) { return b.first.isNull(); });
    s.beobachter.emplace_back(kontext, std::move(geaendert));
}

void AnsagebeobachterSetzen(Ansagebeobachter b) { Beobachter() = std::move(b); }

void AnsagestimmeSetzen(Ansagestimme stimme) { Sprechen().stimme = std::move(stimme); }

}  // namespace tastolin
