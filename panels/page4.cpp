#include "panels/page4.h"

CPage4::CPage4(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CPage4"));
}
