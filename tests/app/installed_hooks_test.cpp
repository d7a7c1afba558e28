// The running program wires every notification its view, document and panels send: a hook left
// empty would silently drop what the operator should see.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app_harness.h"
#include "panels/page3.h"
#include "picture/global_state.h"
#include "platform/commands.h"

namespace {

template <typename F>
std::pair<std::string, bool> Hook(const char* name, const F& f) {
    return {name, static_cast<bool>(f)};
}

}  // namespace

TEST(InstalledHooks, TheRunningProgramLeavesNoHookEmpty) {
    AppHarness h;
    ASSERT_TRUE(h.Started());
    const CVarnelDoc::Shell& doc = h.Doc().GetShell();
    const std::vector<std::pair<std::string, bool>> hooks = {
        {"doc.router", doc.router != nullptr},
        Hook("doc.refillPictureTable", doc.refillPictureTable),
        Hook("doc.refillFigureTable", doc.refillFigureTable),
        Hook("doc.clearRubberBand", doc.clearRubberBand),
        Hook("doc.paramsToDialogs", doc.paramsToDialogs),
        Hook("doc.beforePictureLoad", doc.beforePictureLoad),
    };
    for (const auto& [name, installed] : hooks) {
        EXPECT_TRUE(installed) << name;
    }
    // Every field of each hook record is in the list above: a hook added to a record and left
    // out of it (so, perhaps, installed by nobody) changes the record's size.
    const auto count = [&hooks](const std::string& prefix) {
        return static_cast<std::size_t>(
            std::count_if(hooks.begin(), hooks.end(),
                          [&](const auto& e) { return e.first.rfind(prefix, 0) == 0; }));
    };
    constexpr std::size_t hook = sizeof(std::function<void()>);
    EXPECT_EQ(sizeof(CVarnelDoc::Shell),
              sizeof(platform::CommandRouter*) + (count("doc.") - 1) * hook);
}

TEST(InstalledHooks, AnObjectPlacedByHandShowsTheCountOnTheObjectPanel) {
    AppHarness h;
    ASSERT_TRUE(h.Started());
    h.AddPicture(8, 200, 100, "a");
    // The operator opens the object panel's tab and ticks placing by hand.
    QTabWidget* tabs = h.Frame().TabControl(1000);
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentWidget(h.Frame().Page3());
    QApplication::processEvents();
    ASSERT_TRUE(h.Frame().Page3()->isVisible());
    auto* manual = h.Frame().Page3()->findChild<QCheckBox*>(QString::number(CPage3::kCtlManual));
    ASSERT_NE(manual, nullptr);
    manual->click();
    ASSERT_EQ(h.G().bObjManual, 1);
    // Selecting, not drawing figures.
    ASSERT_TRUE(h.Router().Send(platform::kCmdDrawMode));
    ASSERT_EQ(h.G().bDrawMode, 0);
    QTest::mouseClick(&h.View(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    ASSERT_EQ(h.G().pPictures[0].nObjects, 1);
    EXPECT_EQ(h.Frame().Page3()->InfoLine(), QStringLiteral("Qrect: 1 "));
    QTest::mouseClick(&h.View(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 60));
    EXPECT_EQ(h.Frame().Page3()->InfoLine(), QStringLiteral("Qrect: 2 "));
}
