/*
 * Keeps one id map per route and looks an id up through them in Route order, so View wins over App
 * for the same id. Send, Has and Query share that lookup, while Post only queues ids for
 * RunPosted. Check marks sit apart from the routes, so UnregisterRoute leaves them as they were.
 */
#include "platform/command_router.h"

namespace platform {

void CommandRouter::Register(Route route, int id, Handler handler, Updater update) {
    // Registering an id twice in one route replaces its handler and predicate.
    routes_[static_cast<int>(route)][id] = Entry{std::move(handler), std::move(update)};
}

void CommandRouter::UnregisterRoute(Route route) {
    routes_[static_cast<int>(route)].clear();
}

const CommandRouter::Entry* CommandRouter::Find(int id) const {
    for (const auto& route : routes_) {
        const auto it = route.find(id);
        // An entry with an empty handler is passed over, letting a later route take the id.
        if (it != route.end() && it->second.handler) return &it->second;
    }
    return nullptr;
}

bool CommandRouter::Has(int id) const {
    return Find(id) != nullptr;
}

bool CommandRouter::Send(int id) {
    const Entry* entry = Find(id);
    if (!entry) return false;
    // Copy: the handler may re-register routes while it runs.
    const Handler handler = entry->handler;
    handler();
    if (afterCommand_) afterCommand_(id);
    return true;
}

void CommandRouter::Post(int id) {
    posted_.push_back(id);
    if (onPost_) onPost_();
}

int CommandRouter::RunPosted() {
    int ran = 0;
    // Commands posted while these run wait for the next pass.
    std::deque<int> batch;
    batch.swap(posted_);
    for (const int id : batch) {
        // Send's result is ignored, so a posted id that no route takes still counts as run.
        Send(id);
        ++ran;
    }
    return ran;
}

CommandState CommandRouter::Query(int id) const {
    CommandState state;
    state.checked = IsChecked(id);
    const Entry* entry = Find(id);
    if (!entry) {
        state.enabled = false;
        return state;
    }
    if (entry->update) entry->update(state);
    return state;
}

void CommandRouter::SetChecked(int id, bool checked) {
    checked_[id] = checked;
    if (onCheck_) onCheck_(id, checked);
}

bool CommandRouter::IsChecked(int id) const {
    const auto it = checked_.find(id);
    return it != checked_.end() && it->second;
}

}  // namespace platform
