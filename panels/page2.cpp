/*
 * Lists the picture files of a chosen folder and acts on them through the shared state g_ and the
 * document: loading the marked files or one double-clicked file as pictures, building a frame list
 * for playback, writing an AVI from that list, making a blank picture and running the
 * multi-resolution segmentation. OnLoadFolder fills names_ and folder_, which every later loading,
 * listing and path step reads, so it has to run before any of them. Starting a frame list, loading
 * files or choosing a new folder first releases the AVI file and stops a run, keeping the AVI
 * writing tied to the list it was armed for. OnCreateAvi needs frames stored by a frame list
 * (g_.nFrames above zero) and takes its picture size from the current picture or from the list's
 * first frame.
 */
#include "panels/page2.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "panels/dialog_fields.h"
#include "picture/avi_close.h"
#include "picture/fig_flatten.h"
#include "picture/folder_pictures.h"
#include "picture/frame_list.h"
#include "picture/global_state.h"
#include "picture/picture_files.h"
#include "picture/varneldoc.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/ui_services.h"
#include "processing/multi_resolution_log.h"
#include "video/davi_dialog.h"
#include "video/file/avi_writing.h"
#include "video/file/frame_sequence.h"

namespace {

// At most this many failed names are spelled out in one message.
constexpr std::size_t kNamesInMessage = 10;

// Everything before the last slash; "." for a bare name and "/" for a file at the root. Example:
// "/data/a.bmp" gives "/data", "/a.bmp" gives "/".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

CPage2::CPage2(CGlobalState& g, CVarnelDoc& doc, platform::CommandRouter& router, Shell shell,
               QWidget* parent)
    : QWidget(parent), g_(g), doc_(doc), router_(router), shell_(std::move(shell)) {
    setObjectName(QStringLiteral("CPage2"));
    // The controls are built first because OnInitDialog writes into them.
    BuildControls();
    OnInitDialog();
}

// ---- controls ----

void CPage2::BuildControls() {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(6);

    // Each button's object name is its id, which is how Button and ControlById find it later.
    auto button = [this](int id, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::number(id));
        return b;
    };

    auto* top = new QHBoxLayout;
    QPushButton* load = button(kCtlLoadFolder, "Загрузка");
    info_ = new QLabel(QStringLiteral("Info1"), this);
    info_->setObjectName(QString::number(kCtlInfo));
    info_->setFrameShape(QFrame::StyledPanel);
    info_->setFrameShadow(QFrame::Sunken);
    info_->setMinimumHeight(20);
    top->addWidget(load);
    top->addWidget(info_, 1);
    page->addLayout(top);
    connect(load, &QPushButton::clicked, this, [this] { OnLoadFolder(); });

