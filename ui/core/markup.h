// A small, strict reader for the skin and language markup files.
//
// It reads UTF-8 (a leading byte-order mark is skipped), decodes the five named
// entities and numeric character references, keeps CDATA as text, skips comments,
// processing instructions and a simple DOCTYPE, and lower-cases element and attribute
// names so lookups never depend on how a skin author spelled them.  Hard limits on
// size, nesting depth, attribute count and element count keep hostile files from
// costing more than they should; every error names the file, line and column.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct MarkupAttr {
    std::string name;   // lower-cased
    std::string value;  // entities decoded
};

struct MarkupNode {
    std::string name;                 // lower-cased element name
    std::vector<MarkupAttr> attrs;    // in document order
    std::vector<MarkupNode> children; // element children in document order
    std::string text;                 // character data and CDATA directly inside, concatenated
    int line = 0;                     // 1-based position of the element's '<'
    int column = 0;

    // Value of the attribute with this lower-case name, or null.
    const std::string* attr(std::string_view lowerName) const;
};

struct MarkupLimits {
    std::size_t maxBytes = 4 * 1024 * 1024;
    int maxDepth = 64;
    int maxAttributes = 64;  // on one element
    // Elements in one file, the root included.  Each element costs well over a hundred
    // bytes of tree, so a few megabytes of "<a/>" would otherwise cost hundreds of MB.
    // The largest real skin, the main window with its includes (styles, three mouse
    // pages, three placeholder pages), has about 850 elements, the 1,500-control
    // benchmark skin about 1,500 and a language file under 200: 50,000 leaves room for
    // many more pages while capping the tree at a few MB.
    int maxElements = 50000;
};

struct MarkupError {
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;
    // "file:line:column: message"
    std::string toString() const;
};

struct MarkupResult {
    bool ok = false;
    MarkupNode root;
    MarkupError error;
};

MarkupResult ParseMarkup(std::string_view bytes, std::string_view fileName,
                         const MarkupLimits& limits = {});

// ASCII lower-casing used for every name comparison in the toolkit.
std::string ToLowerAscii(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);

} // namespace ui
