// Listens, as a screen reader's bridge does, for the accessible events the
// windows send about their announced results, and reads the line as the
// bridge would: through its accessible interface.
#pragma once

#include <QAccessible>
#include <QString>
#include <QStringList>
#include <vector>

#include "oberflaeche/Ansage.h"

namespace tastolin::test {

class Ansagehoerer {
public:
    struct Ereignis {
        QAccessible::Event art;
        QAccessible::Role rolle;
        QString name, beschreibung;
        QObject* von;
    };

    Ansagehoerer() {
        Aktiv() = this;
        AnsagebeobachterSetzen(&Melden);
    }
    ~Ansagehoerer() {
        AnsagebeobachterSetzen({});
        Aktiv() = nullptr;
    }
    Ansagehoerer(const Ansagehoerer&) = delete;
    Ansagehoerer& operator=(const Ansagehoerer&) = delete;

    std::vector<Ereignis> ereignisse;

    // What a screen reader was told: the line's name at each alert, and only
    // when its name change and its showing came with it.
    QStringList Ansagen() const {
        QStringList r;
        for (std::size_t i = 0; i < ereignisse.size(); ++i) {
            const Ereignis& e = ereignisse[i];
            if (e.art != QAccessible::Alert) continue;
            bool benannt = false, gezeigt = false;
            for (std::size_t j = 0; j < i; ++j) {
                const Ereignis& v = ereignisse[j];
                if (v.von != e.von) continue;
                if (v.art == QAccessible::NameChanged) benannt = v.name == e.name;
                if (v.art == QAccessible::ObjectShow) gezeigt = benannt;
            }
            if (benannt && gezeigt && e.rolle == QAccessible::Notification) r << e.name;
        }
        return r;
    }
    // The description that came with the last announcement.
    QString LetzteEinzelheiten() const {
        for (auto it = ereignisse.rbegin(); it != ereignisse.rend(); ++it)
            if (it->art == QAccessible::Alert) return it->beschreibung;
        return {};
    }
    void Vergessen() { ereignisse.clear(); }

private:
    static Ansagehoerer*& Aktiv() {
        static Ansagehoerer* h = nullptr;
        return h;
    }
    static void Melden(QAccessibleEvent* e) {
        Ansagehoerer* h = Aktiv();
        if (!h || !qobject_cast<Ansagefeld*>(e->object())) return;
        QAccessibleInterface* i = e->accessibleInterface();
        if (!i) return;
        h->ereignisse.push_back({e->type(), i->role(), i->text(QAccessible::Name), i->text(QAccessible::Description),
                                 e->object()});
    }
};

}  // namespace tastolin::test
