/*
 * Builds the object-finding page and passes its commands to the finder, the list functions and the
 * .rct file code. A table of member pointers ties each of the nine edits to a page member and a
 * state-block field, so UpdateData, DialogToParams and ParamsToDialog each move every value with
 * one loop: edit to member to g.params, and back. Each command first looks up the current picture
 * and stops when there is none. Searches and list functions copy the edits into g_.params before
 * they run, and each change ends by writing the object count into the info line and sending a
 * redraw command. The tree's double click and the hidden run button share one handler, which saves
 * the list for "Отменить" before it changes anything.
 */
#include "panels/page3.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "panels/dialog_fields.h"
#include "picture/global_state.h"
#include "picture/param_file.h"
#include "picture/processing_rect.h"
#include "platform/binio.h"
#include "platform/c_number.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/ui_services.h"
#include "processing/object_filters.h"
#include "processing/object_finder.h"
#include "processing/object_list.h"
#include "processing/object_list_file.h"
#include "processing/object_merge.h"
#include "processing/object_undo.h"

namespace {

// The nine edits: control, member, state-block field.
struct ParamField {
    int id;
    // Pointers to members let one loop reach any of the nine values, either on the page through
    // member or in g.params through field.
    std::int32_t CPage3::*member;
    std::int32_t ParamRecord::*field;
};

// In the order of the members, which is the order the edits are read in.
constexpr ParamField kFields[] = {
    {CPage3::kCtlThresholdStart, &CPage3::m_nThresholdStart, &ParamRecord::nThresholdStart},
    {CPage3::kCtlDelta, &CPage3::m_nDelta, &ParamRecord::nDelta},
    {CPage3::kCtlQ, &CPage3::m_nQ, &ParamRecord::nQ},
    {CPage3::kCtlThresholdCount, &CPage3::m_nThresholdCount, &ParamRecord::nThresholdCount},
    {CPage3::kCtlAreaMin, &CPage3::m_nAreaMin, &ParamRecord::nAreaMin},
    {CPage3::kCtlAreaMax, &CPage3::m_nAreaMax, &ParamRecord::nAreaMax},
    {CPage3::kCtlThresholdStep, &CPage3::m_nThresholdStep, &ParamRecord::nThresholdStep},
    {CPage3::kCtlManualHeight, &CPage3::m_nManualObjHeight, &ParamRecord::nManualObjHeight},
    {CPage3::kCtlManualWidth, &CPage3::m_nManualObjWidth, &ParamRecord::nManualObjWidth},
};

// The fields only a series of thresholds uses.
bool IsSeriesField(std::int32_t ParamRecord::*field) {
    // Count and step are checked against their limits only when DialogToParams is asked for a
    // series, so a one-threshold search still runs with out-of-range series values in their edits.
    return field == &ParamRecord::nThresholdStep || field == &ParamRecord::nThresholdCount;
}

// The four check boxes and their members.
struct FlagField {
    int id;
    std::int32_t CPage3::*member;
};

// UpdateData and ReadCheckBoxes both go through this table, so a new flag needs an entry here as
// well as a box built in BuildControls.
constexpr FlagField kFlags[] = {
    {CPage3::kCtlShowObjects, &CPage3::m_bShowObjects},
    {CPage3::kCtlCrosses, &CPage3::m_bObjCrosses},
    {CPage3::kCtlAppend, &CPage3::m_bObjAppend},
    {CPage3::kCtlManual, &CPage3::m_bObjManual},
};

// Whether a field the operator typed keeps a parameter file's limits; if not, says so and puts
// the caret on it.
bool WithinLimits(CPage3& page, const ParamField& f) {
    // Only limits whose field matches f.field are tested, so a field with no entry in kParamLimits
    // always passes. The first matching entry that the value falls outside stops the loop: it
    // warns with that entry's lo..hi range and selects the edit's text so the operator can type
    // over it.
    for (const ParamLimit& limit : kParamLimits) {
        const std::int32_t v = page.*f.member;
        if (limit.field != f.field || (v >= limit.lo && v <= limit.hi)) continue;
        platform::Warn(platform::msg::EnterIntegerBetween(limit.lo, limit.hi));
        page.Edit(f.id)->setFocus();
        page.Edit(f.id)->selectAll();
        return false;
    }
    return true;
}

}  // namespace

