/*
 * Works out a scroll bar's new position from a request code and a ScrollRule, and links a
 * QScrollBar's user actions to a handler that picks the position. ApplyScrollRequest is pure
 * arithmetic with a final clamp. ConnectScrollRequests turns Qt slider actions into codes and lets
 * the handler's answer replace the slider's own move.
 */
#include "app/scroll_request.h"

#include <QScrollBar>
#include <algorithm>

int ApplyScrollRequest(const ScrollRule& rule, int code, int current, int thumb) {
    // Held as long long so that a step added near INT_MAX cannot overflow before the clamp:
    // current 2147483640 plus a line of 10 gives 2147483650, which is then clamped to max.
    long long pos = current;
    switch (code) {
        case kScrollLineUp:
            pos -= rule.line;
            break;
        case kScrollLineDown:
            pos += rule.line;
            break;
        case kScrollPageUp:
            pos -= rule.page;
            break;
        case kScrollPageDown:
            pos += rule.page;
            break;
        case kScrollThumbPosition:
        case kScrollThumbTrack:
            pos = thumb;
            break;
        case kScrollTop:
            pos = rule.topValue;
            break;
        case kScrollBottom:
            pos = rule.bottomValue;
            break;
        default:
            break;
    }
    // With current 5 and page 10, a page-up request gives -5, which is returned as min 0; unknown
    // codes return current, clamped.
    return static_cast<int>(std::clamp<long long>(pos, rule.min, rule.max));
}

void ConnectScrollRequests(QScrollBar* bar, ScrollHandler handler) {
    // The slider has already moved by its own step when the action arrives; the handler's
    // answer replaces that position before it becomes the bar's value.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [bar, handler](int action) {
        const int code = ScrollCodeOfAction(action);
        // An action with no request code is left to the slider's own step.
        if (code < 0) return;
        const std::optional<int> pos = handler(code, bar->sliderPosition());
        // With no answer, the slider goes back to value(), the position it held before this
        // action.
        bar->setSliderPosition(pos ? *pos : bar->value());
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [bar, handler] {
        const std::optional<int> pos = handler(kScrollThumbPosition, bar->sliderPosition());
        // On release, the final thumb position is sent as a thumb-position request and becomes the
        // bar's value directly.
        bar->setValue(pos ? *pos : bar->value());
    });
}
