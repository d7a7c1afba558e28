/*
 * Builds a tree of the processing library's operations, each leaf holding its function code as
 * user data, and runs the chosen one on the current picture of the shared state. A run reads P1
 * and P2 through the injected field reader, sets the processing rectangle, and lets CheckFunction
 * refuse bad input before anything changes. It then calls RunWithHistory under a wait cursor,
 * shows the elapsed time or an unchanged note, and sends a redraw command. F3 and F4 reach the
 * page through an event filter on the tree and flip figure flags in the shared state.
 */
#include "panels/page1.h"

#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <functional>
#include <map>
#include <utility>

#include "panels/dialog_units.h"
#include "picture/global_state.h"
#include "picture/processing_rect.h"
#include "platform/c_number.h"
#include "platform/commands.h"
#include "platform/ui_services.h"
#include "processing/function_dispatch.h"
#include "processing/function_run.h"
#include "processing/processing_functions.h"

namespace {

constexpr char kUnchangedText[] = "Изображение не изменилось";

}  // namespace

CPage1::CPage1(CGlobalState& g, platform::CommandRouter& router, FieldReader readField,
               QWidget* parent)
    : QWidget(parent), g_(g), router_(router), readField_(std::move(readField)) {
    setObjectName(QStringLiteral("CPage1"));
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("tree1002"));
    tree_->setGeometry(DialogRect(7, 7, 220, 274));
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    tree_->setIconSize(QSize(16, 16));
    tree_->setFrameShape(QFrame::Box);
    run_ = new QPushButton(QStringLiteral("Выполнить"), this);
    run_->setObjectName(QStringLiteral("button1003"));
    run_->setGeometry(DialogRect(182, 142, 50, 14));
    // Hidden, so a double click on an operation is the usual way to reach OnButtonRun.
    run_->setVisible(false);
    info_ = new QLabel(this);
    info_->setObjectName(QStringLiteral("static1025"));
    info_->setGeometry(DialogRect(7, 285, 217, 8));
    info2_ = new QLabel(this);
    info2_->setObjectName(QStringLiteral("static1026"));
    info2_->setGeometry(DialogRect(7, 300, 217, 8));
    BuildTree();

    connect(run_, &QPushButton::clicked, this, [this] { OnButtonRun(); });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { OnDblClkTree(); });
    // The filter lets F3 and F4 reach OnKeyDownTree while the tree keeps its own key handling.
    tree_->installEventFilter(this);
}

void CPage1::BuildTree() {
    const QIcon rootIcon(QStringLiteral(":/icons/tree_root.svg"));
    const QIcon groupIcon(QStringLiteral(":/icons/tree_group.svg"));
    const QIcon functionIcon(QStringLiteral(":/icons/tree_function.svg"));
    auto addItem = [](QTreeWidgetItem* item, const char* label, int code, const QIcon& icon) {
        item->setText(0, QString::fromUtf8(label));
        item->setData(0, Qt::UserRole, code);
        item->setIcon(0, icon);
        return item;
    };
    // Each group goes in where its first operation is, after its parent's items so far.
    std::map<const ProcessingGroup*, QTreeWidgetItem*> groups;
    // A std::function so the lambda can call itself: a group's parent chain is made first, up to a
    // root hung on the tree itself, and the map keeps each group to one item however many
    // operations name it.
    std::function<QTreeWidgetItem*(const ProcessingGroup*)> groupItem =
        [&](const ProcessingGroup* group) {
            QTreeWidgetItem*& item = groups[group];
            if (!item) {
                item = group->parent
                           ? addItem(new QTreeWidgetItem(groupItem(group->parent)), group->label, 0,
                                     groupIcon)
                           : addItem(new QTreeWidgetItem(tree_), group->label, 0, rootIcon);
            }
            return item;
        };
    for (const ProcessingFunction& f : ProcessingFunctions())
        addItem(new QTreeWidgetItem(groupItem(f.group)), f.label, f.code, functionIcon);
    // The root opens so that its groups show; the groups stay closed.
    tree_->topLevelItem(0)->setExpanded(true);
    tree_->scrollToItem(groups[&kNonlinearFilters], QAbstractItemView::PositionAtTop);
}

// The root and groups are made with code 0, and a null item also gives 0.
int CPage1::ItemCode(const QTreeWidgetItem* item) {
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

// Walks every item depth first and returns the first match, so a code listed twice would find its
// earlier item.
QTreeWidgetItem* CPage1::FindItem(int code) const {
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if (ItemCode(*it) == code) return *it;
    return nullptr;
}

void CPage1::SetInfo(const QString& text) {
    info_->setText(text);
}

void CPage1::OnDblClkTree() {
    OnButtonRun();
}

void CPage1::OnButtonRun() {
    // No picture, or a current index outside 0..nPictures-1, leaves the page untouched.
    if (g_.nPictures <= 0 || !g_.pPictures || g_.nCurPicture < 0 || g_.nCurPicture >= g_.nPictures)
        return;
    const int code = ItemCode(tree_->currentItem());
    // Code 0 means no current item, the root or a group, none of which run.
    if (code == 0) return;
    const FunctionParams params =
        ParseFunctionParams(readField_(platform::kCtlParam1), readField_(platform::kCtlParam2));
    CPicture0& pic = g_.pPictures[g_.nCurPicture];
    // The processing rectangle is set from the marked-area flag before both the check and the run.
    SetProcessingRect(g_, pic, g_.bMarkedArea);

    // Parameters a routine cannot use, and what it needs from the state block, are refused
    // before anything changes: no snapshot, no time.
    const FunctionOutcome check = CheckFunction(g_, pic, code, params);
    if (check.status == FunctionStatus::kNoFunction) return;
    if (check.status != FunctionStatus::kDone) {
        platform::Warn(check.message);
        return;
    }

    FunctionRun run;
    {
        // The wait cursor lives only inside this block, so it is gone before the result text and
        // any warning appear.
        const platform::WaitCursor wait;
        run = RunWithHistory(g_, pic, code, params);
    }
    // For example 1.23456 seconds shows as "T: 1.235 сек "; a run that left the picture as it was
    // shows the unchanged note instead.
    SetInfo(run.changed ? QString::fromStdString(platform::FormatC("T: %.3f сек ", run.seconds))
                        : QString::fromUtf8(kUnchangedText));
    router_.Send(platform::kCmdRedraw);
    // The warning comes after the redraw request, and only for a failed run that carries a
    // message.
    if (run.outcome.status != FunctionStatus::kDone && !run.outcome.message.empty())
        platform::Warn(run.outcome.message);
}

void CPage1::OnKeyDownTree(int key) {
    if (key != Qt::Key_F3 && key != Qt::Key_F4) return;
    if (g_.nPictures <= 0 || !g_.pPictures || g_.nCurPicture < 0 || g_.nCurPicture >= g_.nPictures)
        return;
    if (key == Qt::Key_F3) {
        g_.bHideFigures = g_.bHideFigures ? 0 : 1;
    } else {
        g_.bLabelsOff = g_.bLabelsOff ? 0 : 1;
        // Only the current picture's figures take the new labels flag.
        for (CFig& fig : g_.pPictures[g_.nCurPicture].figs) fig.bNoLabels = g_.bLabelsOff;
    }
    router_.Send(platform::kCmdRedraw);
}

bool CPage1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_ && event->type() == QEvent::KeyPress)
        OnKeyDownTree(static_cast<QKeyEvent*>(event)->key());
    return QWidget::eventFilter(watched, event);  // the tree still handles every key
}
