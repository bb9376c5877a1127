/*
 * Keeps a process-wide list of registered paint managers. When an output path is set, it writes a
 * tab-separated dump of every window's control tree to that file. The path comes from an
 * environment variable read on first use, unless InspectorSetPath set it earlier. Removing a
 * window rewrites the file at once, so the closed window's controls drop out of it.
 */
#include "ui/core/inspector.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "ui/core/file_util.h"
#include "ui/core/paint_manager.h"

namespace ui {

namespace {

struct InspectorState {
    std::vector<CPaintManagerUI*> windows;
    std::string path;
    bool pathKnown = false;
};

InspectorState& State() {
    static InspectorState s;
    return s;
}

const std::string& Path() {
    InspectorState& s = State();
    // The environment is read only once, so later changes to it are ignored. InspectorSetPath also
    // sets pathKnown, so after it the environment is never consulted.
    if (!s.pathKnown) {
        s.pathKnown = true;
        if (const char* env = std::getenv("HALVOREN_INSPECT")) s.path = env;
    }
    return s.path;
}

// Tabs and line breaks are escaped so each control stays on one line with a fixed field count.
// Backslashes are doubled so an escape cannot be confused with literal text.
void Escape(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default: out.push_back(c);
        }
    }
}

void Dump(std::string& out, const CPaintManagerUI& pm, CControlUI* c, Point origin) {
    if (!c) return;
    // Control positions are shifted by the host's client origin, or by nothing when the manager
    // has no host.
    const Rect rc = c->GetPos().offset(origin.x, origin.y);
    out += pm.GetWindowClass();
    out.push_back('\t');
    Escape(out, c->GetName());
    out.push_back('\t');
    out.append(c->GetClass());
    out.push_back('\t');
    out += std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," + std::to_string(rc.bottom);
    out.push_back('\t');
    out.push_back(c->IsVisible() ? '1' : '0');
    out.push_back('\t');
    out.push_back(c->AcceptsInput() ? '1' : '0'); // what a click would reach
    out.push_back('\t');
    out.push_back(c->IsSelectedState() ? '1' : '0');
    out.push_back('\t');
    Escape(out, c->InspectValue());
    out.push_back('\t');
    Escape(out, c->GetDisplayText());
    out.push_back('\t');
    out.push_back(c->IsFocused() ? '1' : '0');
    out.push_back('\n');
    // Children follow their parent depth first, so the lines appear in tree order.
    for (int i = 0; i < c->GetChildCount(); ++i) Dump(out, pm, c->GetChildAt(i), origin);
}

} // namespace

void InspectorAddWindow(CPaintManagerUI* pm) { State().windows.push_back(pm); }

void InspectorRemoveWindow(CPaintManagerUI* pm) {
    auto& w = State().windows;
    w.erase(std::remove(w.begin(), w.end(), pm), w.end());
    InspectorUpdate();
}

void InspectorSetPath(const std::string& path) {
    State().path = path;
    State().pathKnown = true;
}

std::string InspectorSnapshot() {
    std::string out;
    for (CPaintManagerUI* pm : State().windows) {
        // Managers without a root control contribute no lines.
        if (!pm->GetRoot()) continue;
        const Point origin = pm->GetHost() ? pm->GetHost()->HostClientOrigin() : Point{};
        Dump(out, *pm, pm->GetRoot(), origin);
    }
    return out;
}

bool InspectorEnabled() { return !Path().empty(); }

void InspectorUpdate() {
    const std::string& path = Path();
    if (path.empty()) return;
    WriteFileAtomically(path, InspectorSnapshot());
}

} // namespace ui
