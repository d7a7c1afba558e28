// The document's parameter files (*.par).
#include "picture/global_state.h"
#include "picture/param_file.h"
#include "picture/startup_files.h"
#include "picture/varneldoc.h"
#include "platform/messages.h"
#include "platform/ui_services.h"

void CVarnelDoc::OnOpenParams() {
    platform::FileDialogSpec spec;
    spec.filter = kParFilter;
    spec.initialPath = ParamFilePath(g_);
    spec.overwritePrompt = false;
    const auto path = platform::Ui().ChooseOpenFile(spec);
    if (!path) return;
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadFileBytes(*path, bytes, kParamRecordSize)) {
        platform::Warn(platform::msg::CannotOpenFile(*path));
        return;
    }
    // Nothing changes unless the whole record is there and usable.
    if (const platform::Status st = ParseParamFile(bytes, g_.params); !st) {
        platform::Warn(platform::msg::BadParamFileAt(st.message, *path));
        return;
    }
    if (shell_.paramsToDialogs) shell_.paramsToDialogs();
}

void CVarnelDoc::OnSaveParams() {
    platform::FileDialogSpec spec;
    spec.filter = kParFilter;
    spec.initialPath = ParamFilePath(g_);
    spec.overwritePrompt = true;
    const auto chosen = platform::Ui().ChooseSaveFile(spec);
    if (!chosen) return;
    const std::string path = WithParExtension(*chosen);
    if (const platform::Status st = WriteParamFile(g_.params, path); !st)
        platform::Warn(platform::msg::CannotWriteParamFile(path, st.message),
                       platform::MsgIcon::Error);
}
