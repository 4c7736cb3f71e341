// The about box.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace tastolin {

class frmInfo : public QDialog {
    Q_OBJECT

public:
    explicit frmInfo(QWidget* parent = nullptr);

    // "Info zu tastolin Version 1.0": the program file's name and the
    // version the build was made with.
    static QString Titel();
    static QString Beschreibung();

    QLabel* lblBeschreibung = nullptr;
    QPushButton* OKButton = nullptr;
};

}  // namespace tastolin
