// A window taller than its screen: it opens within the screen, scrolls, and
// Tab brings every control into sight. The walk names what does not fit.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

#include "oberflaeche/Fensterflaeche.h"
#include "oberflaeche/Zugang.h"

using namespace tastolin;

namespace {

// Builds a window whose content column comes from Fensterinhalt, filled with anzahl named line
// edits. Qt parenting makes the window own them.
struct Formular {
    std::unique_ptr<QWidget> fenster = std::make_unique<QWidget>();
    std::vector<QLineEdit*> felder;

    explicit Formular(int anzahl) {
        QVBoxLayout* spalte = Fensterinhalt(fenster.get());
        for (int i = 0; i < anzahl; ++i) {
            auto* f = new QLineEdit(fenster.get());
            // The fields are named from 1 upward, so ZugangBefragen finds no unnamed control among
            // them.
            f->setAccessibleName(QStringLiteral("Feld %1").arg(i + 1));
            spalte->addWidget(f);
            felder.push_back(f);
        }
    }
    // findChild returns the first QScrollArea below the window, or null; Sichtbar uses the result
    // without checking.
    QScrollArea* Flaeche() const { return fenster->findChild<QScrollArea*>(); }
    // Whether the field is wholly inside the visible part of the area.
    bool Sichtbar(QWidget* w) const {
        QWidget* sicht = Flaeche()->viewport();
        // mapTo gives the field's top-left corner in viewport coordinates. A field scrolled 30 px
        // above the top maps to y = -30, so it is not contained.
        const QRect r(w->mapTo(sicht, QPoint(0, 0)), w->size());
        return sicht->rect().contains(r);
    }
};

TEST(Fensterflaeche, TallWindowOpensWithinTheScreenAndTabScrollsToEveryField) {
    Formular f(80);
    f.fenster->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.fenster.get()));
    const QRect frei = f.fenster->screen()->availableGeometry();
    // frameGeometry includes the title bar and borders, so the whole window, not only its content,
    // must fit the available area.
    EXPECT_LE(f.fenster->frameGeometry().height(), frei.height());
    EXPECT_TRUE(frei.contains(f.fenster->frameGeometry()));
    EXPECT_TRUE(f.Flaeche()->verticalScrollBar()->isVisible());
    // Scrolling down never needs a sideways bar as well.
    EXPECT_FALSE(f.Flaeche()->horizontalScrollBar()->isVisible());
    // Before any Tab, the last field lies below the visible part.
    EXPECT_FALSE(f.Sichtbar(f.felder.back()));

    f.felder.front()->setFocus();
    // 79 presses of Tab from the first field reach the 80th. The focus widget is read anew each
    // time because the focus moves.
    for (std::size_t i = 1; i < f.felder.size(); ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f.felder.back());
    EXPECT_TRUE(f.Sichtbar(f.felder.back()));
    // One more Tab wraps around to the first field, which the area must scroll back into view.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.felder.front()) << "the area itself takes no focus";
    EXPECT_TRUE(f.Sichtbar(f.felder.front()));

    const Zugangsbefund b = ZugangBefragen(f.fenster.get());
    EXPECT_EQ(b.abgeschnitten, QStringList{});
    // Exactly the 80 line edits count as controls; the scroll area adds none.
    EXPECT_EQ(b.bedienelemente, 80);
}

TEST(Fensterflaeche, SmallWindowLooksAsWithoutAndShowsNoBar) {
    Formular f(3);
    f.fenster->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.fenster.get()));
    EXPECT_FALSE(f.Flaeche()->verticalScrollBar()->isVisible());
    EXPECT_FALSE(f.Flaeche()->horizontalScrollBar()->isVisible());
    for (QLineEdit* feld : f.felder) EXPECT_TRUE(f.Sichtbar(feld));
    // The area does not shrink a small window below the height its content asks for.
    EXPECT_GE(f.fenster->height(), f.fenster->sizeHint().height());
}

TEST(Zugang, WhatDoesNotFitIsNamed) {
    QWidget fenster;
    auto* spalte = new QVBoxLayout(&fenster);
    // Without a size constraint the window can be resized below its layout's minimum, so the
    // button can really be cut off.
    spalte->setSizeConstraint(QLayout::SetNoConstraint);
    auto* knopf = new QPushButton(QStringLiteral("Eine sehr lange Beschriftung, die Platz braucht"), &fenster);
    knopf->setObjectName(QStringLiteral("knopf"));
    spalte->addWidget(knopf);
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    const QRect frei = fenster.screen()->availableGeometry();

    // At 60×60 the long label cannot fit. The one finding names the button by class and object
    // name.
    fenster.resize(60, 60);
    QTest::qWait(20);
    Zugangsbefund b = ZugangBefragen(&fenster);
    ASSERT_EQ(b.abgeschnitten.size(), 1) << b.abgeschnitten.join('\n').toStdString();
    EXPECT_TRUE(b.abgeschnitten[0].startsWith("QPushButton knopf hat")) << b.abgeschnitten[0].toStdString();

    // The window is now wide enough for the button but 100 px wider than the available screen, so
    // the only finding is the window itself, named with its size.
    fenster.resize(frei.width() + 100, 200);
    QTest::qWait(20);
    b = ZugangBefragen(&fenster);
    ASSERT_EQ(b.abgeschnitten.size(), 1) << b.abgeschnitten.join('\n').toStdString();
    EXPECT_TRUE(b.abgeschnitten[0].startsWith(QStringLiteral("Fenster %1×200 auf").arg(frei.width() + 100)));
    EXPECT_EQ(b.Maengel(), 1);
}

}  // namespace

namespace {

TEST(Zugang, TextInTheBackgroundsColourIsNamed) {
    QWidget fenster;
    auto* spalte = new QVBoxLayout(&fenster);
    auto* lesbar = new QLabel(QStringLiteral("Tempo"), &fenster);
    auto* unsichtbar = new QLabel(QStringLiteral("Fehler"), &fenster);
    unsichtbar->setObjectName(QStringLiteral("unsichtbar"));
    QPalette p = unsichtbar->palette();
    // The text colour is the background made darker(110), so its contrast against the background
    // stays just above 1, as the expected "Kontrast 1." reflects.
    p.setColor(QPalette::WindowText, p.color(QPalette::Window).darker(110));
    unsichtbar->setPalette(p);
    auto* leer = new QLabel(&fenster);  // an empty value: nothing to read yet
    // The empty label takes focus yet has no text, and the single expected finding shows it is not
    // reported as unreadable.
    leer->setFocusPolicy(Qt::StrongFocus);
    for (QWidget* w : {static_cast<QWidget*>(lesbar), static_cast<QWidget*>(unsichtbar), static_cast<QWidget*>(leer)})
        spalte->addWidget(w);
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    const Zugangsbefund b = ZugangBefragen(&fenster);
    // Only the dimmed label is reported; the readable label and the empty one give no finding.
    ASSERT_EQ(b.unlesbar.size(), 1) << b.unlesbar.join('\n').toStdString();
    EXPECT_TRUE(b.unlesbar[0].startsWith(QStringLiteral("QLabel unsichtbar „Fehler“: Kontrast 1.")))
        << b.unlesbar[0].toStdString();
}

}  // namespace
