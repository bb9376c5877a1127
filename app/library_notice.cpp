/*
 * Builds the notice for a device library problem by picking a resource id from the problem and
 * build width, resolving it in the current language, and filling its placeholders.
 */
#include "app/library_notice.h"

#include "ui/core/resource_manager.h"

namespace halvoren {
namespace {

void Replace(std::string& text, std::string_view field, const std::string& value) {
    // The search restarts just past the inserted value, so a value that itself contains the field
    // is never replaced again.
    for (std::size_t at = text.find(field); at != std::string::npos; at = text.find(field, at + value.size()))
        text.replace(at, field.size(), value);
}

} // namespace

std::string LibraryNoticeText(Variant variant, platform::LibraryProblem problem, const std::string& folder, bool sixtyFourBit) {
    std::string_view id;
    switch (problem) {
    // None gives an empty notice without looking up any resource.
    case platform::LibraryProblem::None: return {};
    case platform::LibraryProblem::Missing: id = "library.missing"; break;
    case platform::LibraryProblem::CannotLoad: id = "library.cannot_load"; break;
    case platform::LibraryProblem::OtherBuild: id = sixtyFourBit ? "library.other_build.64" : "library.other_build.32"; break;
    }
    std::string text = ui::CResourceManager::Instance().Resolve(id);
    Replace(text, "{file}", InfoOf(variant).library);
    Replace(text, "{folder}", folder);
    return text;
}

} // namespace halvoren
