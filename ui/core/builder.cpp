/*
 * Turns a skin document into a tree of controls. Create reads the file from the resource folder,
 * CreateFromText parses it, and BuildDocument applies the window's attributes before
 * BuildWindowChildren registers fonts, class defaults and styles with the paint manager and builds
 * the single root control. BuildControl creates each element, applies its attributes and attaches
 * it, recursing through BuildChildren, while Include and LoadInclude splice in other files with
 * their own variables and count depth against kMaxIncludeDepth. Problems are formatted as
 * file:line:column, logged and appended to errors_, which no call here clears.
 */
#include "ui/core/builder.h"

#include <functional>
#include <unordered_map>

#include "ui/core/button.h"
#include "ui/core/combo.h"
#include "ui/core/container.h"
#include "ui/core/debug_log.h"
#include "ui/core/edit.h"
#include "ui/core/file_util.h"
#include "ui/core/gif_anim.h"
#include "ui/core/label.h"
#include "ui/core/list.h"
#include "ui/core/paint_manager.h"
#include "ui/core/resource_manager.h"
#include "ui/core/slider.h"
#include "ui/core/tree.h"

namespace ui {

// The table is built once on first use; each lookup creates a fresh control for the caller, and an
// unknown name gives null so BuildControl can report it.
CControlUI* CreateBuiltinControl(std::string_view className) {
    using Factory = CControlUI* (*)();
    static const std::unordered_map<std::string, Factory> table = {
        {"control", [] { return static_cast<CControlUI*>(new CControlUI); }},
        {"container", [] { return static_cast<CControlUI*>(new CContainerUI); }},
        {"verticallayout", [] { return static_cast<CControlUI*>(new CVerticalLayoutUI); }},
        {"horizontallayout", [] { return static_cast<CControlUI*>(new CHorizontalLayoutUI); }},
        {"tablayout", [] { return static_cast<CControlUI*>(new CTabLayoutUI); }},
        {"label", [] { return static_cast<CControlUI*>(new CLabelUI); }},
        {"text", [] { return static_cast<CControlUI*>(new CTextUI); }},
        {"button", [] { return static_cast<CControlUI*>(new CButtonUI); }},
        {"option", [] { return static_cast<CControlUI*>(new COptionUI); }},
        {"checkbox", [] { return static_cast<CControlUI*>(new CCheckBoxUI); }},
        {"edit", [] { return static_cast<CControlUI*>(new CEditUI); }},
        {"combo", [] { return static_cast<CControlUI*>(new CComboUI); }},
        {"list", [] { return static_cast<CControlUI*>(new CListUI); }},
        {"listlabelelement", [] { return static_cast<CControlUI*>(new CListLabelElementUI); }},
        {"treeview", [] { return static_cast<CControlUI*>(new CTreeViewUI); }},
        {"treenode", [] { return static_cast<CControlUI*>(new CTreeNodeUI); }},
        {"slider", [] { return static_cast<CControlUI*>(new CSliderUI); }},
        {"progress", [] { return static_cast<CControlUI*>(new CProgressUI); }},
        {"gifanim", [] { return static_cast<CControlUI*>(new CGifAnimUI); }},
    };
    auto it = table.find(ToLowerAscii(className));
    return it == table.end() ? nullptr : it->second();
}

std::string SubstituteVariables(std::string_view text, const std::map<std::string, std::string>& vars) {
    // Without variables or any "${" the text is returned unchanged.
    if (vars.empty() || text.find("${") == std::string_view::npos) return std::string(text);
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = text.find("${", i);
        // An unclosed "${" ends the scan and the rest is appended verbatim; an inserted value is
        // not scanned again because i moves past the closing brace.
        if (start == std::string_view::npos) break;
        const std::size_t end = text.find('}', start + 2);
        if (end == std::string_view::npos) break;
        out.append(text.substr(i, start - i));
        // "${name:fallback}" gives the fallback when the include does not set the name.
        const std::string_view inner = text.substr(start + 2, end - start - 2);
        const std::size_t colon = inner.find(':');
        // Only the part before the first ':' is the name, looked up in lower case: with vars
        // {size: "14"}, "${Size:12}" gives "14", without size it gives "12", and "${x}" with no x
        // and no fallback stays "${x}".
        auto it = vars.find(ToLowerAscii(inner.substr(0, colon)));
        if (it != vars.end()) out += it->second;
        else if (colon != std::string_view::npos) out.append(inner.substr(colon + 1));
        else out.append(text.substr(start, end + 1 - start));
        i = end + 1;
    }
    out.append(text.substr(i));
    return out;
}

