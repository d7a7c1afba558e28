#pragma once
// What the main window asks of the application that owns it: the state block, the document,
// the command router with its Qt bridge, and the recent-file list with the open road its
// entries take. The main window knows the application only through this.

#include <QString>

class CVarnelDoc;
class RecentFileList;
struct CGlobalState;
namespace platform {
class CommandRouter;
class QtCommandBridge;
}  // namespace platform

class FrameHost {
  public:
    virtual CGlobalState& State() = 0;
    virtual CVarnelDoc& Doc() = 0;
    virtual platform::CommandRouter& Router() = 0;
    virtual platform::QtCommandBridge& Bridge() = 0;
    virtual RecentFileList& Recent() = 0;
    // Opens a picture as File/Open does; false (reported) when it cannot be opened.
    virtual bool OpenDocumentFile(const QString& path) = 0;

  protected:
    ~FrameHost() = default;
};
