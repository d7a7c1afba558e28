#pragma once
// A document as the program runs it, for the fuzz targets of its file roads: a state block, a
// command router, the scripted UI answering its choosers, and a scratch file the input is
// written to.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "picture/varneldoc.h"
#include "platform/command_router.h"
#include "platform/scripted_ui.h"
#include "platform/ui_services.h"

struct DocumentScratch {
    explicit DocumentScratch(const std::string& name)
        : path((std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_" + name))
                   .string()) {
        CVarnelDoc::Shell shell;
        shell.router = &router;
        doc.SetShell(shell);
        platform::SetUi(&ui);
    }
    ~DocumentScratch() { std::filesystem::remove(path); }

    void WriteInput(const std::uint8_t* data, std::size_t size) const {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    std::string path;
    std::unique_ptr<CGlobalState> g = std::make_unique<CGlobalState>();
    platform::CommandRouter router;
    platform::ScriptedUi ui;
    CVarnelDoc doc{*g};
};