    page->addWidget(new QLabel(QStringLiteral("Список"), this));
    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(kCtlList));
    // Several rows can be marked at once; MarkedRows reads them for loading and playing.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Every row has the same height: the view does not measure thousands of names.
    list_->setUniformItemSizes(true);
    page->addWidget(list_, 1);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OnDblClkFileList(); });

    auto* marked = new QHBoxLayout;
    QPushButton* loadMarked = button(kCtlLoadMarked, "Отмеченные");
    auto* add = new QCheckBox(QStringLiteral("Добавить"), this);
    add->setObjectName(QString::number(kCtlAdd));
    marked->addWidget(loadMarked);
    marked->addWidget(add);
    marked->addStretch(1);
    page->addLayout(marked);
    connect(loadMarked, &QPushButton::clicked, this, [this] { OnLoadMarkedFiles(); });

    auto* video = new QGroupBox(QStringLiteral("Режим видео"), this);
    auto* grid = new QGridLayout(video);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    QPushButton* playMarked = button(kCtlPlayMarked, "Отмеченные");
    QPushButton* playAll = button(kCtlPlayAll, "Все файлы");
    QPushButton* copyFigures = button(kCtlCopyFigures, "Copy Fig");
    QPushButton* createAvi = button(kCtlCreateAvi, "Создание *.avi ");
    grid->addWidget(playMarked, 0, 0);
    grid->addWidget(playAll, 0, 1);
    grid->addWidget(copyFigures, 1, 0);
    grid->addWidget(createAvi, 1, 1);
    page->addWidget(video);
    connect(playMarked, &QPushButton::clicked, this, [this] { OnPlayMarkedFiles(); });
    connect(playAll, &QPushButton::clicked, this, [this] { OnPlayAllFiles(); });
    connect(copyFigures, &QPushButton::clicked, this, [this] { OnCopyFigures(); });
    connect(createAvi, &QPushButton::clicked, this, [this] { OnCreateAvi(); });

    auto* blank = new QHBoxLayout;
    auto* bits8 = new QRadioButton(QStringLiteral("8 бит"), this);
    bits8->setObjectName(QString::number(kCtl8Bits));
    auto* bits24 = new QRadioButton(QStringLiteral("24 бит"), this);
    bits24->setObjectName(QString::number(kCtl24Bits));
    blank->addWidget(bits8);
    blank->addWidget(bits24);
    // The width and height edits are named by their ids, which ReadInt and ShowMembers use to find
    // them.
    for (const auto& [id, text] : {std::pair{kCtlWidth, "w"}, std::pair{kCtlHeight, "h"}}) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(id));
        edit->setMaximumWidth(56);
        label->setBuddy(edit);
        blank->addWidget(label);
        blank->addWidget(edit);
    }
    QPushButton* newPicture = button(kCtlNewPicture, "New Pic");
    blank->addWidget(newPicture);
    page->addLayout(blank);
    connect(newPicture, &QPushButton::clicked, this, [this] { OnNewPicture(); });

    // Present but never shown.
    auto* hidden = new QHBoxLayout;
    QPushButton* multi = button(kCtlMultiResolution, "MultyResol");
    auto* kkLabel = new QLabel(QStringLiteral("kk"), this);
    auto* kk = new QLineEdit(this);
    kk->setObjectName(QString::number(kCtlLevels));
    hidden->addWidget(multi);
    hidden->addWidget(kkLabel);
    hidden->addWidget(kk);
    page->addLayout(hidden);
    multi->hide();
    kkLabel->hide();
    kk->hide();
    connect(multi, &QPushButton::clicked, this, [this] { OnMultiResolution(); });
}

// Each accessor finds a child control by the object name set in BuildControls.
QLineEdit* CPage2::Edit(int id) const {
    return ControlById<QLineEdit>(*this, id);
}

QPushButton* CPage2::Button(int id) const {
    return ControlById<QPushButton>(*this, id);
}

QCheckBox* CPage2::CheckBox(int id) const {
    return ControlById<QCheckBox>(*this, id);
}

QRadioButton* CPage2::Radio(int id) const {
    return ControlById<QRadioButton>(*this, id);
}

// ---- data exchange ----

bool CPage2::OnInitDialog() {
    // Start values: a 1024 by 800 picture with m_nBits 0, the 8-bit choice.
    m_nWidth = 1024;
    m_nHeight = 800;
    m_nBits = 0;
    ShowMembers();
    return true;
}

void CPage2::ShowMembers() {
    info_->setText(m_strInfo);
    // m_nBits 0 checks the 8-bit button and 1 the 24-bit one; any other value leaves both
    // unchecked.
    Radio(kCtl8Bits)->setChecked(m_nBits == 0);
    Radio(kCtl24Bits)->setChecked(m_nBits == 1);
    Edit(kCtlWidth)->setText(QString::number(m_nWidth));
    Edit(kCtlHeight)->setText(QString::number(m_nHeight));
    CheckBox(kCtlAdd)->setChecked(m_bAdd != 0);
    Edit(kCtlLevels)->setText(QString::number(m_nLevels));
}

// On text that is not an integer, warns, focuses and selects the edit and returns false so the
// caller stops.
bool CPage2::ReadInt(int id, std::int32_t& member) {
    QLineEdit* edit = Edit(id);
    if (ParseDialogInt(edit->text(), member)) return true;
    platform::Warn(platform::msg::kEnterInteger);
    edit->setFocus();
    edit->selectAll();
    return false;
}

