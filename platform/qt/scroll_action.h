#pragma once
// Scroll-bar requests as the view, the panels' scroll bars and the video frame slider take them:
// a request code and, for the thumb, the position it carries. The codes keep the desktop's
// classic numbering (line up/left 0 ... end of scroll 8).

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

// The request a scroll bar's user action (QAbstractSlider::SliderAction) stands for; -1 for an
// action that is none.
int ScrollCodeOfAction(int action);
