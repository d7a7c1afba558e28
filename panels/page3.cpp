#include "panels/page3.h"

CPage3::CPage3(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("CPage3")); }
