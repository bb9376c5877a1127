// Process-wide resources shared by every window: the skin folder and the text table that
// language files fill.
#pragma once

#include <functional>
#include <mutex>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ui {

class CResourceManager {
public:
    static CResourceManager& Instance();

    void SetResourcePath(std::string folder) { resourcePath_ = std::move(folder); }
    const std::string& GetResourcePath() const { return resourcePath_; }

    // Loads a language file (root element with <Text id="..." value="..."/> children) into
    // the text table, replacing ids it defines and keeping all others. Returns false and
    // leaves the table unchanged when the file is missing, empty, larger than 4 MiB or not
    // well formed.
    bool LoadLanguage(const std::string& utf8Path);
    // Same, from bytes already in memory (fileName only names the source in errors).
    bool LoadLanguageText(std::string_view bytes, std::string_view fileName);

    void SetText(const std::string& id, const std::string& value);
    void ClearTexts();
    bool HasText(const std::string& id) const;

    // The text of id; otherwise what the fallback answers; otherwise id itself.
    std::string Resolve(std::string_view id) const;
    // The text of id with its "%s" replaced by the values in order.
    std::string Fill(std::string_view id, std::initializer_list<std::string> values) const;
    // Replaces every "%{N}" in text by the text of id "*NNN" (three digits, zero padded).
    std::string ExpandReferences(std::string_view text) const;

    // Asked for ids missing from the table (a window's text query); null answer = none.
    using Fallback = std::function<const char*(std::string_view id)>;
    void SetFallback(Fallback f) { fallback_ = std::move(f); }

    static constexpr std::size_t kMaxLanguageFileBytes = 4 * 1024 * 1024;

private:
    std::string resourcePath_;
    std::unordered_map<std::string, std::string> texts_;
    Fallback fallback_;
    // Worker threads may look texts up while the UI thread loads a language.
    mutable std::mutex mutex_;
};

} // namespace ui