// The controls must exist before ParamsToDialog runs, because it finds them by their object names
// through Edit and CheckBox.
CPage3::CPage3(CGlobalState& g, platform::CommandRouter& router, QWidget* parent)
    : QWidget(parent), g_(g), router_(router) {
    setObjectName(QStringLiteral("CPage3"));
    BuildControls();
    BuildTree();
    // Objects are shown from the start.
    g_.bShowObjects = 1;
    // Set together with the state flag so that the UpdateData(false) inside ParamsToDialog shows
    // the box checked, in step with g_.bShowObjects.
    m_bShowObjects = 1;
    ParamsToDialog(g_);
}

// ---- controls ----

void CPage3::BuildControls() {
    // Each control gets its numeric id as its object name. Edit, CheckBox and Button find controls
    // by that name, so ids must stay unique on the page.
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(6);

    info_ = new QLabel(this);
    info_->setObjectName(QString::number(kCtlInfo));
    info_->setFrameShape(QFrame::StyledPanel);
    info_->setFrameShadow(QFrame::Sunken);
    info_->setMinimumHeight(20);
    page->addWidget(info_);

    auto* params = new QGroupBox(QStringLiteral("Параметры"), this);
    auto* grid = new QGridLayout(params);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // Three columns of label and edit.
    const std::pair<int, const char*> edits[] = {
        {kCtlDelta, "Delta"},
        {kCtlAreaMin, "Smin"},
        {kCtlAreaMax, "Smax"},
        {kCtlThresholdStart, "Начал. порог"},
        {kCtlThresholdStep, "Шаг"},
        {kCtlThresholdCount, "Число порогов"},
        {kCtlQ, "q"},
        {kCtlManualWidth, "w"},
        {kCtlManualHeight, "h"},
    };
    // Row = i / 3 * 2 puts each label row above its edit row, and col = i % 3 picks the column.
    // For example, i = 4 ("Шаг") puts its label at row 2 and its edit at row 3, both in column 1.
    for (int i = 0; i < 9; ++i) {
        auto* label = new QLabel(QString::fromUtf8(edits[i].second), params);
        auto* edit = new QLineEdit(params);
        edit->setObjectName(QString::number(edits[i].first));
        edit->setMaximumWidth(64);
        label->setBuddy(edit);
        const int row = i / 3 * 2, col = i % 3;
        grid->addWidget(label, row, col);
        grid->addWidget(edit, row + 1, col);
    }
    page->addWidget(params);

    auto button = [this](int id, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::number(id));
        return b;
    };
    auto* finds = new QHBoxLayout;
    QPushButton* one = button(kCtlFindOne, "1 порог");
    QPushButton* series = button(kCtlFindSeries, "N порогов");
    finds->addWidget(one);
    finds->addWidget(series);
    page->addLayout(finds);
    connect(one, &QPushButton::clicked, this, [this] { OnFindOneThreshold(); });
    connect(series, &QPushButton::clicked, this, [this] { OnFindNThresholds(); });

    const std::pair<int, const char*> checks[] = {
        {kCtlShowObjects, "показать - спрятать"},
        {kCtlCrosses, "прямоугольники - крестики"},
        {kCtlAppend, "режим добавления"},
        {kCtlManual, "режим добавления в ручную"},
    };
    for (const auto& [id, text] : checks) {
        auto* box = new QCheckBox(QString::fromUtf8(text), this);
        box->setObjectName(QString::number(id));
        page->addWidget(box);
    }
    // These lookups find the boxes by the names set in the loop above, so they must come after it.
    connect(CheckBox(kCtlShowObjects), &QCheckBox::clicked, this, [this] { OnShowObjects(); });
    connect(CheckBox(kCtlCrosses), &QCheckBox::clicked, this, [this] { OnRectsOrCrosses(); });
    connect(CheckBox(kCtlAppend), &QCheckBox::clicked, this, [this] { OnAddMode(); });
    connect(CheckBox(kCtlManual), &QCheckBox::clicked, this, [this] { OnManualAddMode(); });

    page->addWidget(new QLabel(QStringLiteral("Список функций"), this));
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QString::number(kCtlTree));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    // Single selection matters because OnButtonRun acts only on the first selected item.
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setIconSize(QSize(16, 16));
    // Without this, a double click would fold the root instead of only running the function.
    tree_->setExpandsOnDoubleClick(false);
    page->addWidget(tree_, 1);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { OnDblClkTree(); });

    auto* files = new QHBoxLayout;
    QPushButton* load = button(kCtlLoad, "Закрузить");
    QPushButton* save = button(kCtlSave, "Сохранить");
    files->addWidget(load);
    files->addWidget(save);
    page->addLayout(files);
    connect(load, &QPushButton::clicked, this, [this] { OnLoadObjects(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSaveObjects(); });

    auto* edits2 = new QHBoxLayout;
    QPushButton* undo = button(kCtlUndo, "Отменить");
    QPushButton* all = button(kCtlDeleteAll, "Удалить все");
    QPushButton* marked = button(kCtlDeleteMarked, "Удалить отм.");
    edits2->addWidget(undo);
    edits2->addWidget(all);
    edits2->addWidget(marked);
    page->addLayout(edits2);
    connect(undo, &QPushButton::clicked, this, [this] { OnUndoObjects(); });
    connect(all, &QPushButton::clicked, this, [this] { OnDeleteAllObjects(); });
    connect(marked, &QPushButton::clicked, this, [this] { OnDeleteMarkedObjects(); });

    // Present but never shown: the tree's double click does its work.
    QPushButton* run = button(kCtlRun, "Выполнить");
    run->hide();
    connect(run, &QPushButton::clicked, this, [this] { OnButtonRun(); });
}

