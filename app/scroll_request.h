#pragma once
// Scroll-bar requests as the view, the side-panel scroll and the video frame slider take them:
// a request code and, for the thumb, the position it carries. The codes keep the desktop's
// classic numbering (line up/left 0 ... end of scroll 8).

#include <functional>
#include <optional>

class QScrollBar;

enum ScrollCode : int {
    kScrollLineUp = 0,  // also line left
    kScrollLineDown = 1,
    kScrollPageUp = 2,
    kScrollPageDown = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
    kScrollTop = 6,  // also left end
    kScrollBottom = 7,
    kScrollEnd = 8,
};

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