// The position is the element's own line and column in the file named, which may be an included
// one.
void CDialogBuilder::Error(const std::string& file, const MarkupNode& at, const std::string& message) {
    std::string line = file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + message;
    DebugLog(line);
    errors_.push_back(std::move(line));
}

static std::string SkinPath(std::string_view file) {
    return JoinPath(CResourceManager::Instance().GetResourcePath(), file);
}

CControlUI* CDialogBuilder::Create(std::string_view skinFile, IDialogBuilderCallback* callback, CPaintManagerUI* pm) {
    std::string bytes;
    const std::string path = SkinPath(skinFile);
    const ReadStatus st = ReadWholeFile(path, kMaxSkinBytes, bytes);
    if (st != ReadStatus::Ok) {
        // Reading fails before any element exists, so the position is given as 1:1.
        std::string line = std::string(skinFile) + ":1:1: cannot read the skin file (" + path + ")";
        DebugLog(line);
        errors_.push_back(std::move(line));
        return nullptr;
    }
    return CreateFromText(bytes, skinFile, callback, pm);
}

CControlUI* CDialogBuilder::CreateFromText(std::string_view text, std::string_view fileName, IDialogBuilderCallback* callback, CPaintManagerUI* pm) {
    // Kept for the whole build: BuildControl asks callback_ first, and every step that sets window
    // settings, fonts, defaults or styles needs pm_; with a null pm_ those steps are skipped
    // without an error.
    callback_ = callback;
    pm_ = pm;
    MarkupLimits limits;
    limits.maxBytes = kMaxSkinBytes;
    MarkupResult doc = ParseMarkup(text, fileName, limits);
    if (!doc.ok) {
        std::string line = doc.error.toString();
        DebugLog(line);
        errors_.push_back(std::move(line));
        return nullptr;
    }
    return BuildDocument(doc.root, std::string(fileName));
}

void CDialogBuilder::ApplyWindow(const MarkupNode& window, const std::string& file) {
    if (!pm_) return;
    for (const MarkupAttr& a : window.attrs) {
        Size sz;
        Rect rc;
        Color c = 0;
        // Each branch needs both the name and a valid value, so a known attribute whose value does
        // not parse also reaches the last branch and is reported as unknown.
        if (a.name == "size" && ParseSize(a.value, sz)) pm_->SetInitSize(sz);
        else if (a.name == "caption" && ParseRect(a.value, rc)) pm_->SetCaptionRect(rc);
        else if (a.name == "defaultfontcolor" && ParseColor(a.value, c)) pm_->SetDefaultTextColor(c);
        else if (a.name == "disabledfontcolor" && ParseColor(a.value, c)) pm_->SetDefaultDisabledColor(c);
        else if (a.name == "accentcolor" && ParseColor(a.value, c)) pm_->SetAccentColor(c);
        else Error(file, window, "unknown window attribute '" + a.name + "'");
    }
}

CControlUI* CDialogBuilder::BuildDocument(const MarkupNode& root, const std::string& file) {
    if (root.name != "window") {
        Error(file, root, "the root element must be <Window>, not <" + root.name + ">");
        return nullptr;
    }
    ApplyWindow(root, file);
    CControlUI* top = nullptr;
    // Variables start empty at depth 0; top is filled by the first control met, possibly one
    // inside an include.
    BuildWindowChildren(root, file, {}, 0, top);
    if (!top) Error(file, root, "the window has no root control");
    return top;
}

