// Statistics files and viewers of trainers A and B.
#pragma once

#include "trainer/Statistik.h"

namespace tastolin {

class frmSKochA : public StatistikFenster {
    Q_OBJECT
public:
    frmSKochA() : StatistikFenster(StatistikA()) { setObjectName(QStringLiteral("frmSKochA")); }
};

class frmSKochB : public StatistikFenster {
    Q_OBJECT
public:
    frmSKochB() : StatistikFenster(StatistikB()) { setObjectName(QStringLiteral("frmSKochB")); }
};

}  // namespace tastolin
