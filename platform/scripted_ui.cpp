/*
 * Test double for UiServices: each call logs a line and records its arguments, then answers from
 * the front of its queue, or with a default once that queue is empty.
 */
#include "platform/scripted_ui.h"

namespace platform {

int ScriptedUi::MessageBox(std::string_view text, std::string_view, MsgButtons buttons,
                           MsgIcon icon) {
    log.push_back("message: " + std::string(text));
    messages.emplace_back(text);
    icons.push_back(icon);
    if (!answers.empty()) {
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    // With no queued answer, an Ok or OkCancel box returns kAnswerOk and any other button set
    // returns kAnswerYes; the caption is ignored.
    return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? kAnswerOk : kAnswerYes;
}

std::optional<std::string> ScriptedUi::ChooseOpenFile(const FileDialogSpec& spec) {
    log.push_back("open: " + spec.filter);
    dialogs.push_back(spec);
    // An empty queue, or a queued nullopt, answers as a cancelled chooser.
    if (files.empty()) return {};
    auto f = files.front();
    files.pop_front();
    return f;
}

std::optional<std::string> ScriptedUi::ChooseSaveFile(const FileDialogSpec& spec) {
    log.push_back("save: " + spec.filter);
    dialogs.push_back(spec);
    if (files.empty()) return {};
    auto f = files.front();
    files.pop_front();
    return f;
}

std::optional<ColorRef> ScriptedUi::ChooseColour(ColorRef initial) {
    log.push_back("colour");
    colourInitials.push_back(initial);
    if (colours.empty()) return {};
    auto c = colours.front();
    colours.pop_front();
    return c;
}

void ScriptedUi::ShellOpen(const std::string& path, const std::string& failure) {
    log.push_back("shell-open: " + path);
    opened.push_back(path);
    // A false shellOpenResult passes the failure text to Warn.
    if (!shellOpenResult) Warn(failure);
}

}  // namespace platform
