/*
 * Keeps the services in use behind Ui(), starting with a silent implementation and falling back to
 * it, and turns pipe-separated file filters into Qt's form. SetUi(nullptr) reinstalls the silent
 * one, so Ui() and Warn never reach a null pointer.
 */
#include "platform/ui_services.h"

#include <vector>

namespace platform {
namespace {

class SilentUi final : public UiServices {
  public:
    int MessageBox(std::string_view, std::string_view, MsgButtons buttons, MsgIcon) override {
        // Answers OK where an OK button exists and No otherwise; the choosers return nothing, so
        // handlers act as if the operator cancelled.
        return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? kAnswerOk : kAnswerNo;
    }
    std::optional<std::string> ChooseOpenFile(const FileDialogSpec&) override { return {}; }
    std::optional<std::string> ChooseSaveFile(const FileDialogSpec&) override { return {}; }
    std::optional<ColorRef> ChooseColour(ColorRef) override { return {}; }
    void ShellOpen(const std::string&, const std::string&) override {}
    void SetWaitCursor(bool) override {}
};

SilentUi g_silent;
UiServices* g_ui = &g_silent;

}  // namespace

UiServices& Ui() {
    return *g_ui;
}
void SetUi(UiServices* services) {
    g_ui = services ? services : &g_silent;
}

void Warn(std::string_view text, MsgIcon icon) {
    g_ui->MessageBox(text, {}, MsgButtons::Ok, icon);
}

std::string DialogFilterToQt(std::string_view filter) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The `<=` keeps the empty piece after a trailing bar: "a|b||" splits into "a", "b", "", "",
    // and the empty description then ends the pairing.
    while (start <= filter.size()) {
        const std::size_t bar = filter.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? filter.size() : bar;
        parts.push_back(filter.substr(start, end - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    std::string out;
    // Pairs of (description, pattern); the description already names the patterns.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) break;
        std::string desc(parts[i]);
        const std::string_view pat = parts[i + 1];
        // For example, "Pictures|*.bmp;*.jpg" becomes "Pictures (*.bmp *.jpg)", since Qt separates
        // patterns with spaces.
        if (desc.find('(') == std::string::npos) {
            desc += " (";
            for (char c : pat) desc += c == ';' ? ' ' : c;
            desc += ')';
        } else {
            for (auto& c : desc)
                if (c == ';') c = ' ';
        }
        if (!out.empty()) out += ";;";
        out += desc;
    }
    return out;
}

}  // namespace platform