void CPage2::ReadChoices() {
    // Gives -1 when neither radio is checked; OnNewPicture then uses 8 bits, since only 1 picks
    // 24.
    m_nBits = Radio(kCtl24Bits)->isChecked() ? 1 : (Radio(kCtl8Bits)->isChecked() ? 0 : -1);
    m_bAdd = CheckBox(kCtlAdd)->isChecked() ? 1 : 0;
    // currentRow is -1 when no row is current, which OnDblClkFileList rejects.
    m_nListIndex = list_->currentRow();
}

// ---- helpers ----

std::vector<int> CPage2::MarkedRows() const {
    std::vector<int> rows;
    // Rows at or past names_.size() are dropped, and sorting puts names in list order whatever
    // order they were marked in.
    for (const QModelIndex& index : list_->selectionModel()->selectedRows())
        if (index.row() < static_cast<int>(names_.size())) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<std::string> CPage2::MarkedNames() const {
    std::vector<std::string> names;
    for (const int row : MarkedRows()) names.push_back(names_[static_cast<std::size_t>(row)]);
    return names;
}

std::string CPage2::PathOf(const std::string& name) const {
    // Avoids a double slash when the folder is the root.
    return folder_ == "/" ? "/" + name : folder_ + "/" + name;
}

void CPage2::ResetModesAndRefreshPages() {
    // Shell callbacks may be empty; an empty one is skipped.
    if (shell_.resetModesAndRefreshPages) shell_.resetModesAndRefreshPages();
}

void CPage2::StopRun() {
    // Clears the run flag and unchecks the play command; a run already stopped is left alone.
    if (g_.bFramesRunning == 0) return;
    g_.bFramesRunning = 0;
    router_.SetChecked(platform::kCmdPlayFrames, false);
}

void CPage2::ReleaseAviFile() {
    // Writing is armed only while its file is open: a released file ends the run.
    if (g_.bAviFromFrames != 0 && g_.bFrameList == 0) StopRun();
    CloseAviFile(g_);
    g_.bAviFromFrames = 0;
}

void CPage2::ClearPictures() {
    if (shell_.clearPictures) shell_.clearPictures();
}

void CPage2::Redraw() {
    router_.Send(platform::kCmdRedraw);
}

// ---- the folder ----

void CPage2::OnLoadFolder() {
    platform::FileDialogSpec spec;
    spec.filter = kFolderFilter;
    spec.initialPath = folder_;
    spec.overwritePrompt = false;
    const std::optional<std::string> chosen = platform::Ui().ChooseOpenFile(spec);
    // Cancelling the dialog leaves the list, folder and frame state as they were.
    if (!chosen) return;
    list_->clear();
    names_.clear();
    // Only the chosen file's folder is kept; the file just points at it.
    folder_ = FolderOf(*chosen);
    // A frame list names files of the folder listed before: it goes with that listing.
    ReleaseAviFile();
    StopRun();
    g_.bFrameList = 0;
    g_.nFrames = 0;
    g_.nCurFrame = 0;
    // The folder goes into the fixed field only when FitsCp1251Field accepts it for the field's
    // size; otherwise the field is left empty.
    if (FitsCp1251Field(folder_, sizeof g_.szFramesDir))
        platform::SetFixedUtf8(g_.szFramesDir, folder_);
    else
        g_.szFramesDir[0] = 0;

    platform::Status listed;
    // Whatever names are returned fill the list even when the status reports a failure, which is
    // warned after the count is shown.
    names_ = ListFolderPictures(folder_, listed);
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(names_.size()));
    for (const std::string& name : names_) rows.push_back(QString::fromStdString(name));
    list_->addItems(rows);
    m_strInfo = QStringLiteral("N: %1").arg(names_.size());
    info_->setText(m_strInfo);
    if (!listed)
        platform::Warn(
            platform::msg::CannotReadFolder(platform::msg::Path(folder_), listed.message));
}

// ---- loading marked files ----

