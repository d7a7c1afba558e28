#pragma once
// A running program for the shell tests: a fresh program folder (made current, as at a real
// start), the scripted UI kept by the application, and the main window at its start size.

#include <QAction>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/mainfrm.h"
#include "app/varnel.h"
#include "app/varnelview.h"
#include "platform/command_router.h"
#include "platform/qt/qt_command_bridge.h"
#include "platform/scripted_ui.h"
#include "support/test_support.h"

// Runs the event loop (blocking between events, as the program does) until pred holds or the
// time is up.
void RunEventLoopUntil(const std::function<bool()>& pred, int timeoutMs);

class AppHarness {
  public:
    enum class Files { Shipped, None };

    // prepare runs on the program folder before the program starts.
    using Prepare = std::function<void(const std::filesystem::path& folder)>;
    explicit AppHarness(Files files = Files::Shipped, Prepare prepare = {});
    ~AppHarness();
    // Ends the program as closing the window does: the frame writes the parameters back.
    void Exit();

    CVarnelApp& App() { return *app_; }
    CMainFrame& Frame() { return *app_->MainFrame(); }
    CVarnelView& View() { return *Frame().View(); }
    CGlobalState& G() { return app_->State(); }
    CVarnelDoc& Doc() { return app_->Doc(); }
    platform::CommandRouter& Router() { return app_->Router(); }
    platform::ScriptedUi& Ui() { return ui_; }
    const std::filesystem::path& Folder() const { return dir_.Path(); }
    bool Started() const { return started_; }

    // The first bound action of a command (toolbar button or menu item), after an update pass.
    QAction* Action(int id);
    // Adds a blank picture of the given size.
    void AddPicture(int bpp, int width, int height, const char* name = nullptr);

    static void PrepareFolder(const std::filesystem::path& dir);

  private:
    testing_support::TempDir dir_;
    std::filesystem::path previous_;
    platform::ScriptedUi ui_;
    std::unique_ptr<CVarnelApp> app_;
    bool started_ = false;
};
