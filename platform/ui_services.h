#pragma once
// What handlers ask of the desktop: message boxes, file and colour choosers, opening a document
// with the desktop's viewer, the wait cursor. The program installs the Qt implementation; tests
// install ScriptedUi, which records each call and returns scripted answers, so every handler
// runs headless.

#include <optional>
#include <string>
#include <string_view>

#include "platform/dib.h"

namespace platform {

// SaveDiscardCancel answers kAnswerYes for save and kAnswerNo for don't save.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, SaveDiscardCancel };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum MsgAnswer : int { kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };

struct FileDialogSpec {
    std::string filter;       // "Name (*.ext)|*.ext|All Files (*.*)|*.*||"
    std::string initialPath;  // folder or file to start from; may be empty
    std::string defaultExt;   // without the dot; appended by the dialog when the name has none
    bool overwritePrompt = true;
};

class UiServices {
  public:
    virtual ~UiServices() = default;
    // Texts are UTF-8.
    virtual int MessageBox(std::string_view text, std::string_view caption = {},
                           MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None) = 0;
    virtual std::optional<std::string> ChooseOpenFile(const FileDialogSpec& spec) = 0;
    virtual std::optional<std::string> ChooseSaveFile(const FileDialogSpec& spec) = 0;
    virtual std::optional<ColorRef> ChooseColour(ColorRef initial) = 0;
    // Opens a file with the desktop's default application and returns at once. When the file
    // cannot be shown (it is missing, no viewer takes it, the viewer fails: now or whenever the
    // desktop tells) the operator is told `failure`, which names the file.
    virtual void ShellOpen(const std::string& path, const std::string& failure) = 0;
    virtual void SetWaitCursor(bool on) = 0;
};

// The services in use. Never null: a silent default answers Cancel/OK until one is installed.
UiServices& Ui();
void SetUi(UiServices* services);

// The one way to warn the operator: a message box with one OK button (texts from
// platform/messages.h), the warning sign unless the caller names another.
void Warn(std::string_view text, MsgIcon icon = MsgIcon::Warning);

// The wait cursor for the life of a scope.
class WaitCursor {
  public:
    WaitCursor() { Ui().SetWaitCursor(true); }
    ~WaitCursor() { Ui().SetWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// "Name (*.a)|*.a|All (*.*)|*.*||" -> "Name (*.a);;All (*.*)"
std::string DialogFilterToQt(std::string_view filter);

}  // namespace platform
