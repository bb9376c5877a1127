/*
 * Turns label text into a list of runs. Bracket or angle tags that ParseTag accepts become Space
 * or Image runs. Everything else, including any tag it rejects, is merged into Text runs, so
 * neighbouring text never forms two runs.
 */
#include "ui/core/inline_text.h"

#include <charconv>

namespace ui {

// Accepts only a whole decimal int. An empty string, trailing characters or an out-of-range value
// give false; for example "12px" fails because p stops at 'p'.
static bool ToInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Splits on the space character only and skips runs of spaces, so a tab stays inside a part.
static std::vector<std::string_view> SplitSpaces(std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ') ++i;
        if (i > start) parts.push_back(s.substr(start, i - start));
    }
    return parts;
}

// Tries to read one tag whose body (between the brackets) is `body`.
static bool ParseTag(std::string_view body, bool angle, InlineRun& run) {
    const auto parts = SplitSpaces(body);
    if (parts.size() == 2 && parts[0] == "x") {
        int n = 0;
        // The pixel count must lie between 0 and 10000; anything else rejects the whole tag, which
        // then shows as text.
        if (!ToInt(parts[1], n) || n < 0 || n > 10000) return false;
        run = InlineRun{};
        run.kind = InlineRun::Kind::Space;
        run.space = n;
        return true;
    }
    if (!angle && parts.size() >= 2 && parts[0] == "i") {
        // File names may not contain spaces; "cells" and "index" are optional.
        run = InlineRun{};
        run.kind = InlineRun::Kind::Image;
        run.file = std::string(parts[1]);
        run.cells = 1;
        run.index = 0;
        if (parts.size() >= 3 && (!ToInt(parts[2], run.cells) || run.cells < 1 || run.cells > 1000)) return false;
        if (parts.size() >= 4 && (!ToInt(parts[3], run.index) || run.index < 0)) return false;
        // A fifth part, such as the second half of a file name containing a space, rejects the
        // tag.
        if (parts.size() > 4) return false;
        return true;
    }
    return false;
}

std::vector<InlineRun> ParseInlineText(std::string_view text) {
    std::vector<InlineRun> runs;
    auto appendText = [&](std::string_view s) {
        if (s.empty()) return;
        if (!runs.empty() && runs.back().kind == InlineRun::Kind::Text) runs.back().text.append(s);
        else { InlineRun r; r.text = std::string(s); runs.push_back(std::move(r)); }
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '{' || c == '<') {
            const char close = c == '{' ? '}' : '>';
            const std::size_t end = text.find(close, i + 1);
            InlineRun run;
            // With no closing bracket, or a rejected body, control falls through and the bracket
            // becomes text. For example, "{x}" has one part and stays as written.
            if (end != std::string_view::npos && ParseTag(text.substr(i + 1, end - i - 1), c == '<', run)) {
                runs.push_back(std::move(run));
                i = end + 1;
                continue;
            }
        }
        // Starting at i + 1 consumes the rejected bracket as text, so the same position is never
        // tried again.
        std::size_t next = i + 1;
        while (next < text.size() && text[next] != '{' && text[next] != '<') ++next;
        appendText(text.substr(i, next - i));
        i = next;
    }
    return runs;
}

} // namespace ui
