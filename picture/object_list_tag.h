#pragma once
// ObjectListTag: which picture an object list belongs to, so the one saved undo copy of a list
// goes back only into the picture it was taken from. A number is given on first need; it moves
// with the picture record, and a record moved from is left without one, so no two live pictures
// ever carry the same tag.

#include <cstdint>

class ObjectListTag {
  public:
    ObjectListTag() = default;
    ObjectListTag(ObjectListTag&& other) noexcept : value_(other.value_) { other.value_ = 0; }
    ObjectListTag& operator=(ObjectListTag&& other) noexcept {
        if (this != &other) {
            value_ = other.value_;
            other.value_ = 0;
        }
        return *this;
    }
    ObjectListTag(const ObjectListTag&) = delete;
    ObjectListTag& operator=(const ObjectListTag&) = delete;

    // 0 while none has been given.
    std::uint64_t Value() const { return value_; }
    // The tag, given now when the list has none yet.
    std::uint64_t Issue() {
        if (value_ == 0) value_ = ++lastIssued_;
        return value_;
    }

  private:
    std::uint64_t value_ = 0;
    static inline std::uint64_t lastIssued_ = 0;  // user-interface thread only
};
