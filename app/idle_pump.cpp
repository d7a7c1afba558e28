#include "app/idle_pump.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include "app/idle_rules.h"

IdlePump::IdlePump(CGlobalState& g, std::function<bool(long)> onIdle, QObject* parent)
    : QObject(parent), g_(g), onIdle_(std::move(onIdle)) {
    timer_.setSingleShot(true);
    // A coarse timer may fire 5% early; playback frames are paced at their full pause.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &IdlePump::Step);
}

void IdlePump::Install() {
    QAbstractEventDispatcher* dispatcher =
        QAbstractEventDispatcher::instance(QThread::currentThread());
    if (dispatcher)
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &IdlePump::OnAboutToBlock);
}

void IdlePump::OnAboutToBlock() {
    if (ChooseIdleCommand(g_).command != 0) {
        if (!timer_.isActive()) timer_.start(nextPauseMs_);
        return;
    }
    nextPauseMs_ = 0;
    count_ = 0;
    if (onIdle_) onIdle_(count_);
}

void IdlePump::Step() {
    const IdleStep step = ChooseIdleCommand(g_);
    if (step.command == 0 || !onIdle_ || !onIdle_(count_++)) return;
    // The pause of video playback is a timer, not a sleep: input stays live meanwhile.
    nextPauseMs_ = step.pauseMs;
    if (!timer_.isActive() && ChooseIdleCommand(g_).command != 0) timer_.start(nextPauseMs_);
}