bool CDialogBuilder::LoadInclude(const MarkupNode& node, const std::string& file, const Vars& vars, int includeDepth,
                                 MarkupResult& doc, std::string& includeFile, Vars& inner) {
    const std::string* source = node.attr("source");
    if (!source) {
        Error(file, node, "<Include> needs a 'source' attribute");
        return false;
    }
    // Each nesting adds one to includeDepth, so a file that includes itself stops after
    // kMaxIncludeDepth levels instead of recursing without end.
    if (includeDepth >= kMaxIncludeDepth) {
        Error(file, node, "includes nested deeper than " + std::to_string(kMaxIncludeDepth) + " (an include loop?)");
        return false;
    }
    // The included file sees the outer variables plus this element's other attributes, whose
    // values are substituted with the outer ones; the source itself uses the outer ones too, so
    // with {dir: "phone"} source="${dir}/row.xml" reads "phone/row.xml".
    inner = vars;
    for (const MarkupAttr& a : node.attrs)
        if (a.name != "source") inner[a.name] = SubstituteVariables(a.value, vars);
    includeFile = SubstituteVariables(*source, vars);
    std::string bytes;
    if (ReadWholeFile(SkinPath(includeFile), kMaxSkinBytes, bytes) != ReadStatus::Ok) {
        Error(file, node, "cannot read the included file '" + includeFile + "'");
        return false;
    }
    MarkupLimits limits;
    limits.maxBytes = kMaxSkinBytes;
    doc = ParseMarkup(bytes, includeFile, limits);
    if (!doc.ok) {
        const std::string line = doc.error.toString();
        DebugLog(line);
        errors_.push_back(line);
        return false;
    }
    return true;
}

void CDialogBuilder::BuildWindowChildren(const MarkupNode& parent, const std::string& file, const Vars& vars, int includeDepth, CControlUI*& top) {
    for (const MarkupNode& child : parent.children) {
        if (child.name == "include") {
            // Shared fonts and styles, or the root control itself, from another file.
            MarkupResult doc;
            std::string includeFile;
            Vars inner;
            // An include at window level may bring fonts and styles or the root control itself;
            // the included root's children are handled as window children.
            if (LoadInclude(child, file, vars, includeDepth, doc, includeFile, inner)) BuildWindowChildren(doc.root, includeFile, inner, includeDepth + 1, top);
        } else if (child.name == "font") {
            if (!pm_) continue;
            int id = 0;
            const std::string* idText = child.attr("id");
            if (!idText || !ParseInt(*idText, id)) {
                Error(file, child, "a <Font> needs a numeric id");
                continue;
            }
            FontSpec f;
            if (const std::string* v = child.attr("name")) f.face = *v;
            if (const std::string* v = child.attr("size")) ParseInt(*v, f.size);
            if (const std::string* v = child.attr("bold")) f.bold = ParseBool(*v);
            if (const std::string* v = child.attr("underline")) f.underline = ParseBool(*v);
            if (const std::string* v = child.attr("italic")) f.italic = ParseBool(*v);
            const std::string* def = child.attr("default");
            pm_->AddFont(id, f, def && ParseBool(*def));
        } else if (child.name == "default" || child.name == "style") {
            if (!pm_) continue;
            // <Default> names the control class it applies to with 'class', <Style> its own name
            // with 'name'; that key is kept out of the stored attributes.
            const std::string key = child.name == "default" ? "class" : "name";
            const std::string* target = child.attr(key);
            if (!target) {
                Error(file, child, "<" + child.name + "> needs a '" + key + "' attribute");
                continue;
            }
            std::vector<std::pair<std::string, std::string>> attrs;
            for (const MarkupAttr& a : child.attrs)
                if (a.name != key) attrs.emplace_back(a.name, a.value);
            if (child.name == "default") pm_->AddDefaultAttributes(*target, std::move(attrs));
            else pm_->AddStyle(*target, std::move(attrs));
        } else if (!top) {
            // Only the first control becomes the root; later ones are reported and not built.
            top = BuildControl(child, nullptr, file, vars, includeDepth);
        } else {
            Error(file, child, "a window has one root control; <" + child.name + "> is ignored");
        }
    }
}

