#include "panels/page5.h"

CPage5::CPage5(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("CPage5")); }
