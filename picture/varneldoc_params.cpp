// The document's parameter files (*.par).
#include "picture/global_state.h"
#include "picture/param_file.h"
#include "picture/startup_files.h"
#include "picture/varneldoc.h"
#include "platform/messages.h"
#include "platform/read_notes.h"
#include "platform/ui_services.h"

// Reads and writes g_.params as parameter files, with both choosers starting at ParamFilePath.
// Opening passes the chosen file, with kParamRecordSize, to ReadOwnFile, whose callback hands the
// bytes and the file's size to ParseParamFile. On success the values are pushed into the dialogs
// through the shell hook. Saving adds the .par extension and writes g_.params, warning with an
// error icon if that fails.
void CVarnelDoc::OnOpenParams() {
    platform::FileDialogSpec spec;
    spec.filter = kParFilter;
    spec.initialPath = ParamFilePath(g_);
    spec.overwritePrompt = false;
    const auto path = platform::Ui().ChooseOpenFile(spec);
    if (!path) return;
    // Nothing changes unless the whole record is there and usable.
    const platform::Status st =
        platform::ReadOwnFile(platform::msg::OwnFile::kParams, *path, kParamRecordSize,
                              [&](std::span<const std::uint8_t> bytes, std::uint64_t size) {
                                  return ParseParamFile(bytes, g_.params, size);
                              });
    // A message is shown even when the read succeeds, for example a note of what was mended. Only
    // a failure keeps the dialogs from being refilled.
    if (!st.message.empty()) platform::Warn(st.message);
    if (!st) return;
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
        platform::Warn(platform::msg::CannotWriteParamFile(platform::msg::Path(path), st.message),
                       platform::MsgIcon::Error);
}
