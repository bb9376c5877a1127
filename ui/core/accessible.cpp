/*
 * Works out what a screen reader is told about each toolkit control: its role, a spoken name, a
 * value, state flags and a default action. Most answers come from testing the control's class with
 * dynamic_cast in a fixed order. A name comes from the first of these that is not empty: an
 * explicit accessible name, the control's own text, its tooltip, then the text of the visible
 * sibling before it. When the accessible tree is built, controls with no role are skipped and
 * their children are lifted into the nearest ancestor that has one. Each control given to a reader
 * gets a number on first request, kept in a map until ForgetAccessibleId removes it.
 */
#include "ui/core/accessible.h"

#include <unordered_map>

#include "ui/core/button.h"
#include "ui/core/combo.h"
#include "ui/core/container.h"
#include "ui/core/edit.h"
#include "ui/core/inline_text.h"
#include "ui/core/label.h"
#include "ui/core/list.h"
#include "ui/core/markup.h"
#include "ui/core/resource_manager.h"
#include "ui/core/slider.h"
#include "ui/core/tree.h"

namespace ui {

namespace {

// A text id resolved; a text that is no id stays as it is.
std::string Resolved(const std::string& idOrText) {
    const CResourceManager& rm = CResourceManager::Instance();
    // Resolves the id first, then expands any references inside the resolved text.
    return rm.ExpandReferences(rm.Resolve(idOrText));
}

// What a listener hears of a text: no inline layout marks ({x 4}, picture cells), no
// line breaks.
std::string Spoken(const std::string& shown) {
    std::string text;
    // Only text runs and space runs are kept. Every other kind of run is dropped.
    for (const InlineRun& run : ParseInlineText(shown)) {
        if (run.kind == InlineRun::Kind::Text) text += run.text;
        else if (run.kind == InlineRun::Kind::Space) text += ' ';
    }
    for (char& ch : text)
        if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
    // Trims spaces at both ends. For "  Stage 1 ", first is 2 and the last non-space is at 8,
    // giving a length of 7 and the text "Stage 1". A text of only spaces becomes empty.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A check box, or an option with no group, toggles on and off. A grouped option is one radio
// choice among others.
bool IsToggle(const COptionUI& option) { return dynamic_cast<const CCheckBoxUI*>(&option) || option.GetGroup().empty(); }

} // namespace

bool ParseAccessibleRole(std::string_view word, AccessibleRole& role) {
    // Matching ignores ASCII case. An unknown word leaves role untouched and returns false.
    const std::string w = ToLowerAscii(word);
    if (w == "button") role = AccessibleRole::PushButton;
    else if (w == "checkbox") role = AccessibleRole::CheckButton;
    else if (w == "radio") role = AccessibleRole::RadioButton;
    else if (w == "tab") role = AccessibleRole::PageTab;
    else if (w == "tablist") role = AccessibleRole::PageTabList;
    else if (w == "text") role = AccessibleRole::StaticText;
    else if (w == "graphic") role = AccessibleRole::Graphic;
    else if (w == "group") role = AccessibleRole::Grouping;
    else if (w == "list") role = AccessibleRole::List;
    else if (w == "slider") role = AccessibleRole::Slider;
    else if (w == "none") role = AccessibleRole::None;
    else return false;
    return true;
}

AccessibleRole RoleOf(const CControlUI& c) {
    // A role set in the skin wins. After that the class checks run in this order and the first
    // match decides, so a control that is both an option and a button gets its option role.
    if (c.HasAccessibleRole()) return c.GetAccessibleRole();
    if (dynamic_cast<const CTreeNodeUI*>(&c)) return AccessibleRole::OutlineItem;
    if (dynamic_cast<const CListLabelElementUI*>(&c)) return AccessibleRole::ListItem;
    if (dynamic_cast<const CTreeViewUI*>(&c)) return AccessibleRole::Outline;
    if (dynamic_cast<const CListUI*>(&c)) return AccessibleRole::List;
    if (dynamic_cast<const CComboUI*>(&c)) return AccessibleRole::ComboBox;
    if (dynamic_cast<const CSliderUI*>(&c)) return AccessibleRole::Slider;
    if (dynamic_cast<const CProgressUI*>(&c)) return AccessibleRole::ProgressBar;
    if (dynamic_cast<const CEditUI*>(&c)) return AccessibleRole::Text;
    if (const auto* option = dynamic_cast<const COptionUI*>(&c))
        return IsToggle(*option) ? AccessibleRole::CheckButton : AccessibleRole::RadioButton;
    if (dynamic_cast<const CButtonUI*>(&c)) return AccessibleRole::PushButton;
    // A label says something only when it has something to say.
    if (dynamic_cast<const CLabelUI*>(&c)) return NameOf(c).empty() ? AccessibleRole::None : AccessibleRole::StaticText;
    // A container or picture the skin names is a group or a graphic.
    if (!c.GetAccessibleName().empty())
        return dynamic_cast<const CContainerUI*>(&c) ? AccessibleRole::Grouping : AccessibleRole::Graphic;
    return AccessibleRole::None;
}

namespace {

bool TextIsValue(const CControlUI& c) { return dynamic_cast<const CEditUI*>(&c) || dynamic_cast<const CComboUI*>(&c); }

// The text a control shows as its own (not a value), spoken.
std::string OwnText(const CControlUI& c) {
    // Edits and combos show a value rather than a name, and a control that is not a label has no
    // own text here.
    if (TextIsValue(c) || !dynamic_cast<const CLabelUI*>(&c)) return {};
    return Spoken(c.GetDisplayText());
}

// A control that says nothing itself is named by the text before it in its row, as Windows
// names an edit by the label before it: the nearest visible sibling before it that shows
// a text ("Stage 1" for the slider and the value of its row).
std::string LabelBefore(const CControlUI& c) {
    const CControlUI* parent = c.GetParent();
    if (!parent) return {};
    // If c is not among the parent's children, the index stays -1 and the backward loop does not
    // run.
    int index = -1;
    for (int i = 0; i < parent->GetChildCount(); ++i)
        if (parent->GetChildAt(i) == &c) index = i;
    for (int i = index - 1; i >= 0; --i) {
        const CControlUI* before = parent->GetChildAt(i);
        // Hidden siblings and siblings with no own text are skipped, so the nearest earlier
        // sibling that shows text wins.
        if (!before || !before->IsOwnVisible()) continue;
        if (std::string text = OwnText(*before); !text.empty()) return text;
    }
    return {};
}

} // namespace

std::string NameOf(const CControlUI& c) {
    // An explicit accessible name is resolved as a text id and, like every source below, made
    // speakable.
    if (!c.GetAccessibleName().empty()) return Spoken(Resolved(c.GetAccessibleName()));
    if (std::string text = OwnText(c); !text.empty()) {
        // A row's note ("No library") is heard with its text, as it is seen beside it.
        if (const auto* row = dynamic_cast<const CListLabelElementUI*>(&c); row && !row->GetNote().empty())
            text += ", " + Spoken(row->GetNote());
        return text;
    }
    if (!c.GetToolTip().empty()) return Spoken(Resolved(c.GetToolTip()));
    // Only what a user works with is named by its neighbour; a text names itself.
    const bool plainText = dynamic_cast<const CLabelUI*>(&c) && !TextIsValue(c) && !dynamic_cast<const CButtonUI*>(&c) &&
                           !dynamic_cast<const CProgressUI*>(&c) && !dynamic_cast<const CListLabelElementUI*>(&c);
    return plainText ? std::string() : LabelBefore(c);
}

std::string ValueOf(const CControlUI& c) {
    // A value the control supplies itself takes precedence over the class-based values below.
    if (std::string own = c.AccessibleValue(); !own.empty()) return own;
    if (const auto* progress = dynamic_cast<const CProgressUI*>(&c)) return std::to_string(progress->GetValue());
    if (const auto* edit = dynamic_cast<const CEditUI*>(&c)) return edit->Shown();
    if (const auto* combo = dynamic_cast<const CComboUI*>(&c)) {
        const CControlUI* chosen = combo->GetItemAt(combo->GetCurSel());
        // A null chosen item gives an empty value.
        return chosen ? Spoken(chosen->GetDisplayText()) : std::string();
    }
    return {};
}

unsigned StateOf(const CControlUI& c) {
    unsigned state = 0;
    // Flags are combined with OR. For example, a hidden, disabled but focusable control gets
    // Invisible, Unavailable and Focusable.
    if (!c.IsVisible()) state |= accstate::Invisible;
    if (!c.IsEnabled()) state |= accstate::Unavailable;
    if (c.IsFocusable()) state |= accstate::Focusable;
    if (c.IsFocused()) state |= accstate::Focused;
    if (const auto* option = dynamic_cast<const COptionUI*>(&c)) {
        // A selected toggle is Checked. A selected radio choice is both Selected and Checked.
        if (option->IsSelected()) state |= IsToggle(*option) ? accstate::Checked : accstate::Selected | accstate::Checked;
    } else if (const auto* row = dynamic_cast<const CListLabelElementUI*>(&c)) {
        state |= accstate::Selectable;
        if (row->IsSelected()) state |= accstate::Selected;
        // Only a tree node with child nodes reports Expanded or Collapsed. A leaf reports neither.
        if (const auto* node = dynamic_cast<const CTreeNodeUI*>(&c); node && node->GetChildNodeCount() > 0)
            state |= node->IsExpanded() ? accstate::Expanded : accstate::Collapsed;
    } else if (const auto* edit = dynamic_cast<const CEditUI*>(&c)) {
        if (edit->IsReadOnly()) state |= accstate::ReadOnly;
    } else if (dynamic_cast<const CComboUI*>(&c)) {
        state |= accstate::HasPopup;
    }
    return state;
}

std::string DefaultActionOf(const CControlUI& c) {
    const char* id = nullptr;
    // The action name is a text id resolved to the current language. For a toggle it names the
    // opposite of its current state.
    if (const auto* option = dynamic_cast<const COptionUI*>(&c))
        id = IsToggle(*option) ? (option->IsSelected() ? "acc.action.uncheck" : "acc.action.check") : "acc.action.select";
    else if (dynamic_cast<const CButtonUI*>(&c)) id = "acc.action.press";
    else if (dynamic_cast<const CListLabelElementUI*>(&c)) id = "acc.action.select";
    return id ? CResourceManager::Instance().Resolve(id) : std::string();
}

bool DoDefaultAction(CControlUI& c) {
    // Hidden controls and controls refusing input are not acted on. Only buttons and list rows
    // have an action here, so anything else returns false.
    if (!c.IsVisible() || !c.AcceptsInput()) return false;
    if (auto* button = dynamic_cast<CButtonUI*>(&c)) return button->Activate();
    if (auto* row = dynamic_cast<CListLabelElementUI*>(&c)) return row->Select();
    return false;
}

namespace {

// Controls a screen reader has been told of, by number (the window's thread only).
std::unordered_map<int, CControlUI*>& Numbered() {
    // A function-local static, so the map exists from its first use regardless of initialisation
    // order.
    static std::unordered_map<int, CControlUI*> numbered;
    return numbered;
}
// The first number handed out is 1, so an accessibleId of 0 means the control has no number yet.
int g_lastId = 0;

} // namespace

int AccessibleIdOf(CControlUI& c) {
    // Numbers are given on first request only and never reused, because the counter only grows.
    if (c.accessibleId == 0) {
        c.accessibleId = ++g_lastId;
        Numbered()[c.accessibleId] = &c;
    }
    return c.accessibleId;
}

CControlUI* ControlOfAccessibleId(int id) {
    const auto it = Numbered().find(id);
    return it == Numbered().end() ? nullptr : it->second;
}

void ForgetAccessibleId(CControlUI& c) {
    // For a control that never got a number this erases key 0, which is never in the map, so
    // nothing changes.
    Numbered().erase(c.accessibleId);
    c.accessibleId = 0;
}

std::vector<CControlUI*> AccessibleChildren(const CControlUI& c) {
    std::vector<CControlUI*> out;
    for (int i = 0; i < c.GetChildCount(); ++i) {
        CControlUI* child = c.GetChildAt(i);
        // A hidden child is skipped together with everything under it.
        if (!child || !child->IsOwnVisible()) continue;
        // A child with no role is replaced by its own accessible children, so a roleless row
        // holding a label and a button contributes those two directly.
        if (RoleOf(*child) != AccessibleRole::None) {
            out.push_back(child);
        } else {
            const std::vector<CControlUI*> inner = AccessibleChildren(*child);
            out.insert(out.end(), inner.begin(), inner.end());
        }
    }
    return out;
}

CControlUI* AccessibleParent(const CControlUI& c) {
    CControlUI* p = c.GetParent();
    while (p && p->GetParent() && RoleOf(*p) == AccessibleRole::None) p = p->GetParent();
    return p;
}

} // namespace ui
