/*
 * Builds the side panel as a fixed-width client widget, holding two tab controls at fixed
 * rectangles, next to a vertical scroll bar. The tabs sit outside any layout, so MoveTabs scrolls
 * them by shifting their geometry by a given position. Nothing here connects the scroll bar to
 * MoveTabs; the owner must feed it the bar's value.
 */
#include "app/side_panel.h"

#include <QHBoxLayout>
#include <QTabBar>

SidePanel::SidePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Bar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The client keeps its width; its height follows the window, and what does not fit is
    // reached with the scroll bar.
    client_ = new QWidget(this);
    client_->setFixedWidth(kClientWidth);
    client_->setMinimumHeight(0);
    // An Ignored vertical policy lets the layout give the client any height, even less than the
    // tabs need.
    client_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    tab1_ = new QTabWidget(client_);
    tab1_->setObjectName(QStringLiteral("1000"));
    tab2_ = new QTabWidget(client_);
    tab2_->setObjectName(QStringLiteral("1001"));
    // The dialog font of the panel: all five tabs of the first control fit its width.
    QFont font = this->font();
    // The fallback families are tried in order when the first is not installed.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial")});
    font.setPixelSize(11);
    for (QTabWidget* t : {tab1_, tab2_}) {
        t->setFont(font);
        t->setUsesScrollButtons(false);
        t->setElideMode(Qt::ElideNone);
        t->tabBar()->setStyleSheet(QStringLiteral(
            "QTabBar::tab { padding: 4px 6px; margin-right: 1px; border: 1px solid #a9afb6;"
            " border-bottom: none; border-top-left-radius: 3px; border-top-right-radius: 3px;"
            " background: #e4e7eb; }"
            "QTabBar::tab:selected { background: #fafafa; }"
            "QTabBar::tab:!selected { margin-top: 2px; }"));
    }
    // Places both tabs at their template rectangles before the panel is first shown; position 0
    // means no shift.
    MoveTabs(0);

    scroll_ = new QScrollBar(Qt::Vertical, this);
    // The range matches the largest shift MoveTabs is meant to take: at value 300, the first tab's
    // top moves from 11 to -289.
    scroll_->setRange(0, 1000);
    scroll_->setSingleStep(1);
    scroll_->setPageStep(10);
    scroll_->setValue(0);

    row->addWidget(client_);
    row->addWidget(scroll_);
}

QSize SidePanel::sizeHint() const {
    // Width is the client's 382 plus the scroll bar's preferred width; 920 leaves room below the
    // second tab, which ends at 614 + 294 = 908.
    return {kClientWidth + scroll_->sizeHint().width(), kClientHeight};
}

void SidePanel::MoveTabs(int position) {
    tab1_->setGeometry(kTab1Rect.translated(0, -position));
    tab2_->setGeometry(kTab2Rect.translated(0, -position));
}
