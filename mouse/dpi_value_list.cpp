/*
 * Splits the skin text at commas, then appends one "0" per value, so "400,800,1600" gives 400,
 * 800, 0, 0: the last piece has no comma and is dropped.
 */
#include "mouse/dpi_value_list.h"

namespace mouse {

DpiValueList DpiValueList::Parse(std::string_view skinText) {
    DpiValueList list;
    std::size_t start = 0;
    for (std::size_t comma = skinText.find(','); comma != std::string_view::npos;
         start = comma + 1, comma = skinText.find(',', start))
        list.entries_.emplace_back(skinText.substr(start, comma - start));
    const std::size_t values = list.entries_.size();
    list.entries_.insert(list.entries_.end(), values, "0");
    return list;
}

} // namespace mouse
