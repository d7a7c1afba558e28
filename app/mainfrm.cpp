/*
 * Builds the main window around the picture view and the controls around it: a four-pane status
 * bar, the main, play and view toolbars, a right-hand side panel with two tab sets, the menus, and
 * a bottom frame slider for video files. Toolbar buttons, menu items and the extra shortcuts are
 * bound through BindButton. For radio groups and toggles, BindButton also keeps the router's
 * checked state. The three floating windows are made on first use by factories set in the
 * constructor. The FrameWindows methods reach those windows by casting whichever window exists and
 * do nothing when none does.
 */
#include "app/mainfrm.h"

#include <QAction>
#include <QDir>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <map>

#include "app/extended_bar.h"
#include "app/frame_host.h"
#include "app/recent_files.h"
#include "app/scroll_request.h"
#include "app/side_panel.h"
#include "app/varnelview.h"
#include "app/window_fit.h"
#include "panels/page1.h"
#include "panels/page1a.h"
#include "panels/page2.h"
#include "panels/page3.h"
#include "panels/page3b.h"
#include "panels/page4.h"
#include "panels/page5.h"
#include "panels/param1.h"
#include "picture/codec_load.h"
#include "picture/global_state.h"
#include "picture/varneldoc.h"
#include "platform/c_number.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/qt/qt_command_bridge.h"
#include "video/camera_window.h"
#include "video/file/video_engine.h"
#include "video/video_file_window.h"

namespace {

// The icon size used by all three toolbars.
constexpr QSize kToolbarIconSize(18, 18);
// The window caption; SetDocumentTitle puts it after the document title with a dash between.
const char* const kAppTitle = "Варнел";

// Status-bar prompts of the commands that have a toolbar button, for their menu items too.
const std::map<int, QString>& Prompts() {
    // Built once, on the first call, from the three toolbar tables. Entries with id 0 or below are
    // skipped, and a button without a prompt falls back to its tip. An id found in more than one
    // table keeps the text from the last table, the view bar.
    static const std::map<int, QString> prompts = [] {
        std::map<int, QString> m;
        for (auto table : {MainBarButtons(), PlayBarButtons(), ViewBarButtons()})
            for (const ToolButton& b : table)
                if (b.id > 0) m[b.id] = QString::fromUtf8(b.prompt ? b.prompt : b.tip);
        return m;
    }();
    return prompts;
}

}  // namespace

// Loads the start-up state first, because the builders below read the state block.
CMainFrame::CMainFrame(FrameHost& app) : app_(app) {
    // The program folder is the directory current at start-up.
    startup_ = LoadStartupState(G(), QDir::currentPath().toStdString());
    // Runs after LoadStartupState, so it sees the state block as loaded at start-up.
    BindCodecLibrary(G());
    // The image-functions window is made only on first use. Its statistics page exports pictures
    // through the view's SavePictureWithDrawing.
    imageFunctions_.SetFactory([this](QWidget* parent) {
        auto* w = new CParam1(G(), app_.Doc(), app_.Router(), parent);
        w->Page3b()->SetPictureExport([this](CGlobalState& g, const std::string& path) {
            return view_->SavePictureWithDrawing(g, path);
        });
        return w;
    });
    // The camera and video-player windows are likewise made on first use and share the same state
    // block.
    camera_.SetFactory([this](QWidget* parent) { return new CVideo(G(), parent); });
    videoPlayer_.SetFactory([this](QWidget* parent) { return new CVideoFile(G(), parent); });

    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(QString::fromUtf8(kAppTitle));
    setWindowIcon(QIcon(QStringLiteral(":/icons/varnel.svg")));
    setDockOptions(QMainWindow::AnimatedDocks);

    view_ = new CVarnelView(G(), app_.Doc(), app_.Router(), this);
    setCentralWidget(view_);

    // The main bar is built before the side panel: the panel's first page reads P1 and P2 through
    // ParamEdit, which needs mainBar_.
    BuildStatusBar();
    BuildMainBar();
    BuildPlayBar();
    BuildViewBar();
    BuildSidePanel();
    BuildMenus();
    BuildFrameSlider();
    RegisterCommands();
    // Sets draw mode 1 and marks the start-pressed buttons as checked. It runs after every bar and
    // menu has been bound.
    PressAtStart();
    // Keys go to the view at start, not to a toolbar edit.
    view_->setFocusPolicy(Qt::StrongFocus);
    view_->setFocus();
}

