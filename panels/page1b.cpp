#include "panels/page1b.h"

CPage1b::CPage1b(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CPage1b"));
}

bool CPage1b::UpdateData(bool) {
    return true;
}

void CPage1b::OnLevelsPreview() {
    m_bLevelsPreview = m_bLevelsPreview ? 0 : 1;
    emit levelsPreviewSwitched(m_bLevelsPreview != 0);
}
