#pragma once
// CVarnelApp: the application object. Start-up creates the state block, the report templates,
// the document and the main window, opens a picture named on the command line and loads the
// cursors; the idle pump drives every continuous mode.

#include <QStringList>
#include <QTranslator>
#include <memory>

#include "app/frame_host.h"
#include "app/picture_opener.h"
#include "app/recent_files.h"
#include "picture/state/global_state_fwd.h"
#include "picture/varneldoc.h"
#include "platform/command_router.h"

class CMainFrame;
class IdlePump;
namespace platform {
class QtCommandBridge;
class QtUiServices;
}  // namespace platform

inline constexpr const char* kRegistryKey = "Varnel Applications ver 1.0";
// The open dialog lists every picture format the codec layer reads under this title.
inline constexpr const char* kOpenFilterTitle = "Varnel Files";

class CVarnelApp final : public FrameHost {
  public:
    CVarnelApp();
    ~CVarnelApp();
    CVarnelApp(const CVarnelApp&) = delete;
    CVarnelApp& operator=(const CVarnelApp&) = delete;

    struct StartOptions {
        // Keep the UI services already installed (a test's ScriptedUi) instead of installing
        // the desktop's message boxes and file choosers.
        bool keepInstalledUi = false;
        // Every picture the program opens goes through it.
        PictureOpener* pictureOpener = &PictureOpener::Real();
    };

    // Start-up; false when the main window could not be created. args: the command line
    // without the program name.
    bool InitInstance(const QStringList& args, StartOptions options);
    bool InitInstance(const QStringList& args) { return InitInstance(args, StartOptions()); }

    // The idle step the event loop runs whenever it is about to wait: sends the command of the
    // first continuous mode that runs (one step of it) and returns true; with none running,
    // applies the update pass of menus and buttons and returns false. count: the idle count.
    bool OnIdle(long count);
    void OnAppAbout();
    void OnHelpContents();
    void OnFileOpen();
    // The one open road: File/Open, the recent-file list and the command line.
    bool OpenDocumentFile(const QString& path) override;

    CGlobalState& State() override { return *state_; }
    CVarnelDoc& Doc() override { return *doc_; }
    platform::CommandRouter& Router() override { return router_; }
    platform::QtCommandBridge& Bridge() override { return *bridge_; }
    CMainFrame* MainFrame() { return frame_.get(); }
    RecentFileList& Recent() override { return recent_; }

  private:
    void RegisterCommands();
    // The AVI compression dialog the video writer asks.
    void InstallAviCompressionChooser();

    std::unique_ptr<CGlobalState> state_;
    platform::CommandRouter router_;
    std::unique_ptr<platform::QtUiServices> ui_;
    std::unique_ptr<platform::QtCommandBridge> bridge_;
    std::unique_ptr<CVarnelDoc> doc_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<IdlePump> pump_;
    std::unique_ptr<QTranslator> qtTranslator_;
    PictureOpener* opener_ = &PictureOpener::Real();
    RecentFileList recent_;
};