void CPage3::BuildTree() {
    const QIcon root(QStringLiteral(":/icons/tree_root.svg"));          // image 0 (icon 136)
    const QIcon function(QStringLiteral(":/icons/tree_function.svg"));  // image 2 (icon 131)
    auto* top = new QTreeWidgetItem(tree_, {QStringLiteral("Функции обработки")});
    top->setIcon(0, root);
    // The root carries kFnRoot, which falls outside OnButtonRun's range check, so a double click
    // on the root does nothing.
    top->setData(0, Qt::UserRole, kFnRoot);
    const std::pair<int, const char*> functions[] = {
        {kFnFilterArea, "Селекция по площади. Smin, Smax"},
        {kFnMergeSmallest, "Определения числа совпадений (минимум). Delta"},
        {kFnMergeLargest, "Определения числа совпадений (максимум). Delta"},
        {kFnMergeMean, "Определения числа совпадений (средний). Delta"},
        {kFnKeepByCount, "Удаление по числу (q). q"},
    };
    QTreeWidgetItem* last = nullptr;
    for (const auto& [code, text] : functions) {
        last = new QTreeWidgetItem(top, {QString::fromUtf8(text)});
        last->setIcon(0, function);
        last->setData(0, Qt::UserRole, code);
    }
    tree_->expandAll();
    // Expanding first makes every function visible; scrolling to the last item then brings the end
    // of the list to the top of the view.
    tree_->scrollToItem(last, QAbstractItemView::PositionAtTop);
}

QLineEdit* CPage3::Edit(int id) const {
    return ControlById<QLineEdit>(*this, id);
}

QCheckBox* CPage3::CheckBox(int id) const {
    return ControlById<QCheckBox>(*this, id);
}

QPushButton* CPage3::Button(int id) const {
    return ControlById<QPushButton>(*this, id);
}

// Walks all items in pre-order and returns the first whose UserRole data equals code; the root
// answers kFnRoot.
QTreeWidgetItem* CPage3::TreeItem(int code) const {
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == code) return *it;
    return nullptr;
}

// ---- data exchange ----

bool CPage3::UpdateData(bool saveAndValidate) {
    // Showing: each edit gets its member as decimal text, each box is checked when its member is
    // non-zero, and the info line is rewritten.
    if (!saveAndValidate) {
        for (const ParamField& f : kFields) Edit(f.id)->setText(QString::number(this->*f.member));
        for (const FlagField& f : kFlags) CheckBox(f.id)->setChecked(this->*f.member != 0);
        info_->setText(m_strInfo);
        return true;
    }
    // Edits are read in table order. The first one that fails stops the read and returns false
    // before the check boxes are read.
    for (const ParamField& f : kFields) {
        QLineEdit* edit = Edit(f.id);
        if (!ParseDialogInt(edit->text(), this->*f.member)) {
            platform::Warn(platform::msg::kEnterInteger);
            edit->setFocus();
            edit->selectAll();
            return false;
        }
        // The areas every search and filter use keep a parameter file's limits.
        if (!IsSeriesField(f.field) && !WithinLimits(*this, f)) return false;
    }
    // The boxes are read only after all nine edits have passed.
    ReadCheckBoxes();
    return true;
}

void CPage3::ReadCheckBoxes() {
    for (const FlagField& f : kFlags) this->*f.member = CheckBox(f.id)->isChecked() ? 1 : 0;
}