// Removes the frame's route first, so no command reaches this window while it is torn down. Then
// it writes the parameters back, together with the start-up state loaded in the constructor.
CMainFrame::~CMainFrame() {
    app_.Router().UnregisterRoute(platform::Route::Frame);
    SaveParamsAtExit(G(), startup_);
}

// Every page and window gets this one block, which the host owns.
CGlobalState& CMainFrame::G() {
    return app_.State();
}

// Gives the document its callbacks into this window. With false, refillFigureTable refills only
// the figure table, never the picture table. The parameters go only into the pages 3 and 5 that
// exist.
void CMainFrame::ConnectDocument() {
    CVarnelDoc::Shell shell;
    shell.router = &app_.Router();
    shell.refillPictureTable = [this] { RefillVisibleTables(true); };
    shell.refillFigureTable = [this] { RefillVisibleTables(false); };
    shell.beforePictureLoad = [this] { ResetModesAndRefreshPages(); };
    shell.clearRubberBand = [this] { view_->ClearRubberBand(); };
    shell.paramsToDialogs = [this] {
        if (page3_) page3_->ParamsToDialog(G());
        if (page5_) page5_->ParamsToDialog(G());
    };
    app_.Doc().SetShell(std::move(shell));
}

// Shown only while the rectangles page is visible; a count of 12 shows "Qrect: 12 ".
void CMainFrame::ShowObjectCount(int count) {
    if (page3_ && page3_->isVisible())
        page3_->SetInfoLine(QString::fromStdString(platform::FormatC("Qrect: %d ", count)));
}

// The caption is the document title, " - ", then the program title. It is set only when it
// differs, so an unchanged title does not reset it.
void CMainFrame::SetDocumentTitle(const QString& title) {
    const QString caption = title + QStringLiteral(" - ") + QString::fromUtf8(kAppTitle);
    if (windowTitle() != caption) setWindowTitle(caption);
}

// Gives at most the first 31 characters of P1, or an empty string when the edit does not exist.
std::string CMainFrame::Param1Text() const {
    const QLineEdit* edit = ParamEdit(platform::kCtlParam1);
    return edit ? edit->text().left(31).toStdString() : std::string();
}

void CMainFrame::PutScaleInCell() {
    if (page5_ && page5_->isVisible()) page5_->PutScaleInCell();
}

// Finds the button by an object name that holds its control number. Nothing happens when page 5 is
// hidden or has no such button.
void CMainFrame::EnablePutScaleButton(bool enabled) {
    if (!page5_ || !page5_->isVisible()) return;
    if (auto* b = page5_->findChild<QPushButton*>(QString::number(CPage5::kCtlPutScale)))
        b->setEnabled(enabled);
}

// Each table is refilled only while its page is visible. The figure table goes through the
// FrameWindows interface in windows_, not straight to page 4.
void CMainFrame::RefillVisibleTables(bool pictureTable) {
    if (pictureTable && page1a_ && page1a_->isVisible()) page1a_->FillPictureTable();
    if (page4_ && page4_->isVisible()) windows_->FillFigureTable();
}

// ---- the windows the commands drive ----

bool CMainFrame::StatisticsPageVisible() {
    // False when the image-functions window has not been made yet.
    auto* w = qobject_cast<CParam1*>(imageFunctions_.Window());
    return w && w->Page3b()->isVisible();
}

// page4_ is built in BuildSidePanel, so this works only after the constructor has run.
void CMainFrame::FillFigureTable() {
    page4_->FillFigureTable();
}

// Does nothing when the image-functions window does not exist. The camera and player methods below
// behave the same way, and their grab methods then return 0.
void CMainFrame::FillStatisticsTable() {
    if (auto* w = qobject_cast<CParam1*>(imageFunctions_.Window()))
        w->Page3b()->FillStatisticsTable(G());
}

