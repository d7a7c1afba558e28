#pragma once
// The desktop's opener (xdg-open) started on a file without waiting for it. It runs in a
// session of its own, so it and a viewer it starts outlive the program; its end is watched from
// the event loop, and its exit status says whether a viewer took the file.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class DesktopOpener {
  public:
    DesktopOpener();
    // Stops watching; the openers still running run on.
    ~DesktopOpener();
    DesktopOpener(const DesktopOpener&) = delete;
    DesktopOpener& operator=(const DesktopOpener&) = delete;

    // Starts `program file` and returns at once: false when it cannot be started. Otherwise
    // `ended` is called from the event loop once the program has ended, with true when it exited
    // with status 0 (a viewer took the file), false for any other status or a signal.
    bool Start(const std::string& program, const std::string& file,
               std::function<void(bool shown)> ended);
    // How many started openers have not ended yet.
    int Running() const { return static_cast<int>(runs_.size()); }

  private:
    struct Run;
    void Finish(Run* run, int waitStatus);

    std::vector<std::unique_ptr<Run>> runs_;
};

}  // namespace platform
