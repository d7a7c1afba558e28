#pragma once
// UiServices for tests: records every call as a line and answers from scripted queues.

#include <deque>
#include <string>
#include <vector>

#include "platform/ui_services.h"

namespace platform {

class ScriptedUi final : public UiServices {
  public:
    ScriptedUi() { SetUi(this); }
    ~ScriptedUi() override { SetUi(nullptr); }

    std::vector<std::string> log;                  // "message: <text>", "open: <filter>", ...
    std::vector<std::string> messages;             // message box texts only
    std::vector<MsgIcon> icons;                    // each message box's sign, in the same order
    std::deque<int> answers;                       // message box answers; default OK / Yes
    std::deque<std::optional<std::string>> files;  // chooser answers; default cancel
    std::deque<std::optional<ColorRef>> colours;
    std::vector<ColorRef> colourInitials;  // the colour each colour chooser opened on
    std::vector<std::string> opened;       // ShellOpen paths
    bool shellOpenResult = true;           // false: the desktop cannot show it, which is told
    int waitDepth = 0;  // the wait cursor's turns on and off are also logged, in order

    int MessageBox(std::string_view text, std::string_view caption, MsgButtons buttons,
                   MsgIcon icon) override;
    std::optional<std::string> ChooseOpenFile(const FileDialogSpec& spec) override;
    std::optional<std::string> ChooseSaveFile(const FileDialogSpec& spec) override;
    std::optional<ColorRef> ChooseColour(ColorRef initial) override;
    void ShellOpen(const std::string& path, const std::string& failure) override;
    void SetWaitCursor(bool on) override {
        waitDepth += on ? 1 : -1;
        log.push_back(on ? "wait: on" : "wait: off");
    }

    std::vector<FileDialogSpec> dialogs;  // every chooser's spec, in order
};

}  // namespace platform
