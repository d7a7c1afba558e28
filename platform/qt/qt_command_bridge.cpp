/*
 * Ties QActions to the numbered commands of a CommandRouter. Bind tags an action with its id,
 * forwards its triggers to the router and forgets it when it is destroyed. Check notices and
 * posted work come back through the listeners set in the constructor. UpdateAll pulls the enabled
 * and checked state for every bound action.
 */
#include "platform/qt/qt_command_bridge.h"

#include <QAction>
#include <QMetaObject>
#include <QPointer>

namespace platform {

QtCommandBridge::QtCommandBridge(CommandRouter& router, QObject* parent)
    : QObject(parent), router_(router) {
    // A check notice for an id with no bound action is dropped; a bound action that was not
    // checkable becomes checkable.
    router_.SetCheckListener([this](int id, bool checked) {
        const auto it = actions_.find(id);
        if (it == actions_.end()) return;
        for (QAction* a : it->second) {
            if (!a->isCheckable()) a->setCheckable(true);
            a->setChecked(checked);
        }
    });
    router_.SetPostListener([this] {
        // Several posts before the event loop runs lead to one queued RunPosted call.
        if (runScheduled_) return;
        runScheduled_ = true;
        QMetaObject::invokeMethod(
            this, [this] { RunPosted(); }, Qt::QueuedConnection);
    });
}

void QtCommandBridge::RunPosted() {
    // The flag is cleared before running, so work posted during the run schedules another pass.
    runScheduled_ = false;
    router_.RunPosted();
}

QAction* QtCommandBridge::Bind(QAction* action, int id) {
    action->setData(id);
    actions_[id].push_back(action);
    connect(action, &QAction::destroyed, this, [this, action, id] {
        auto& list = actions_[id];
        // The id's entry stays in the map, possibly empty.
        std::erase(list, action);
    });
    connect(action, &QAction::triggered, this, [this, action, id] {
        const QPointer<QAction> guard(action);  // the handler may close the window
        router_.Send(id);
        // A checkable button shows the state its handler set, not Qt's own toggle.
        if (guard && guard->isCheckable()) guard->setChecked(router_.Query(id).checked);
    });
    return action;
}

void QtCommandBridge::UpdateAll() {
    for (auto& [id, list] : actions_) {
        const CommandState state = router_.Query(id);
        for (QAction* a : list) {
            if (a->isEnabled() != state.enabled) a->setEnabled(state.enabled);
            if (a->isCheckable() && a->isChecked() != state.checked) a->setChecked(state.checked);
        }
    }
}

const std::vector<QAction*>& QtCommandBridge::ActionsFor(int id) const {
    // A static empty list, so an unknown id still yields a valid reference.
    static const std::vector<QAction*> none;
    const auto it = actions_.find(id);
    return it == actions_.end() ? none : it->second;
}

}  // namespace platform
