#pragma once
// What a reader of one of the program's own files mended or left out, gathered for the one note
// it gives (msg::FileMended): each item a catalogue text, with its count where it has one, in
// the order added, joined by "; ".

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/binio.h"
#include "platform/messages.h"
#include "platform/status.h"
#include "platform/text.h"

namespace platform {

class ReadNotes {
  public:
    // Adds "what" followed by the count, unless the count is 0.
    void Add(const char* what, std::int64_t count) {
        if (count != 0) items_.push_back(what + std::to_string(count));
    }
    // Adds a whole item.
    void Add(std::string item) { items_.push_back(std::move(item)); }
    // Adds what MendFixedText did to the file's texts.
    void Add(const TextMends& texts) {
        Add(msg::kUnterminatedTextsCut, texts.cut);
        Add(msg::kNon1251Replaced, texts.replaced);
    }
    bool Empty() const { return items_.empty(); }
    std::string Text() const {
        std::string text;
        for (const std::string& item : items_) text += (text.empty() ? "" : "; ") + item;
        return text;
    }

  private:
    std::vector<std::string> items_;
};

// The operator's whole text of a read whose status holds the bare reason (a refusal) or the
// items of its note (a success): msg::BadFile or msg::FileMended, naming the file. A success
// without a note stays silent.
inline Status NameOwnFile(msg::OwnFile kind, const std::string& path, Status st) {
    if (!st)
        st.message = msg::BadFile(kind, msg::Path(path), st.message);
    else if (!st.message.empty())
        st.message = msg::FileMended(kind, msg::Path(path), st.message);
    return st;
}

// A read that mended or left something out: a success whose message holds the note's items.
inline Status Noted(const ReadNotes& notes) {
    Status st;
    st.message = notes.Text();
    return st;
}

// Reads at most `most` bytes of an own file and parses them: parse(bytes, whole file's size)
// gives the bare status. The result is the operator's whole text naming the file: why it could
// not be read, the refusal, or the note.
template <typename Parse>
Status ReadOwnFile(msg::OwnFile kind, const std::string& path, std::size_t most, Parse&& parse) {
    std::vector<std::uint8_t> bytes;
    const Status read = ReadFileBytes(path, bytes, most);
    if (!read) return Fail(msg::CannotOpenFile(msg::Path(path), read.message));
    return NameOwnFile(kind, path, parse(std::span<const std::uint8_t>(bytes), read.fileSize));
}

}  // namespace platform