void CPage2::OnLoadMarkedFiles() {
    ReadChoices();
    const std::vector<std::string> names = MarkedNames();
    // With no file to load the pictures and the work on them stay as they are.
    if (names.empty()) return;
    ReleaseAviFile();
    ResetModesAndRefreshPages();
    // Unless Add is checked, the old pictures go before the new ones load.
    if (m_bAdd == 0) ClearPictures();
    std::vector<std::string> failed;
    {
        const platform::WaitCursor wait;
        for (const std::string& name : names) {
            const platform::Status st = LoadFrameFile(doc_, PathOf(name), name);
            // A failed file is noted with its status text and the remaining files still load.
            if (!st.Usable()) failed.push_back(name + ": " + platform::CodecStatusText(st));
        }
    }
    // Every picture is shown again, including old ones kept by Add.
    for (std::int32_t i = 0; i < g_.nPictures; ++i) g_.pPictures[i].bHidden = 0;
    doc_.RefillPictureTable();
    Redraw();
    if (failed.empty()) return;
    // Example: 13 failures list the first 10 names and then "...".
    std::string text = platform::msg::FilesNotLoaded(static_cast<std::int64_t>(failed.size()));
    for (std::size_t k = 0; k < failed.size() && k < kNamesInMessage; ++k) text += "\n" + failed[k];
    if (failed.size() > kNamesInMessage) text += "\n...";
    platform::Warn(text);
}

void CPage2::OnDblClkFileList() {
    ReadChoices();
    // A double click with no valid current row does nothing.
    if (m_nListIndex < 0 || m_nListIndex >= static_cast<std::int32_t>(names_.size())) return;
    ResetModesAndRefreshPages();
    const std::string& name = names_[static_cast<std::size_t>(m_nListIndex)];
    const std::int32_t before = g_.nPictures;
    const platform::Status st = LoadFrameFile(doc_, PathOf(name), name);
    // Success needs exactly one added picture; anything else counts as failure even with a usable
    // status.
    if (!st.Usable() || g_.nPictures != before + 1) {
        // The pictures stay as they were.
        platform::Warn(platform::msg::CannotLoadFile(platform::msg::Path(PathOf(name)),
                                                     platform::CodecStatusText(st)));
        return;
    }
    // The new picture is the last: the others go.
    for (std::int32_t k = 0; k < before; ++k) doc_.DeletePicture(0);
    g_.bTransparency = 0;
    g_.nCurPicture = 0;
    g_.pPictures[0].bHidden = 0;
    doc_.RefillPictureTable();
    if (doc_.GetShell().refillFigureTable) doc_.GetShell().refillFigureTable();
    Redraw();
}

// ---- the frame list ----

void CPage2::StartFrameList(const std::vector<std::string>& names) {
    // No file, no frame list: the pictures, a list built before and its run stay as they are.
    if (names.empty()) return;
    ReleaseAviFile();
    ResetModesAndRefreshPages();
    ClearPictures();
    // The list counts as present only once at least one frame is stored below.
    g_.bFrameList = 0;
    const FrameListOutcome outcome = FillFrameList(g_, folder_, names);
    const std::string shortfall = FrameListShortfallText(outcome);
    // With no frame stored any run stops and the list stays off, with the shortfall warned if
    // there is one.
    if (outcome.stored == 0) {
        StopRun();
        if (!shortfall.empty()) platform::Warn(shortfall);
        return;
    }
    g_.nCurFrame = 0;
    g_.bFrameList = 1;
    // A new list starts with AVI writing not armed.
    g_.bAviFromFrames = 0;
    if (!shortfall.empty()) platform::Warn(shortfall);
}

void CPage2::OnPlayMarkedFiles() {
    StartFrameList(MarkedNames());
}

void CPage2::OnPlayAllFiles() {
    StartFrameList(names_);
}

void CPage2::OnCopyFigures() {
    // Needs a current picture that has figures; a false result from FlattenFigures is reported as
    // lack of memory.
    if (g_.nPictures <= 0 || !g_.pPictures) return;
    if (g_.nCurPicture < 0 || g_.nCurPicture >= g_.nPictures) return;
    const CPicture0& pic = g_.pPictures[g_.nCurPicture];
    if (pic.figs.empty()) return;
    if (!FlattenFigures(g_, pic)) platform::Warn(platform::msg::kNoMemory);
}

// ---- the AVI file ----

