#pragma once
// Cursors are named by their resource number; the UI layer maps a number to its image.

namespace platform {

struct CursorHandle {
    int id = 0;  // 0 = none loaded
    bool Loaded() const { return id != 0; }
    friend bool operator==(CursorHandle, CursorHandle) = default;
};

constexpr int kCursorArrow = 32512;  // the system arrow

}  // namespace platform
