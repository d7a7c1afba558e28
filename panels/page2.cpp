#include "panels/page2.h"

CPage2::CPage2(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CPage2"));
}
