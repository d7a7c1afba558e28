#pragma once
// A document as the program runs it, for the fuzz targets of its file roads: a state block, a
// command router, the scripted UI answering its choosers, and a scratch file in memory the input
// is written to.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "picture/global_state.h"
#include "picture/varneldoc.h"
#include "platform/command_router.h"
#include "platform/scripted_ui.h"
#include "platform/ui_services.h"
#include "scratch.h"

struct DocumentScratch {
    explicit DocumentScratch(const std::string& name)
        : path((fuzz::ScratchFolder() / name).string()) {
        CVarnelDoc::Shell shell;
        shell.router = &router;
        doc.SetShell(shell);
        platform::SetUi(&ui);
    }
    ~DocumentScratch() { std::filesystem::remove(path); }

    // The input becomes the file; what the UI recorded in the run before is dropped.
    void WriteInput(const std::uint8_t* data, std::size_t size) {
        fuzz::ClearUi(ui);
        fuzz::WriteFile(path, data, size);
    }

    std::string path;
    std::unique_ptr<CGlobalState> g = std::make_unique<CGlobalState>();
    platform::CommandRouter router;
    platform::ScriptedUi ui;
    CVarnelDoc doc{*g};
};
