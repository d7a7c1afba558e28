/*
 * Builds a non-modal dialog whose tab control holds three pages made with the same state, document
 * and command router, plus a hidden Cancel button. Cancel, Esc and the close box all end in
 * OnCancel, which refreshes the visible pages' previews and hides the dialog so it can be shown
 * again.
 */
#include "panels/param1.h"

#include <QPushButton>
#include <QTabWidget>

#include "panels/page1b.h"
#include "panels/page2b.h"
#include "panels/page3b.h"

CParam1::CParam1(CGlobalState& g, CVarnelDoc& doc, platform::CommandRouter& router, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("CParam1"));
    setWindowTitle(QStringLiteral("Функции обработки изображений"));
    setModal(false);
    QFont font = this->font();
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial")});
    font.setPixelSize(11);
    setFont(font);
    resize(kSize);
    move(kPosition);

    tab_ = new QTabWidget(this);
    tab_->setObjectName(QString::number(kCtlTab));
    tab_->setGeometry(0, 0, 542, 582);
    tab_->setUsesScrollButtons(false);
    tab_->setElideMode(Qt::ElideNone);
    // The pages are made without a parent; addTab reparents each one to the tab control, which
    // then owns it.
    page1b_ = new CPage1b(g, doc, router);
    page2b_ = new CPage2b(g, doc, router);
    page3b_ = new CPage3b(g, doc, router);
    // The tab control shows the selected item's page and hides the one it leaves.
    tab_->addTab(page1b_, QStringLiteral("Гистограмма"));
    tab_->addTab(page2b_, QStringLiteral("Псевдоцвета и регулировки"));
    tab_->addTab(page3b_, QStringLiteral("Статистика"));
    tab_->setCurrentIndex(0);

    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("2"));
    cancel_->setGeometry(2, 582, 75, 23);
    cancel_->setAutoDefault(false);
    cancel_->hide();
    connect(cancel_, &QPushButton::clicked, this, [this] { OnCancel(); });
}

void CParam1::RefreshPages() {
    if (page1b_->isVisible()) {
        page1b_->UpdateData(true);
        if (page1b_->m_bLevelsPreview) {
            // Off, then the toggle switches it on again over the new picture.
            page1b_->m_bLevelsPreview = 0;
            // The cleared flag is written back to the controls before the toggle runs, so the
            // field and the controls agree when it does.
            page1b_->UpdateData(false);
            page1b_->OnToggleAdjust();
        }
    }
    if (page2b_->isVisible()) {
        page2b_->UpdateData(true);
        if (page2b_->m_bAdjust) {
            // The cleared box makes the toggle drop the adjusted view.
            page2b_->m_bAdjust = 0;
            page2b_->UpdateData(false);
            page2b_->UpdateAdjust();
        }
    }
}

void CParam1::OnCancel() {
    RefreshPages();
    // Hiding comes after the refresh: once the dialog is hidden, isVisible() is false for every
    // page and RefreshPages would skip them all.
    hide();
}
