#include "app/varnel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageSetupDialog>

#include "app/about_dialog.h"
#include "app/cursors.h"
#include "app/engine_setup.h"
#include "app/idle_pump.h"
#include "app/idle_rules.h"
#include "app/mainfrm.h"
#include "app/qt_translations.h"
#include "app/shared_printer.h"
#include "picture/global_state.h"
#include "picture/picture_files.h"
#include "platform/codec/picture_formats.h"
#include "platform/commands.h"
#include "platform/messages.h"
#include "platform/qt/qt_command_bridge.h"
#include "platform/qt/qt_ui_services.h"
#include "platform/text.h"
#include "platform/ui_services.h"
#include "res/resources.h"
#include "video/avi_compression_dialog.h"
#include "video/file/avi_writing.h"
#include "video/file/frame_sequence.h"
#include "video/file/video_engine.h"

CVarnelApp::CVarnelApp() = default;

CVarnelApp::~CVarnelApp() {
    SetAviCompressionChooser({});
    pump_.reset();
    frame_.reset();  // writes the parameters back
    doc_.reset();
    bridge_.reset();
    if (ui_) {
        platform::SetUi(nullptr);
        ui_.reset();
    }
    if (g_pState == state_.get()) g_pState = nullptr;
    if (qtTranslator_) QCoreApplication::removeTranslator(qtTranslator_.get());
}

bool CVarnelApp::InitInstance(const QStringList& args, StartOptions options) {
    // The settings (recent files, window state) live under the program's key.
    QCoreApplication::setOrganizationName(QString::fromUtf8(kRegistryKey));
    QCoreApplication::setApplicationName(QStringLiteral("Varnel"));
    if (!qtTranslator_) qtTranslator_ = InstallQtTranslations();
    recent_.Load();
    opener_ = options.pictureOpener ? options.pictureOpener : &PictureOpener::Real();

    state_ = std::make_unique<CGlobalState>();
    g_pState = state_.get();

    state_->pszHtmlHead = res::ReportTemplate(146);
    state_->pszHtmlTableHead = res::ReportTemplate(144);
    state_->pszHtmlTail = res::ReportTemplate(145);

    if (!options.keepInstalledUi) {
        ui_ = std::make_unique<platform::QtUiServices>();
        platform::SetUi(ui_.get());
    }
    bridge_ = std::make_unique<platform::QtCommandBridge>(router_);
    doc_ = std::make_unique<CVarnelDoc>(*state_);
    InstallSnapshotLevelsStep();
    // The video-file engine exists before any window can ask for a frame.
    InitVideoEngine(*state_);
    frame_ = std::make_unique<CMainFrame>(*this);
    if (ui_) ui_->SetParent(frame_.get());
    InstallAviCompressionChooser();

    frame_->ConnectDocument();
    RegisterCommands();

    // A picture named on the command line opens like File/Open. A file that cannot be opened
    // is reported and the program starts without it.
    if (!args.isEmpty()) OpenDocumentFile(args.front());

    // Placed before it is shown: the window manager then finds the program's own place and size
    // on the window when it takes it over, and does not place it itself.
    frame_->PlaceAtStart();
    frame_->show();

    LoadCursors(*state_);

    pump_ = std::make_unique<IdlePump>(*state_, [this](long count) { return OnIdle(count); });
    pump_->Install();
    // Buttons show their state from the first frame, not from the first idle pass.
    bridge_->UpdateAll();
    return true;
}

void CVarnelApp::RegisterCommands() {
    using platform::Route;
    router_.Register(Route::App, platform::kCmdAppAbout, [this] { OnAppAbout(); });
    router_.Register(Route::App, platform::kCmdHelpContents, [this] { OnHelpContents(); });
    router_.Register(Route::App, platform::kCmdFileOpen, [this] { OnFileOpen(); });
    // A new document in this single-document program keeps the loaded pictures.
    router_.Register(Route::App, platform::kCmdFileNew, [] {});
    router_.Register(Route::App, platform::kCmdFilePrintSetup, [this] {
        QPageSetupDialog dlg(&SharedPrinter(), frame_.get());
        dlg.exec();
    });
    router_.Register(Route::Frame, platform::kCmdAppExit, [this] { frame_->close(); });
    RegisterPictureFileCommands(router_, *doc_);
    SequenceShell sequence;
    sequence.router = &router_;
    sequence.readToolbarParams = [this](CGlobalState& g) { frame_->ReadToolbarParams(g); };
    sequence.setPaneText = [this](int pane, const std::string& text) {
        frame_->SetPaneText(pane, QString::fromStdString(text));
    };
    sequence.setFrameSliderRange = [this](std::int32_t frames) {
        frame_->SetFrameSliderRange(frames);
    };
    RegisterSequenceCommands(router_, *doc_, std::move(sequence));
    router_.Register(
        Route::Document, platform::kCmdAddFigure, [this] { doc_->OnAddFigure(); },
        [this](platform::CommandState& s) { s.enabled = doc_->CanAddFigure(); });
}

bool CVarnelApp::OnIdle(long /*count*/) {
    const IdleStep step = ChooseIdleCommand(*state_);
    if (step.command == 0) {
        // The framework's own idle work: menus and buttons show their state.
        if (bridge_) bridge_->UpdateAll();
        return false;
    }
    router_.Send(step.command);
    return true;
}

void CVarnelApp::InstallAviCompressionChooser() {
    SetAviCompressionChooser([this](std::int32_t width, std::int32_t height) {
        return ChooseAviCompression(width, height, frame_.get());
    });
}

void CVarnelApp::OnAppAbout() {
    CAboutDlg dlg(frame_.get());
    dlg.exec();
}

void CVarnelApp::OnHelpContents() {
    const std::string path =
        std::string(platform::FixedView(state_->szProgramDir)) + "/Varnel.html";
    const QFileInfo file(QString::fromStdString(path));
    if (!file.isFile()) {
        platform::Warn(platform::msg::HelpNotFound(path));
        return;
    }
    if (!file.isReadable()) {
        platform::Warn(platform::msg::HelpNotReadable(path));
        return;
    }
    // The file is there: what can still fail is the desktop's viewer for it.
    platform::Ui().ShellOpen(path, platform::msg::HelpNotShown(path));
}

void CVarnelApp::OnFileOpen() {
    platform::FileDialogSpec spec;
    spec.filter = platform::PictureOpenFilter(kOpenFilterTitle);
    const auto path = platform::Ui().ChooseOpenFile(spec);
    if (path) OpenDocumentFile(QString::fromStdString(*path));
}

bool CVarnelApp::OpenDocumentFile(const QString& path) {
    const platform::Status opened = opener_->Open(*doc_, path.toStdString());
    if (!opened) {
        platform::Warn(
            platform::msg::CannotOpenFile(platform::msg::Path(path.toStdString()), opened.message));
        return false;
    }
    recent_.Add(path);
    recent_.Save();
    if (frame_) frame_->RefreshRecentFiles();
    router_.Send(platform::kCmdRedraw);
    return true;
}
