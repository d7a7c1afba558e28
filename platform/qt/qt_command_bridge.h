#pragma once
// Binds QActions to command ids: a triggered action sends its command through the router, the
// update pass applies the router's enabled and checked state, and check marks set by handlers
// press or release every action of that id. Posted commands run on the next event-loop pass.

#include <QObject>
#include <map>
#include <vector>

#include "platform/command_router.h"

class QAction;

namespace platform {

class QtCommandBridge : public QObject {
    Q_OBJECT
  public:
    explicit QtCommandBridge(CommandRouter& router, QObject* parent = nullptr);

    // The action carries its id (QAction::data) and sends it when triggered.
    QAction* Bind(QAction* action, int id);
    // Applies the update predicates to every bound action.
    void UpdateAll();
    const std::vector<QAction*>& ActionsFor(int id) const;

  private:
    void RunPosted();

    CommandRouter& router_;
    std::map<int, std::vector<QAction*>> actions_;
    bool runScheduled_ = false;
};

}  // namespace platform
