#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // GUI tests install a recording service; anything that still reaches
    // the factory stays silent instead of using the machine's speakers.
    if (qEnvironmentVariableIsEmpty("TASTOLIN_KLANG")) qputenv("TASTOLIN_KLANG", "still");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
