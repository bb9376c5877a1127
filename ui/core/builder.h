// Builds a control tree from a skin file.
//
// A skin is a <Window> element holding fonts, default attributes per control class, named
// styles and exactly one root control. Each element names a control class: the window's
// own factory is asked first, then the toolkit's classes. <Include source="x.xml" a="1"/>
// inserts the children of another file's root, with ${a} replaced by "1" in its
// attribute values, so one template serves several device variants.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/markup.h"
#include "ui/core/notify.h"

namespace ui {

class CControlUI;
class CPaintManagerUI;

// Creates one of the toolkit's own control classes by (case-insensitive) class name.
CControlUI* CreateBuiltinControl(std::string_view className);

class CDialogBuilder {
public:
    // Builds the skin file (relative to the resource folder). Returns the root control,
    // or null when the file cannot be read or is not well formed. Problems that do not
    // stop the build (unknown class or attribute) are collected in Errors().
    CControlUI* Create(std::string_view skinFile, IDialogBuilderCallback* callback, CPaintManagerUI* pm);
    // Same from text in memory; fileName names the source in errors and resolves includes.
    CControlUI* CreateFromText(std::string_view text, std::string_view fileName, IDialogBuilderCallback* callback, CPaintManagerUI* pm);

    const std::vector<std::string>& Errors() const { return errors_; }

    static constexpr std::size_t kMaxSkinBytes = 8 * 1024 * 1024;
    static constexpr int kMaxIncludeDepth = 8;

private:
    using Vars = std::map<std::string, std::string>;
    CControlUI* BuildDocument(const MarkupNode& root, const std::string& file);
    void ApplyWindow(const MarkupNode& window, const std::string& file);
    void BuildWindowChildren(const MarkupNode& parent, const std::string& file, const Vars& vars, int includeDepth, CControlUI*& top);
    bool LoadInclude(const MarkupNode& node, const std::string& file, const Vars& vars, int includeDepth, MarkupResult& doc,
                     std::string& includeFile, Vars& inner);
    CControlUI* BuildControl(const MarkupNode& node, CControlUI* parent, const std::string& file, const Vars& vars, int includeDepth);
    void BuildChildren(const MarkupNode& node, CControlUI* parent, const std::string& file, const Vars& vars, int includeDepth);
    void Include(const MarkupNode& node, CControlUI* parent, const std::string& file, const Vars& vars, int includeDepth);
    bool AttachChild(CControlUI* parent, CControlUI* child);
    void Error(const std::string& file, const MarkupNode& at, const std::string& message);

    IDialogBuilderCallback* callback_ = nullptr;
    CPaintManagerUI* pm_ = nullptr;
    std::vector<std::string> errors_;
};

// Replaces ${name} by its value; unknown names stay as written.
std::string SubstituteVariables(std::string_view text, const std::map<std::string, std::string>& vars);

} // namespace ui
