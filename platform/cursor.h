// The system's mouse cursor.
#pragma once

namespace platform {

// Puts the cursor at a point of the screen (physical pixels).
void MoveCursorTo(int screenX, int screenY);

#ifndef _WIN32
// The native stand-in remembers the moves instead of making them, for tests.
int CursorMoveCount();
void LastCursorMove(int& screenX, int& screenY);
void ForgetCursorMoves();
#endif

} // namespace platform