// g.params changes only after every check has passed, so a refusal leaves the state block as it
// was, even though some members may already hold typed values.
bool CPage3::DialogToParams(CGlobalState& g, bool series) {
    if (!UpdateData(true)) return false;
    // A series also keeps the limits of its count and step.
    if (series)
        for (const ParamField& f : kFields)
            if (IsSeriesField(f.field) && !WithinLimits(*this, f)) return false;
    // All nine fields are copied, including the series fields when series is false.
    for (const ParamField& f : kFields) g.params.*f.field = this->*f.member;
    return true;
}

// Fills the members first, then UpdateData(false) rewrites every control, including the check
// boxes from their current members and the info line.
void CPage3::ParamsToDialog(const CGlobalState& g) {
    for (const ParamField& f : kFields) this->*f.member = g.params.*f.field;
    UpdateData(false);
}

// UpdateData(false) also rewrites the edits from the members, so anything typed into an edit and
// not yet read is replaced by the member's value.
void CPage3::SetInfoLine(const QString& text) {
    m_strInfo = text;
    UpdateData(false);
}

// ---- helpers ----

CPicture0* CPage3::CurrentPicture() const {
    // Null when no pictures are loaded or the current index is out of range; every command checks
    // for this before it touches a picture.
    if (g_.nPictures <= 0 || !g_.pPictures) return nullptr;
    if (g_.nCurPicture < 0 || g_.nCurPicture >= g_.nPictures) return nullptr;
    return &g_.pPictures[g_.nCurPicture];
}

void CPage3::ShowCount(const QString& format, const CPicture0& pic) {
    // The format must hold one %1 placeholder, which is filled with the list's count.
    m_strInfo = format.arg(ObjectListCount(pic));
    UpdateData(false);
}

void CPage3::Redraw() {
    router_.Send(platform::kCmdRedraw);
}

std::string CPage3::RctSavePath(const std::string& chosen) {
    return platform::WithExtension(chosen, ".rct");
}

// ---- searches ----

void CPage3::Search(bool series) {
    // Order matters. The edits go into g_.params first (a refusal stops here), then the processing
    // rectangle is set for the picture with g_.bMarkedArea, and the object block is made ready
    // before the finder runs.
    CPicture0* pic = CurrentPicture();
    if (!pic) return;
    if (!DialogToParams(g_, series)) return;
    SetProcessingRect(g_, *pic, g_.bMarkedArea);
    if (!EnsureObjectBlock(*pic)) {
        platform::Warn(platform::msg::kNoMemory);
        return;
    }
    FindResult result;
    std::uint32_t ms = 0;
    {
        // The block limits the wait cursor and the timing to the finder call alone, so the
        // warnings below appear with the normal cursor.
        const platform::WaitCursor wait;
        stopwatch_.Start();
        result = series ? FindObjectsThresholdSeries(g_, *pic) : FindObjectsOneThreshold(g_, *pic);
        ms = stopwatch_.ElapsedMs();
    }
    // ms / 1000.0 gives seconds, so 1250 ms shows as "T: 1.250 сек". The count is read after the
    // search, whatever result it returned.
    m_strInfo = QString::fromStdString(
        platform::FormatC("T: %.3f сек Qrect: %d", ms / 1000.0, ObjectListCount(*pic)));
    UpdateData(false);
    Redraw();
    // The info line and the redraw come before these warnings, so the count the search left is
    // already on screen while a warning is up.
    if (result == FindResult::kListFull) {
        platform::Warn(platform::msg::ObjectSearchStopped(kMaxObjects));
    } else if (result == FindResult::kNoMemory) {
        platform::Warn(platform::msg::kNoMemory);
    }
}

void CPage3::OnFindOneThreshold() {
    Search(false);
}

void CPage3::OnFindNThresholds() {
    Search(true);
}

// ---- the tree's functions and the list ----

void CPage3::OnDblClkTree() {
    OnButtonRun();
}