void CMainFrame::RefreshImageFunctionPages() {
    if (auto* w = qobject_cast<CParam1*>(imageFunctions_.Window())) w->RefreshPages();
}

int CMainFrame::GrabCameraFrame() {
    auto* w = qobject_cast<CVideo*>(camera_.Window());
    return w ? w->GrabFrame(G()) : 0;
}

void CMainFrame::StopCameraRecording() {
    if (auto* w = qobject_cast<CVideo*>(camera_.Window())) w->OnStopRecording();
}

// Asks the camera window, when it exists, to finish its recording before exit.
void CMainFrame::FinishCameraRecording() {
    if (auto* w = qobject_cast<CVideo*>(camera_.Window())) w->FinishRecordingBeforeExit();
}

void CMainFrame::SetCameraStatus(const QString& text) {
    if (auto* w = qobject_cast<CVideo*>(camera_.Window())) w->SetStatus(text);
}

int CMainFrame::GrabPlayerFrame() {
    auto* w = qobject_cast<CVideoFile*>(videoPlayer_.Window());
    return w ? w->GrabFrame(G()) : 0;
}

// A negative result leaves nVideoFrame as it was. Asking for frame 40 and getting 38 stores 38.
void CMainFrame::SeekFileFrame(int frame) {
    // The frame index follows the frame the engine really delivered.
    const int got = SeekVideoFrame(G(), frame);
    if (got >= 0) G().nVideoFrame = got;
}

// Only a result of exactly 1 counts as success.
bool CMainFrame::GrabFileFrame() {
    return GrabVideoFrame(G()) == 1;
}

// ---- status bar ----

void CMainFrame::BuildStatusBar() {
    // Pane 0 stretches and shows the prompts; panes 1-3 are as wide as a run of 78 blanks.
    const QString blanks(78, QLatin1Char(' '));
    // panes_ holds exactly four labels; SetPaneText and PaneText ignore any other index.
    for (int i = 0; i < 4; ++i) {
        panes_[i] = new QLabel(this);
        panes_[i]->setObjectName(QStringLiteral("pane%1").arg(i));
        if (i == 0) {
            // Stretch 1 lets pane 0 take the leftover width on the left; the permanent panes sit
            // at the right.
            statusBar()->addWidget(panes_[i], 1);
        } else {
            // The width is the pixel advance of 78 blanks in the pane's own font, so it follows
            // that font.
            panes_[i]->setFixedWidth(panes_[i]->fontMetrics().horizontalAdvance(blanks));
            panes_[i]->setFrameShape(QFrame::StyledPanel);
            panes_[i]->setFrameShadow(QFrame::Sunken);
            statusBar()->addPermanentWidget(panes_[i]);
        }
    }
}

void CMainFrame::SetPaneText(int pane, const QString& text) {
    if (pane >= 0 && pane < 4) panes_[pane]->setText(text);
}

QString CMainFrame::PaneText(int pane) const {
    return pane >= 0 && pane < 4 ? panes_[pane]->text() : QString();
}

// ---- toolbars ----

QAction* CMainFrame::BindButton(QAction* action, int id) {
    // Radio groups and toggles change their pressed state on the click, before the command
    // runs; the handler may then set it from the state it changed.
    const RadioGroup* group = RadioGroupOf(id);
    // Checkable actions get a slot that updates the router's checked state. For a group spanning
    // ids 10 to 12, triggering 11 checks 11 and unchecks 10 and 12. A toggle flips the state the
    // router holds, whatever the action itself shows.
    if (group || IsToggleButton(id)) {
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, id, group] {
            platform::CommandRouter& router = app_.Router();
            if (group) {
                for (int k = group->first; k <= group->last; ++k) router.SetChecked(k, k == id);
            } else {
                router.SetChecked(id, !router.IsChecked(id));
            }
        });
    }
    // The command binding itself belongs to the bridge; this returns what the bridge returns for
    // the action.
    return app_.Bridge().Bind(action, id);
}

