/*
 * Moves the mouse cursor to a screen point; a failed move goes unreported.
 */
#include "platform/cursor.h"

#include <windows.h>

namespace platform {

void MoveCursorTo(int screenX, int screenY) { SetCursorPos(screenX, screenY); }

} // namespace platform
