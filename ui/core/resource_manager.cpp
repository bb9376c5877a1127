/*
 * Implements the process-wide text table. Language files are read whole and parsed as markup, then
 * their id/value pairs are merged into the table under the mutex. Resolve looks an id up in the
 * table, then asks the fallback, then falls back to the id itself. Fill and ExpandReferences both
 * build on Resolve, substituting "%s" placeholders and "%{N}" references.
 */
#include "ui/core/resource_manager.h"

#include <cstdio>

#include "ui/core/file_util.h"
#include "ui/core/markup.h"

namespace ui {

CResourceManager& CResourceManager::Instance() {
    static CResourceManager instance;
    return instance;
}

bool CResourceManager::LoadLanguage(const std::string& utf8Path) {
    std::string bytes;
    if (ReadWholeFile(utf8Path, kMaxLanguageFileBytes, bytes) != ReadStatus::Ok) return false;
    return LoadLanguageText(bytes, utf8Path);
}

bool CResourceManager::LoadLanguageText(std::string_view bytes, std::string_view fileName) {
    if (bytes.empty() || bytes.size() > kMaxLanguageFileBytes) return false;
    MarkupLimits limits;
    limits.maxBytes = kMaxLanguageFileBytes;
    // Parsing happens before the lock is taken, so a malformed file returns false with the table
    // untouched.
    MarkupResult doc = ParseMarkup(bytes, fileName, limits);
    if (!doc.ok) return false;
    std::lock_guard lock(mutex_);
    for (const MarkupNode& child : doc.root.children) {
        // Only direct children named exactly "text" count; a child lacking either attribute is
        // skipped, and a repeated id keeps its last value.
        if (child.name != "text") continue;
        const std::string* id = child.attr("id");
        const std::string* value = child.attr("value");
        if (!id || !value) continue;
        texts_[*id] = *value;
    }
    return true;
}

void CResourceManager::SetText(const std::string& id, const std::string& value) {
    std::lock_guard lock(mutex_);
    texts_[id] = value;
}

void CResourceManager::ClearTexts() {
    std::lock_guard lock(mutex_);
    texts_.clear();
}

bool CResourceManager::HasText(const std::string& id) const {
    std::lock_guard lock(mutex_);
    return texts_.count(id) != 0;
}

std::string CResourceManager::Fill(std::string_view id, std::initializer_list<std::string> values) const {
    std::string text = Resolve(id);
    std::size_t from = 0;
    // Extra values beyond the placeholders are ignored, and missing values leave the remaining
    // "%s" as is; e.g. "%s of %s" with {"3","7"} gives "3 of 7".
    for (const std::string& value : values) {
        const std::size_t at = text.find("%s", from);
        if (at == std::string::npos) break;
        text.replace(at, 2, value);
        // Searching resumes after the inserted value, so a "%s" inside a value is never replaced.
        from = at + value.size();
    }
    return text;
}

std::string CResourceManager::Resolve(std::string_view id) const {
    {
        std::lock_guard lock(mutex_);
        auto it = texts_.find(std::string(id));
        if (it != texts_.end()) return it->second;
    }
    // The lock is released before the fallback runs, so the fallback is called without holding the
    // mutex.
    if (fallback_) {
        if (const char* answer = fallback_(id)) return answer;
    }
    return std::string(id);
}

std::string CResourceManager::ExpandReferences(std::string_view text) const {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = text.find("%{", i);
        if (start == std::string_view::npos) break;
        const std::size_t close = text.find('}', start + 2);
        // An unclosed "%{" ends scanning, and the rest of the text is appended unchanged below.
        if (close == std::string_view::npos) break;
        const std::string_view digits = text.substr(start + 2, close - start - 2);
        // Only one to three decimal digits count as a reference; e.g. "%{7}" resolves id "*007",
        // while "%{ab}" and "%{}" are copied verbatim.
        bool numeric = !digits.empty() && digits.size() <= 3;
        for (char c : digits) numeric = numeric && c >= '0' && c <= '9';
        out.append(text.substr(i, start - i));
        if (numeric) {
            char id[8];
            std::snprintf(id, sizeof id, "*%03d", std::atoi(std::string(digits).c_str()));
            out += Resolve(id);
        } else {
            out.append(text.substr(start, close + 1 - start));
        }
        i = close + 1;
    }
    out.append(text.substr(i));
    return out;
}

} // namespace ui