void CMainFrame::AddButtons(QToolBar* bar, std::span<const ToolButton> buttons,
                            const std::function<void()>& addSlot) {
    for (const ToolButton& b : buttons) {
        // Id 0 marks a separator, and kFieldSlot the place where the bar's slot maker runs. The
        // view bar passes a maker that does nothing.
        if (b.id == 0) {
            bar->addSeparator();
        } else if (b.id == kFieldSlot) {
            addSlot();
        } else {
            // Icons load from the ":/icons/" resources by the table's file name. The status tip
            // falls back to the tip when there is no prompt.
            auto* a = new QAction(QIcon(QStringLiteral(":/icons/") + QString::fromLatin1(b.icon)),
                                  QString::fromUtf8(b.tip), bar);
            a->setToolTip(QString::fromUtf8(b.tip));
            a->setStatusTip(QString::fromUtf8(b.prompt ? b.prompt : b.tip));
            bar->addAction(BindButton(a, b.id));
        }
    }
}

void CMainFrame::BuildMainBar() {
    mainBar_ = new CExtendedBar(QString(), platform::kBarMain, this);
    mainBar_->setIconSize(kToolbarIconSize);
    AddButtons(mainBar_, MainBarButtons(), [this] {
        // A 190-pixel slot after "Open" with P1 and P2.
        mainBar_->AddFieldSlot(190);
        // In the 190-pixel slot, P1 spans x 5 to 115 and P2 spans x 120 to 185. P1 starts as "4"
        // and P2 as "1".
        QLineEdit* p1 = mainBar_->CreateEdit(0, platform::kCtlParam1, 5, 75, QStringLiteral("4"));
        QLineEdit* p2 = mainBar_->CreateEdit(1, platform::kCtlParam2, 120, 5, QStringLiteral("1"));
        p1->setToolTip(QStringLiteral("Параметр 1"));
        p1->setStatusTip(QStringLiteral("Параметр 1"));
        p2->setToolTip(QStringLiteral("Параметр 2"));
        p2->setStatusTip(QStringLiteral("Параметр 2"));
    });
    mainBar_->setAllowedAreas(Qt::AllToolBarAreas);
    addToolBar(Qt::TopToolBarArea, mainBar_);
}

void CMainFrame::BuildPlayBar() {
    playBar_ = new CExtendedBar(QStringLiteral("Play"), platform::kBarPlay, this);
    playBar_->setIconSize(kToolbarIconSize);
    AddButtons(playBar_, PlayBarButtons(), [this] {
        playBar_->AddFieldSlot(200);
        // With insets of 3 in a 200-pixel slot, the combo is 194 wide; its drop-down list is at
        // most 300 pixels high.
        QComboBox* combo = playBar_->CreateCombo(platform::kCtlProcessingType, 3, 300);
        combo->addItem(QStringLiteral("Превышение порога  (P1)"));
        combo->addItem(QStringLiteral("Дифференцирование  (P1)"));
        combo->addItem(QStringLiteral("Серый цвет (RGB)"));
        combo->setCurrentIndex(0);
        // Done directly too, because adding the first item already made index 0 current, so
        // setCurrentIndex(0) emits no change for the combo's handler.
        combo->lineEdit()->setCursorPosition(0);
    });
    playBar_->setAllowedAreas(Qt::AllToolBarAreas);
    // The break puts the play bar on its own row below the main bar.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, playBar_);
}

void CMainFrame::BuildViewBar() {
    viewBar_ = new QToolBar(QStringLiteral("View Scene"), this);
    // Named like CExtendedBar names its bars ("toolbar" plus the number). This is a plain toolbar
    // with no field slot.
    viewBar_->setObjectName(QStringLiteral("toolbar193"));
    viewBar_->setIconSize(kToolbarIconSize);
    AddButtons(viewBar_, ViewBarButtons(), [] {});
    viewBar_->setAllowedAreas(Qt::LeftToolBarArea);
    addToolBar(Qt::LeftToolBarArea, viewBar_);
}

void CMainFrame::PressAtStart() {
    G().bDrawMode = 1;
    for (const int id : PressedAtStart()) app_.Router().SetChecked(id, true);
}

