/*
 * Starts the program for shell tests in a temporary folder, with the shipped start-up files copied
 * in or not, runs a hook on the folder, and makes that folder current; the destructor ends the
 * program and restores the previous folder.
 */
#include "app_harness.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "picture/global_state.h"
#include "platform/text.h"

namespace fs = std::filesystem;

void AppHarness::PrepareFolder(const fs::path& dir) {
    const fs::path shipped = fs::path(testing_support::SourceDir()) / "res" / "ParIm";
    fs::create_directories(dir / "ParIm");
    for (const char* name : {"param0.par", "maska1.msk"})
        fs::copy_file(shipped / name, dir / "ParIm" / name, fs::copy_options::overwrite_existing);
}

AppHarness::AppHarness(Files files, Prepare prepare) {
    if (files == Files::Shipped) PrepareFolder(dir_.Path());
    if (prepare) prepare(dir_.Path());
    previous_ = fs::current_path();
    // The folder becomes current before the application is built, since start-up takes the program
    // folder from the current directory.
    fs::current_path(dir_.Path());
    app_ = std::make_unique<CVarnelApp>();
    CVarnelApp::StartOptions options;
    options.keepInstalledUi = true;
    started_ = app_->InitInstance({}, options);
    QApplication::processEvents();
}

AppHarness::~AppHarness() {
    Exit();
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    fs::current_path(previous_, ec);
}

void AppHarness::Exit() {
    app_.reset();
}

QAction* AppHarness::Action(int id) {
    // The update pass runs first so the action's enabled state is current.
    app_->Bridge().UpdateAll();
    const auto& actions = app_->Bridge().ActionsFor(id);
    return actions.empty() ? nullptr : actions.front();
}

void AppHarness::AddPicture(int bpp, int width, int height, const char* name) {
    // On failure ASSERT_TRUE returns from this function, so the name is not set.
    ASSERT_TRUE(Doc().AddNewPicture(bpp, width, height));
    if (name) platform::CopyFixed(G().pPictures[G().nPictures - 1].szName, name);
}

void RunEventLoopUntil(const std::function<bool()>& pred, int timeoutMs) {
    QEventLoop loop;
    QTimer poll;
    // pred is checked only on the 5 ms poll; the loop also quits at timeoutMs whether or not pred
    // holds.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (pred()) loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
}
