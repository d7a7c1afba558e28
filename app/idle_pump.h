#pragma once
// The engine of every continuous mode. Each time the event loop is about to wait for input it
// asks the rules for a command; when one is due it sends exactly one per pass, from a zero-time
// timer, so any pending input is handled first. While a mode runs, the update pass of menus and
// buttons is not applied; it runs only when the loop is idle with no mode running.

#include <QObject>
#include <QTimer>
#include <functional>

#include "picture/global_state.h"
#include "platform/command_router.h"

class IdlePump : public QObject {
    Q_OBJECT
public:
    IdlePump(CGlobalState& g, platform::CommandRouter& router, std::function<void()> updatePass,
             QObject* parent = nullptr);
    // Hooks the pump to the current thread's event dispatcher.
    void Install();

private:
    void OnAboutToBlock();
    void Step();

    CGlobalState& g_;
    platform::CommandRouter& router_;
    std::function<void()> updatePass_;
    QTimer timer_;
    int nextPauseMs_ = 0;
};