// Only P1 and P2 map to edits; other ids give null. A main bar built without its slot also gives
// null, because m_edit starts empty.
QLineEdit* CMainFrame::ParamEdit(int id) const {
    if (id == platform::kCtlParam1) return mainBar_->m_edit[0];
    if (id == platform::kCtlParam2) return mainBar_->m_edit[1];
    return nullptr;
}

// Null when the play bar was built without its slot.
QComboBox* CMainFrame::ProcessingTypeCombo() const {
    return playBar_->m_combo;
}

// ---- side panel ----

void CMainFrame::BuildSidePanel() {
    dialogBar_ = new QDockWidget(QStringLiteral("Bar"), this);
    dialogBar_->setObjectName(QStringLiteral("dialogbar130"));
    dialogBar_->setAllowedAreas(Qt::RightDockWidgetArea);
    // The panel stays docked on the right and cannot be closed, moved or floated.
    dialogBar_->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dialogBar_->setTitleBarWidget(new QWidget(dialogBar_));  // docked bars show no caption
    panel_ = new SidePanel(dialogBar_);
    dialogBar_->setWidget(panel_);
    addDockWidget(Qt::RightDockWidgetArea, dialogBar_);

    QTabWidget* tab1 = panel_->Tab1();
    // Page 1 reads P1 and P2 through this function, capped at 31 characters like Param1Text.
    page1_ = new CPage1(G(), app_.Router(), [this](int id) {
        const QLineEdit* edit = ParamEdit(id);
        return edit ? edit->text().left(31).toStdString() : std::string();
    });
    CPage2::Shell listShell;
    listShell.resetModesAndRefreshPages = [this] { ResetModesAndRefreshPages(); };
    // page1a_ is created further down; this lambda reads it only when it is called.
    listShell.clearPictures = [this] { page1a_->ClearPictures(); };
    page2_ = new CPage2(G(), app_.Doc(), app_.Router(), std::move(listShell));
    page3_ = new CPage3(G(), app_.Router());
    page4_ = new CPage4(G(), app_.Doc(), app_.Router());
    page5_ = new CPage5(G(), app_.Doc(), app_.Router());
    // The tab order gives the indices that SelectTab takes for this tab set: 0 to 4.
    tab1->addTab(page1_, QStringLiteral("Обработка "));
    tab1->addTab(page2_, QStringLiteral("Список"));
    tab1->addTab(page3_, QStringLiteral("Прямоуг."));
    tab1->addTab(page4_, QStringLiteral("Рисов. + Печать"));
    tab1->addTab(page5_, QStringLiteral("Калибр."));
    tab1->setCurrentIndex(0);

    page1a_ = new CPage1a(G(), app_.Doc(), app_.Router());
    CPage1a::Shell tableShell;
    tableShell.resetModesAndRefreshPages = [this] { ResetModesAndRefreshPages(); };
    tableShell.refillFigureTable = [this] { RefillVisibleTables(false); };
    page1a_->SetShell(std::move(tableShell));
    panel_->Tab2()->addTab(page1a_, QStringLiteral("Таблица изображений"));

    // The panel's vertical scroll bar reports its requests to OnVScroll.
    ConnectScrollRequests(panel_->ScrollBar(),
                          [this](int code, int thumb) { return OnVScroll(code, thumb); });
}

QTabWidget* CMainFrame::TabControl(int id) const {
    if (id == platform::kCtlTab1) return panel_->Tab1();
    if (id == platform::kCtlTab2) return panel_->Tab2();
    return nullptr;
}

void CMainFrame::SelectTab(int control, int index) {
    // An index out of range is ignored; index 5 on the five-page tab set does nothing.
    if (QTabWidget* tab = TabControl(control); tab && index >= 0 && index < tab->count())
        tab->setCurrentIndex(index);
}

// ---- the frame's own horizontal scroll bar: the video frame slider ----