bool CDialogBuilder::AttachChild(CControlUI* parent, CControlUI* child) {
    // Tree nodes attach through the tree calls, under another node or under a tree view; otherwise
    // the parent must be a container, and false makes BuildControl drop the child.
    if (auto* node = dynamic_cast<CTreeNodeUI*>(child)) {
        if (auto* parentNode = dynamic_cast<CTreeNodeUI*>(parent)) return parentNode->AddChildNode(node);
        if (auto* tree = dynamic_cast<CTreeViewUI*>(parent)) return tree->AddNode(node);
    }
    if (auto* container = dynamic_cast<CContainerUI*>(parent)) return container->Add(child);
    return false;
}

void CDialogBuilder::Include(const MarkupNode& node, CControlUI* parent, const std::string& file, const Vars& vars, int includeDepth) {
    MarkupResult doc;
    std::string includeFile;
    Vars inner;
    // The included root's children are built under the same parent as the <Include> element; the
    // included root element itself creates nothing.
    if (LoadInclude(node, file, vars, includeDepth, doc, includeFile, inner)) BuildChildren(doc.root, parent, includeFile, inner, includeDepth + 1);
}

void CDialogBuilder::BuildChildren(const MarkupNode& node, CControlUI* parent, const std::string& file, const Vars& vars, int includeDepth) {
    for (const MarkupNode& child : node.children) {
        if (child.name == "include") {
            Include(child, parent, file, vars, includeDepth);
            continue;
        }
        // A child that fails returns null and is skipped; its siblings are still built.
        BuildControl(child, parent, file, vars, includeDepth);
    }
}

CControlUI* CDialogBuilder::BuildControl(const MarkupNode& node, CControlUI* parent, const std::string& file, const Vars& vars, int includeDepth) {
    // The window's callback is asked first, so it can supply its own class for any name, even a
    // built-in one.
    CControlUI* control = callback_ ? callback_->CreateControl(node.name) : nullptr;
    if (!control) control = CreateBuiltinControl(node.name);
    if (!control) {
        Error(file, node, "unknown control class <" + node.name + ">");
        return nullptr;
    }
    auto apply = [&](const std::string& name, const std::string& value) {
        // A rejected attribute is only reported and the build goes on; the message shows the value
        // before substitution.
        if (!control->SetAttribute(name, SubstituteVariables(value, vars)))
            Error(file, node, "<" + node.name + "> has no attribute '" + name + "' (or its value '" + value + "' is malformed)");
    };
    // Attributes are applied in this order: class defaults, then each style named in 'class' from
    // left to right, then the element's own attributes.
    if (pm_) {
        if (const auto* defaults = pm_->GetDefaultAttributes(node.name))
            for (const auto& [n, v] : *defaults) apply(n, v);
        if (const std::string* cls = node.attr("class")) {
            std::size_t i = 0;
            const std::string names = SubstituteVariables(*cls, vars);
            while (i < names.size()) {
                // Names are split at single spaces and empty ones are skipped: "big  red" yields
                // "big", "", "red".
                const std::size_t end = std::min(names.find(' ', i), names.size());
                const std::string styleName = names.substr(i, end - i);
                if (!styleName.empty()) {
                    if (const auto* style = pm_->GetStyle(styleName))
                        for (const auto& [n, v] : *style) apply(n, v);
                    else Error(file, node, "unknown style '" + styleName + "'");
                }
                i = end + 1;
            }
        }
    }
    for (const MarkupAttr& a : node.attrs)
        if (a.name != "class") apply(a.name, a.value);

    // The root, with a null parent, is never attached; a control its parent refuses is deleted
    // here, after its attributes were already applied.
    if (parent && !AttachChild(parent, control)) {
        Error(file, node, "<" + node.name + "> cannot be placed inside this parent");
        delete control;
        return nullptr;
    }
    if (!node.children.empty()) {
        // Only containers and tree nodes take children; for any other class the children are
        // reported and none of them is created.
        if (dynamic_cast<CContainerUI*>(control) || dynamic_cast<CTreeNodeUI*>(control)) {
            BuildChildren(node, control, file, vars, includeDepth);
        } else {
            Error(file, node, "<" + node.name + "> cannot hold child controls");
        }
    }
    return control;
}

} // namespace ui
