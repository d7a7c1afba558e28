// The document's parameter files (*.par).
#include "picture/param_file.h"
#include "picture/startup_files.h"
#include "picture/varneldoc.h"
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
        platform::Ui().MessageBox("Не удается открыть файл\n" + *path, {}, platform::MsgButtons::Ok,
                                  platform::MsgIcon::Warning);
        return;
    }
    // Nothing changes unless the whole record is there and usable.
    if (const platform::Status st = ParseParamFile(bytes, g_.params); !st) {
        platform::Ui().MessageBox("Неверный файл параметров: " + st.message + ".\n" + *path, {},
                                  platform::MsgButtons::Ok, platform::MsgIcon::Warning);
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
        platform::Ui().MessageBox(
            "Не удалось записать файл параметров\n" + path + "\n" + st.message, {},
            platform::MsgButtons::Ok, platform::MsgIcon::Error);
}