void CMainFrame::BuildFrameSlider() {
    // Arrows move one frame and the page area moves 10; requests go to OnHScroll.
    frameSlider_ = new QScrollBar(Qt::Horizontal, this);
    frameSlider_->setObjectName(QStringLiteral("frameSlider"));
    frameSlider_->setSingleStep(1);
    frameSlider_->setPageStep(10);
    frameSlider_->setToolTip(QStringLiteral("Кадр видео файла"));
    ConnectScrollRequests(frameSlider_,
                          [this](int code, int thumb) { return OnHScroll(code, thumb); });
    // No file yet: the bar is hidden and the counter's pane stays empty.
    SetFrameSliderBounds(0);
}

void CMainFrame::SetFrameSliderRange(int frames) {
    SetFrameSliderBounds(frames);
    // The counter is the new file's from its opening, not the last file's until the first step.
    ShowFrameCounter(G());
}

void CMainFrame::SetFrameSliderBounds(int frames) {
    // Like the desktop's window scroll bars, an empty range hides the bar.
    const int last = frames > 0 ? frames - 1 : 0;
    // A new range is a new file, which opens on its frame 0: the thumb follows (quietly, the
    // frame is already shown).
    const QSignalBlocker block(frameSlider_);
    frameSlider_->setRange(0, last);
    frameSlider_->setValue(0);
    frameSlider_->setVisible(last > 0);
    // The bar's height changes when it is shown or hidden, so the bottom strip is reserved again.
    PlaceFrameSlider();
}

void CMainFrame::PlaceFrameSlider() {
    // isVisibleTo also holds before the window is first shown, which a plain visibility test would
    // not. The bottom contents margin keeps the central widget and docks out of the strip, and the
    // slider is placed in that strip by hand across the full width.
    const int h = frameSlider_->isVisibleTo(this) ? frameSlider_->sizeHint().height() : 0;
    setContentsMargins(0, 0, 0, h);
    frameSlider_->setGeometry(0, height() - h, width(), h);
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The slider is not in any layout, so it must follow every window resize.
    PlaceFrameSlider();
}

// ---- the start place ----

void CMainFrame::PlaceAtStart() {
    // The old placement is destroyed before the new one is made, so two never exist at once.
    startPlace_.reset();
    startPlace_ = std::make_unique<StartPlacement>(*this, QPoint(0, 0), QSize(1280, 1024));
}

// ---- menus ----

QMenu* CMainFrame::Menu(const QString& title) const {
    // Matches the title exactly, including any '&'; null when no top-level menu has that title.
    for (QAction* a : menuBar()->actions())
        if (a->menu() && a->text() == title) return a->menu();
    return nullptr;
}

