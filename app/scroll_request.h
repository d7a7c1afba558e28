#pragma once
// What a scroll bar does with each request (platform/qt/scroll_action.h numbers them).

#include <functional>
#include <optional>

#include "platform/qt/scroll_action.h"

class QScrollBar;

// What one scroll bar does with each request.
struct ScrollRule {
    int line = 1;          // step of a line request
    int page = 10;         // step of a page request
    int topValue = 0;      // position of the top (left-end) request
    int bottomValue = 0;   // position of the bottom (right-end) request
    int min = 0, max = 0;  // the result is clamped to [min, max]
};

// The new position after a request; codes without a rule (end of scroll) keep the position.
int ApplyScrollRequest(const ScrollRule& rule, int code, int current, int thumb);

// Turns a scroll bar's user actions into requests for the handler. The handler returns the
// position the bar is to show, or nothing to leave the bar where it was.
using ScrollHandler = std::function<std::optional<int>(int code, int thumb)>;
void ConnectScrollRequests(QScrollBar* bar, ScrollHandler handler);
