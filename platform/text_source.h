#pragma once
// An edit field that a routine reads text from and then empties and hides (the text figure's
// editor). The UI implements it on its widget; tests implement it on a string.

#include <string>
#include <string_view>

namespace platform {

class TextSource {
  public:
    virtual ~TextSource() = default;
    virtual std::string Text() const = 0;  // UTF-8
    virtual void SetText(std::string_view utf8) = 0;
    virtual void Hide() = 0;
};

}  // namespace platform
