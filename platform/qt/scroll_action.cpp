/*
 * Maps a scroll bar's QAbstractSlider action to the request codes of scroll_action.h; thumb
 * position and end of scroll are never produced here.
 */
#include "platform/qt/scroll_action.h"

#include <QAbstractSlider>

int ScrollCodeOfAction(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            return kScrollLineUp;
        case QAbstractSlider::SliderSingleStepAdd:
            return kScrollLineDown;
        case QAbstractSlider::SliderPageStepSub:
            return kScrollPageUp;
        case QAbstractSlider::SliderPageStepAdd:
            return kScrollPageDown;
        case QAbstractSlider::SliderToMinimum:
            return kScrollTop;
        case QAbstractSlider::SliderToMaximum:
            return kScrollBottom;
        case QAbstractSlider::SliderMove:
            return kScrollThumbTrack;
        // SliderNoAction and any value outside the seven cases above give -1.
        default:
            return -1;
    }
}
