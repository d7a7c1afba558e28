/*
 * Runs the start-up file work on the state block. It records the program folder, reads the
 * parameter file and, once the mask table is allocated, the mask file, then applies the start-up
 * rules and the pseudo-palette. Each failure is reported and start-up goes on. The returned
 * outcome tells SaveParamsAtExit whether the parameter file may be overwritten.
 */
#include "app/startup.h"

#include "picture/global_state.h"
#include "picture/startup_files.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/ui_services.h"
#include "processing/pseudo_palette_init.h"

namespace {

void ReportFileProblem(const char* systemText, const std::string& path,
                       const platform::Status& st) {
    std::string text = systemText;
    text += "\n" + path;
    // A missing file is reported with only the fixed text and the path; any other failure also
    // carries the reader's message.
    if (!st.missing) text += "\n" + st.message;
    platform::Warn(text);
}

}  // namespace

StartupOutcome LoadStartupState(CGlobalState& g, const std::string& programDir) {
    StartupOutcome out;
    platform::CopyFixed(g.szProgramDir, programDir);

    const std::string parPath = ParamFilePath(g);
    const platform::Status par = ReadParamFile(g.params, parPath);
    out.paramsRead = par.Ok();
    if (!par) {
        // This is set only when the failure was not "missing" and the file is still there; at exit
        // it blocks the write-back, so a file that exists but could not be read is not replaced.
        out.paramsUnreadable = !par.missing && platform::FileExists(parPath);
        ReportFileProblem(platform::msg::kNoParamFile, parPath, par);
    } else if (!par.message.empty()) {
        platform::Warn(par.message);  // what the reader mended, said once
    }

    // The mask file is read only after the table is allocated; if allocation fails, maskRead stays
    // false and no mask read is tried.
    if (!AllocMaskTable(g)) {
        platform::Warn(platform::msg::kNoMemory);
    } else {
        const std::string mskPath = MaskFilePath(g);
        const platform::Status msk = ReadMaskFile(g, mskPath);
        out.maskRead = msk.Ok();
        if (!msk)
            ReportFileProblem(platform::msg::kNoMaskFile, mskPath, msk);
        else if (!msk.message.empty())
            platform::Warn(msk.message);
    }

    // Both steps run even when one or both reads failed, on whatever values g holds at that point.
    ApplyStartupRules(g);
    InitPseudoPalette(g);
    return out;
}

bool SaveParamsAtExit(const CGlobalState& g, const StartupOutcome& outcome) {
    // This returns false with no write and no message, unlike a failed write.
    if (outcome.paramsUnreadable) return false;
    const std::string path = ParamFilePath(g);
    const platform::Status st = WriteParamFile(g.params, path);
    if (!st) {
        platform::Warn(platform::msg::CannotWriteParamFile(platform::msg::Path(path), st.message),
                       platform::MsgIcon::Error);
        return false;
    }
    return true;
}
