#include "panels/page2b.h"

#include <QCheckBox>

CPage2b::CPage2b(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CPage2b"));
    adjust_ = new QCheckBox(QStringLiteral("Регулировка"), this);
    adjust_->setObjectName(QString::number(kCtlAdjust));
    connect(adjust_, &QCheckBox::clicked, this, [this] { OnAdjust(); });
}

bool CPage2b::UpdateData(bool save) {
    if (save)
        m_bAdjust = adjust_->isChecked() ? 1 : 0;
    else
        adjust_->setChecked(m_bAdjust != 0);
    return true;
}

void CPage2b::OnAdjust() {
    UpdateData(true);
    emit adjustmentSwitched(m_bAdjust != 0);
}
