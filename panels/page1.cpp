#include "panels/page1.h"

CPage1::CPage1(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("CPage1")); }
