/*
 * Tests a command router that sends each command id to a handler registered on one of several
 * routes, the view's handler winning over the frame's and the frame's over the app's. Commands are
 * either sent at once or posted to a queue that runs one pass at a time. Their enabled and checked
 * state comes from update predicates and explicit checks. The last test converts pipe-separated
 * file dialog filters to Qt's form.
 */
#include "platform/command_router.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui_services.h"

namespace {

using platform::CommandRouter;
using platform::Route;

// Id 1 is handled on three routes and id 2 only on App, so each Send runs exactly one handler, and
// Send returns false for an id that nobody handles.
TEST(CommandRouter, ViewTakesACommandBeforeDocumentFrameAndApp) {
    CommandRouter r;
    std::vector<std::string> seen;
    r.Register(Route::App, 1, [&] { seen.push_back("app"); });
    r.Register(Route::Frame, 1, [&] { seen.push_back("frame"); });
    r.Register(Route::View, 1, [&] { seen.push_back("view"); });
    r.Register(Route::App, 2, [&] { seen.push_back("app2"); });
    EXPECT_TRUE(r.Send(1));
    EXPECT_TRUE(r.Send(2));
    EXPECT_FALSE(r.Send(3));
    // The view's handler alone answers id 1, and the unhandled id 3 adds nothing to the list.
    EXPECT_EQ(seen, (std::vector<std::string>{"view", "app2"}));
    // Once the View route is dropped, id 1 falls through to the Frame handler, the next route in
    // order.
    r.UnregisterRoute(Route::View);
    r.Send(1);
    EXPECT_EQ(seen.back(), "frame");
}

// Traces value as decimal digits appended by each handler: Post runs nothing at once, one
// RunPosted pass gives 2, the next gives 21 and a Send gives 211.
TEST(CommandRouter, SendIsSynchronousAndPostIsQueued) {
    CommandRouter r;
    int value = 0;
    int posts = 0;
    // The listener counts every Post, so a queue owner can be told that work is waiting.
    r.SetPostListener([&] { ++posts; });
    r.Register(Route::Frame, 10, [&] { value = value * 10 + 1; });
    r.Register(Route::Frame, 20, [&] {
        value = value * 10 + 2;
        r.Post(10);  // waits for the next pass
    });
    r.Post(20);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(posts, 1);
    // RunPosted returns how many commands it ran; the Post(10) made by handler 20 during the pass
    // is left for the following pass.
    EXPECT_EQ(r.RunPosted(), 1);
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(r.HasPosted());
    r.RunPosted();
    EXPECT_EQ(value, 21);
    r.Send(10);
    EXPECT_EQ(value, 211);
}

TEST(CommandRouter, UpdateStateComesFromPredicatesAndChecks) {
    CommandRouter r;
    bool loaded = false;
    // The Document route's predicate sets enabled from loaded at the moment of each Query, so the
    // state follows the flag without being registered again.
    r.Register(
        Route::Document, 5, [] {}, [&](platform::CommandState& s) { s.enabled = loaded; });
    r.Register(Route::Frame, 6, [] {});
    std::vector<std::pair<int, bool>> checks;
    r.SetCheckListener([&](int id, bool on) { checks.emplace_back(id, on); });
    EXPECT_FALSE(r.Query(5).enabled);
    loaded = true;
    EXPECT_TRUE(r.Query(5).enabled);
    EXPECT_FALSE(r.Query(6).checked);
    // SetChecked stores the state that Query(6) reports and tells the check listener once, with
    // the id and the new value.
    r.SetChecked(6, true);
    EXPECT_TRUE(r.Query(6).checked);
    EXPECT_FALSE(r.Query(99).enabled);  // nobody handles it
    EXPECT_EQ(checks, (std::vector<std::pair<int, bool>>{{6, true}}));
}

// Pairs of description and pattern separated by '|' and ended by "||" become ";;"-joined entries,
// semicolons between patterns become spaces, a description with no parenthesised patterns gets
// them appended, and an empty filter stays empty.
TEST(DialogFilter, ConvertsToQtForm) {
    EXPECT_EQ(platform::DialogFilterToQt("PAR Files (*.par)|*.par|All Files (*.*)|*.*||"),
              "PAR Files (*.par);;All Files (*.*)");
    EXPECT_EQ(
        platform::DialogFilterToQt("Varnel Files (*.bmp;*.jpg)|*.bmp;*.jpg|All Files (*.*)|*.*||"),
        "Varnel Files (*.bmp *.jpg);;All Files (*.*)");
    EXPECT_EQ(platform::DialogFilterToQt("Pictures|*.png;*.bmp||"), "Pictures (*.png *.bmp)");
    EXPECT_EQ(platform::DialogFilterToQt(""), "");
}

}  // namespace
