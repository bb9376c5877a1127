// The DPI numbers a stage's slider position stands for, parsed from the skin text of the
// first stage's edit ("400,800,1600,"): the device stores the position, the page shows
// the entry at that position.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mouse {

class DpiValueList {
public:
    DpiValueList() = default;
    // Every piece followed by a "," is one value; text after the last comma is ignored
    // (so the last value needs its comma too). The list is then extended by one "0" per
    // value, so positions past the skin's values still show a number.
    static DpiValueList Parse(std::string_view skinText);

    int size() const { return static_cast<int>(entries_.size()); }
    bool Contains(int valueIndex) const { return valueIndex >= 0 && valueIndex < size(); }
    // The text for a slider position; null when the position is outside the list (the
    // page then leaves the edit as it was).
    const std::string* Entry(int valueIndex) const { return Contains(valueIndex) ? &entries_[valueIndex] : nullptr; }
    const std::vector<std::string>& entries() const { return entries_; }

private:
    std::vector<std::string> entries_;
};

} // namespace mouse
