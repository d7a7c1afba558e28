// Closing the main window: work the document holds that was never saved is not lost without a
// question, and a camera recording in progress finishes its file first.
#include <QCloseEvent>

#include "app/frame_host.h"
#include "app/mainfrm.h"
#include "picture/varneldoc.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/messages.h"
#include "platform/ui_services.h"

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!AskToKeepWork()) {
        event->ignore();
        return;
    }
    FinishCameraRecording();
    QMainWindow::closeEvent(event);
}

bool CMainFrame::AskToKeepWork() {
    CVarnelDoc& doc = app_.Doc();
    if (!doc.HoldsUnsavedWork()) return true;
    const int answer = platform::Ui().MessageBox(platform::msg::kUnsavedWork, {},
                                                 platform::MsgButtons::SaveDiscardCancel,
                                                 platform::MsgIcon::Question);
    if (answer == platform::kAnswerNo) return true;
    if (answer != platform::kAnswerYes) return false;
    // A save cancelled in its chooser, or one that failed (and said so), keeps the window open.
    const std::uint64_t saves = doc.SavesMade();
    app_.Router().Send(platform::kCmdSaveIdfx);
    return doc.SavesMade() != saves;
}