// DialogToParams is called without series, so the threshold count and step are not limit-checked
// before a list function.
void CPage3::OnButtonRun() {
    CPicture0* pic = CurrentPicture();
    if (!pic) return;
    if (!DialogToParams(g_)) return;
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    if (selected.isEmpty()) return;
    const int code = selected.front()->data(0, Qt::UserRole).toInt();
    // Codes outside kFnFilterArea..kFnKeepByCount, such as the root's 0, return before the undo
    // copy is taken.
    if (code < kFnFilterArea || code > kFnKeepByCount) return;
    // The list as it was, for "Отменить".
    if (!SaveObjectList(g_, *pic)) {
        platform::Warn(platform::msg::kNoMemory);
        return;
    }
    // The functions read g_.params, which DialogToParams has just filled from the edits.
    const ParamRecord& p = g_.params;
    switch (code) {
        case kFnFilterArea:
            FilterObjectsByArea(*pic, p.nAreaMin, p.nAreaMax);
            break;
        case kFnMergeSmallest:
            MergeCoincidentObjects(*pic, p.nDelta, kMergeSmallest);
            break;
        case kFnMergeLargest:
            MergeCoincidentObjects(*pic, p.nDelta, kMergeLargest);
            break;
        case kFnMergeMean:
            MergeCoincidentObjects(*pic, p.nDelta, kMergeNearMean);
            break;
        case kFnKeepByCount:
            KeepClusteredObjects(*pic, p.nQ);
            break;
    }
    ShowCount(QStringLiteral("Qrect: %1 "), *pic);
    Redraw();
}

void CPage3::OnUndoObjects() {
    CPicture0* pic = CurrentPicture();
    if (!pic) return;
    RestoreObjectList(g_, *pic);
    ShowCount(QStringLiteral("Qrect: %1 "), *pic);
    Redraw();
}

void CPage3::OnDeleteAllObjects() {
    CPicture0* pic = CurrentPicture();
    if (!pic) return;
    pic->nObjects = 0;  // the block stays
    ShowCount(QStringLiteral("Qrect: %1 "), *pic);
    Redraw();
}

void CPage3::OnDeleteMarkedObjects() {
    CPicture0* pic = CurrentPicture();
    if (!pic) return;
    CompactObjects(*pic);
    ShowCount(QStringLiteral("Qrect: %1 "), *pic);
    Redraw();
}

// ---- check boxes ----

void CPage3::OnShowObjects() {
    // Each box handler reads all four boxes into the members but copies only its own flag into the
    // state block.
    ReadCheckBoxes();
    g_.bShowObjects = m_bShowObjects;
    Redraw();
}

void CPage3::OnRectsOrCrosses() {
    ReadCheckBoxes();
    g_.bObjCrosses = m_bObjCrosses;
    // The current picture, if there is one, also gets the flag, because it keeps its own copy that
    // is separate from the state block's.
    if (CPicture0* pic = CurrentPicture()) pic->bObjCrosses = m_bObjCrosses;
    Redraw();
}

void CPage3::OnAddMode() {
    ReadCheckBoxes();
    g_.bObjAppend = m_bObjAppend;
}

void CPage3::OnManualAddMode() {
    ReadCheckBoxes();
    g_.bObjManual = m_bObjManual;
}

// ---- .rct files ----

void CPage3::OnLoadObjects() {
    // Checked before the chooser opens, so no dialog appears without a picture, and checked again
    // after it closes.
    if (!CurrentPicture()) return;
    platform::FileDialogSpec spec;
    spec.filter = kRctFilter;
    const std::optional<std::string> path = platform::Ui().ChooseOpenFile(spec);
    if (!path) return;
    // The picture may have changed while the chooser was open.
    CPicture0* pic = CurrentPicture();
    if (!pic) return;
    // Nothing changes unless the whole file is sound.
    const platform::Status st = LoadObjectListFile(*path, *pic);
    if (!st.message.empty()) platform::Warn(st.message);  // the refusal, or what was mended
    // A failed status returns here, after any message has been shown, without touching the count
    // or the view.
    if (!st) return;
    ShowCount(QStringLiteral("Qrect: %1"), *pic);
    Redraw();
}

void CPage3::OnSaveObjects() {
    if (!CurrentPicture()) return;
    platform::FileDialogSpec spec;
    spec.filter = kRctFilter;
    spec.overwritePrompt = true;
    const std::optional<std::string> chosen = platform::Ui().ChooseSaveFile(spec);
    if (!chosen) return;
    CPicture0* pic = CurrentPicture();
    if (!pic) return;
    // The extension rule is applied to the chosen name before writing, so the written name may
    // differ from what the chooser returned.
    const std::string path = RctSavePath(*chosen);
    // The file holds every object unmarked; the operator's marks in memory stay.
    const std::span<const CObjRect> list = ObjectList(*pic);
    std::vector<CObjRect> records(list.begin(), list.end());
    for (CObjRect& r : records) r.bMarked = 0;
    const platform::Status st = WriteRctFile(path, records);
    // A failed write shows the path and the writer's message with the error icon. Nothing in
    // memory changes either way.
    if (!st) {
        platform::Warn(platform::msg::CannotWriteObjectFile(platform::msg::Path(path), st.message),
                       platform::MsgIcon::Error);
    }
}