CPicture0* CPage2::PictureForAvi() {
    // A valid current picture gives the AVI its size.
    if (g_.nPictures > 0 && g_.pPictures && g_.nCurPicture >= 0 && g_.nCurPicture < g_.nPictures)
        return &g_.pPictures[g_.nCurPicture];
    // No picture to take the size from: the list's first frame gives it.
    const std::string name = platform::FixedUtf8(g_.szFrameNames[0]);
    const std::string path = FramePath(g_, 0);
    const platform::Status st = LoadFrameFile(doc_, path, name);
    // The load must leave exactly one picture, which then becomes current.
    if (!st.Usable() || g_.nPictures != 1) {
        platform::Warn(platform::msg::CannotLoadFirstFrame(platform::msg::Path(path),
                                                           platform::CodecStatusText(st)));
        return nullptr;
    }
    g_.nCurPicture = 0;
    g_.pPictures[0].bHidden = 0;
    doc_.RefillPictureTable();
    Redraw();
    return &g_.pPictures[0];
}

void CPage2::OnCreateAvi() {
    // The frame-list, run and AVI state are cleared first, so each creation starts stopped with no
    // open file; g_.nFrames is kept because the check below needs it.
    g_.bAviFromFrames = 0;
    g_.bFrameList = 0;
    g_.nCurFrame = 0;
    StopRun();
    ReleaseAviFile();
    if (g_.nFrames <= 0) {
        platform::Warn(platform::msg::kFrameListEmpty);
        return;
    }
    const CPicture0* pic = PictureForAvi();
    if (!pic) return;
    CDavi dlg(g_, this);
    // Cancelling the dialog leaves no file begun and nothing armed.
    if (dlg.DoModal() != QDialog::Accepted) return;
    // The picture may have gone while the dialog was open.
    pic =
        g_.nPictures > 0 ? &g_.pPictures[std::clamp(g_.nCurPicture, 0, g_.nPictures - 1)] : nullptr;
    if (!pic) return;
    BeginAviFile(g_, *pic);
    // Armed only once the writer holds its file.
    if (g_.pAviFile && g_.hrAvi == 0) g_.bAviFromFrames = 1;
}

// ---- new pictures and the segmentation ----

void CPage2::OnNewPicture() {
    ReadChoices();
    if (!ReadInt(kCtlWidth, m_nWidth) || !ReadInt(kCtlHeight, m_nHeight)) return;
    // Any m_nBits other than 1, -1 included, gives 8 bits.
    const std::int32_t bits = m_nBits == 1 ? 24 : 8;
    if (m_nWidth < 1 || m_nWidth > kMaxPictureSide || m_nHeight < 1 ||
        m_nHeight > kMaxPictureSide) {
        platform::Warn(platform::msg::NewPictureSides(kMaxPictureSide));
        // Focus goes to the width edit when width is out of range, otherwise to height.
        Edit(m_nWidth < 1 || m_nWidth > kMaxPictureSide ? kCtlWidth : kCtlHeight)->setFocus();
        return;
    }
    if (!PictureSizeAllowed(bits, m_nWidth, m_nHeight)) {
        platform::Warn(
            platform::msg::NewPictureTooLarge(m_nWidth, m_nHeight, kMaxPictureBytes >> 20));
        return;
    }
    if (!doc_.AddNewPicture(bits, m_nWidth, m_nHeight)) platform::Warn(platform::msg::kNoMemory);
}

void CPage2::OnMultiResolution() {
    ReadChoices();
    if (!ReadInt(kCtlLevels, m_nLevels)) return;
    // Runs only with exactly two pictures, passing pictures 0 and 1 to MultiResolutionLog.
    if (g_.nPictures != 2 || !g_.pPictures) return;
    LogSegmentation result = LogSegmentation::kDone;
    {
        const platform::WaitCursor wait;
        result = MultiResolutionLog(g_, g_.pPictures[0], g_.pPictures[1], m_nLevels);
    }
    // Only kNotGrey and kNoMemory get a message; any other result that is not kDone returns
    // without one.
    if (result == LogSegmentation::kNotGrey) platform::Warn(platform::msg::kLogNeedsGrey);
    if (result == LogSegmentation::kNoMemory) platform::Warn(platform::msg::kNoMemory);
    if (result != LogSegmentation::kDone) return;
    doc_.RefillPictureTable();
    Redraw();
}
