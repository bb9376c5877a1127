// Inline markup inside label texts, used by list rows such as macro steps:
//   {x N} or <x N>         horizontal space of N pixels
//   {i file cells index}   one cell of a picture strip cut into `cells` equal cells
// Anything else is plain text; a malformed tag is shown as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct InlineRun {
    enum class Kind { Text, Space, Image };
    Kind kind = Kind::Text;
    std::string text;  // Text
    int space = 0;     // Space: logical pixels
    std::string file;  // Image
    int cells = 1;
    int index = 0;
    bool operator==(const InlineRun&) const = default;
};

std::vector<InlineRun> ParseInlineText(std::string_view text);

} // namespace ui
