#pragma once
// Calls the application's idle step the way the framework's message loop does. Each time the
// event loop is about to wait for input it asks the rules whether a continuous mode runs; while
// one does, the step runs once per pass from a zero-time timer, so any pending input is handled
// first, and video playback waits its pause on that timer. With no mode running the step runs
// once, for the update pass of menus and buttons.

#include <QObject>
#include <QTimer>
#include <functional>

#include "picture/state/global_state_fwd.h"

class IdlePump : public QObject {
    Q_OBJECT
  public:
    // onIdle: the application's idle step with the idle count; true when it sent a command.
    IdlePump(CGlobalState& g, std::function<bool(long)> onIdle, QObject* parent = nullptr);
    // Hooks the pump to the current thread's event dispatcher.
    void Install();

  private:
    void OnAboutToBlock();
    void Step();

    CGlobalState& g_;
    std::function<bool(long)> onIdle_;
    long count_ = 0;
    QTimer timer_;
    int nextPauseMs_ = 0;
};
