#pragma once
// Routes numeric commands to their handlers. Send runs the handler before it returns; Post
// queues the command for the next pass of the event loop. A command is taken by the first
// route that has it, in the order view, document, main window, application. Update predicates
// give the enabled and checked state of menu items and buttons; handlers still check their own
// preconditions, since a command can arrive while its button shows stale state.

#include <deque>
#include <functional>
#include <map>

namespace platform {

enum class Route { View = 0, Document = 1, Frame = 2, App = 3 };

struct CommandState {
    bool enabled = true;
    bool checked = false;
};

class CommandRouter {
  public:
    using Handler = std::function<void()>;
    using Updater = std::function<void(CommandState&)>;

    void Register(Route route, int id, Handler handler, Updater update = {});
    void UnregisterRoute(Route route);

    // Runs the command now. Returns false when no route takes it.
    bool Send(int id);
    // Queues the command; the event loop runs it later (RunPosted).
    void Post(int id);
    // Runs the commands queued so far, in order. Returns how many ran.
    int RunPosted();
    bool HasPosted() const { return !posted_.empty(); }

    bool Has(int id) const;
    // Enabled and checked state from the update predicate; a command without a predicate is
    // enabled and shows the check mark its handlers set.
    CommandState Query(int id) const;

    // Check marks set by handlers (toolbar toggles and radio groups).
    void SetChecked(int id, bool checked);
    bool IsChecked(int id) const;

    // Called after SetChecked, so the UI can press or release the button.
    void SetCheckListener(std::function<void(int, bool)> listener) {
        onCheck_ = std::move(listener);
    }
    // Called when a command is posted, so the UI can schedule RunPosted.
    void SetPostListener(std::function<void()> listener) { onPost_ = std::move(listener); }
    // Called after every command a route handled (Send or posted).
    void SetAfterCommand(std::function<void(int)> listener) { afterCommand_ = std::move(listener); }

  private:
    struct Entry {
        Handler handler;
        Updater update;
    };
    const Entry* Find(int id) const;

    std::map<int, Entry> routes_[4];
    std::map<int, bool> checked_;
    std::deque<int> posted_;
    std::function<void(int, bool)> onCheck_;
    std::function<void()> onPost_;
    std::function<void(int)> afterCommand_;
};

}  // namespace platform