void CMainFrame::BuildMenus() {
    // Each item gets the prompt of a toolbar button with the same id, or its own text when there
    // is none. It is bound like a button, so radio groups and toggles work from the menu as well.
    auto add = [this](QMenu* menu, const QString& text, int id, QList<QKeySequence> keys = {}) {
        QAction* a = menu->addAction(text);
        if (!keys.isEmpty()) a->setShortcuts(keys);
        const auto prompt = Prompts().find(id);
        a->setStatusTip(prompt != Prompts().end() ? prompt->second : text);
        return BindButton(a, id);
    };
    using QKS = QKeySequence;

    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    add(file, QStringLiteral("Открыть..."), platform::kCmdFileOpen, {QKS(Qt::CTRL | Qt::Key_O)});
    add(file, QStringLiteral("Открыть *.avi файл ..."), platform::kCmdOpenAvi);
    add(file, QStringLiteral("Сохранить как ..."), platform::kCmdFileSave,
        {QKS(Qt::CTRL | Qt::Key_S)});
    add(file, QStringLiteral("Сохранить с рисунком ..."), platform::kCmdSaveWithDrawing);
    add(file, QStringLiteral("Открыть *.idfx ..."), platform::kCmdOpenIdfx);
    add(file, QStringLiteral("Сохранить *.idfx ..."), platform::kCmdSaveIdfx);
    file->addSeparator();
    add(file, QStringLiteral("Открыть файл параметров ..."), platform::kCmdOpenParams);
    add(file, QStringLiteral("Сохранить файл параметров ..."), platform::kCmdSaveParams);
    file->addSeparator();
    add(file, QStringLiteral("Печать..."), platform::kCmdFilePrint, {QKS(Qt::CTRL | Qt::Key_P)});
    add(file, QStringLiteral("Предварительный просмотр"), platform::kCmdFilePrintPreview);
    add(file, QStringLiteral("Параметры печати..."), platform::kCmdFilePrintSetup);
    file->addSeparator();
    recentMenu_ = file->addMenu(QStringLiteral("Recent File"));
    file->addSeparator();
    // Exit has no toolbar prompt, so its status tip is set here.
    add(file, QStringLiteral("E&xit"), platform::kCmdAppExit)
        ->setStatusTip(QStringLiteral("Завершение работы программы"));

    QMenu* edit = menuBar()->addMenu(QStringLiteral("Редактирование"));
    add(edit, QStringLiteral("Копировать"), platform::kCmdEditCopy,
        {QKS(Qt::CTRL | Qt::Key_C), QKS(Qt::CTRL | Qt::Key_Insert)});
    add(edit, QStringLiteral("Вставить"), platform::kCmdEditPaste,
        {QKS(Qt::CTRL | Qt::Key_V), QKS(Qt::SHIFT | Qt::Key_Insert)});

    QMenu* view = menuBar()->addMenu(QStringLiteral("Просмотр"));
    // Made checkable explicitly, because these ids are not radio or toggle buttons that BindButton
    // would mark.
    add(view, QStringLiteral("Панель инструментов"), platform::kCmdViewToolbar)->setCheckable(true);
    add(view, QStringLiteral("Панель статуса"), platform::kCmdViewStatusBar)->setCheckable(true);
    view->addSeparator();
    // The AVI player window has no button; the menu is its way in.
    add(view, QStringLiteral("Окно проигрывания видео файлов"), platform::kCmdVideoFileWindow);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Помощь"));
    add(help, QStringLiteral("О программе ..."), platform::kCmdAppAbout);
    add(help, QStringLiteral("Содержание ..."), platform::kCmdHelpContents);

    // The rest of the standard accelerators.
    const std::pair<int, QList<QKeySequence>> keys[] = {
        {platform::kCmdFileNew, {QKS(Qt::CTRL | Qt::Key_N)}},
        {platform::kCmdEditUndo, {QKS(Qt::CTRL | Qt::Key_Z), QKS(Qt::ALT | Qt::Key_Backspace)}},
        {platform::kCmdEditCut, {QKS(Qt::CTRL | Qt::Key_X), QKS(Qt::SHIFT | Qt::Key_Delete)}},
        {platform::kCmdNextPane, {QKS(Qt::Key_F6)}},
        {platform::kCmdPrevPane, {QKS(Qt::SHIFT | Qt::Key_F6)}},
    };
    for (const auto& [id, seq] : keys) {
        auto* a = new QAction(this);
        a->setShortcuts(seq);
        addAction(BindButton(a, id));
    }

    // Fills the recent menu once it exists; later changes to the list need another call.
    RefreshRecentFiles();
}

void CMainFrame::RefreshRecentFiles() {
    // Null until BuildMenus has made the submenu.
    if (!recentMenu_) return;
    // The menu is rebuilt from scratch on each call.
    recentMenu_->clear();
    const QStringList& entries = app_.Recent().Entries();
    recentMenu_->setEnabled(!entries.isEmpty());
    for (int i = 0; i < entries.size(); ++i) {
        const QString path = entries[i];
        // The third entry is labelled "&3 " followed by its path, so the key 3 picks it in the
        // open menu.
        QAction* a = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path));
        a->setStatusTip(QStringLiteral("Открыть этот документ"));
        // The path is captured by value, so the action keeps working after the list changes.
        connect(a, &QAction::triggered, this, [this, path] { app_.OpenDocumentFile(path); });
    }
}

// ---- operations offered to other windows ----

void CMainFrame::SetActionsEnabled(int id, bool enabled) {
    // Reaches every action bound to the id, on toolbars, menus and shortcuts alike.
    for (QAction* a : app_.Bridge().ActionsFor(id)) a->setEnabled(enabled);
}

// The checked state lives in the router; bound actions are expected to follow it from there.
void CMainFrame::SetChecked(int id, bool checked) {
    app_.Router().SetChecked(id, checked);
}
