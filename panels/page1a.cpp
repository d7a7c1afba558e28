#include "panels/page1a.h"

CPage1a::CPage1a(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CPage1a"));
}
