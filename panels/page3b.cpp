#include "panels/page3b.h"

CPage3b::CPage3b(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CPage3b"));
}
