// The inspector: when HALVOREN_INSPECT names a file, every window's control tree is written
// there after each layout (one line per control, tab separated), so end-to-end tests can
// find controls on screen and click them with real input.
#pragma once

#include <string>

namespace ui {

class CPaintManagerUI;

void InspectorAddWindow(CPaintManagerUI* pm);
void InspectorRemoveWindow(CPaintManagerUI* pm);
// Rewrites the file with the controls of every live window (no-op when disabled).
void InspectorUpdate();
// True when a file is written.
bool InspectorEnabled();
// Overrides the environment (tests); an empty path disables the inspector.
void InspectorSetPath(const std::string& path);
// The text the file would contain now.
std::string InspectorSnapshot();

} // namespace ui
