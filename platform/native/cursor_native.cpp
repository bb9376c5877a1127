/*
 * Records cursor moves in file-level values instead of making them: a count and the last point,
 * which tests read and reset.
 */
#include "platform/cursor.h"

namespace platform {

namespace {
int g_moves = 0;
int g_x = 0;
int g_y = 0;
} // namespace

void MoveCursorTo(int screenX, int screenY) {
    ++g_moves;
    g_x = screenX;
    g_y = screenY;
}

int CursorMoveCount() { return g_moves; }

void LastCursorMove(int& screenX, int& screenY) {
    screenX = g_x;
    screenY = g_y;
}

void ForgetCursorMoves() { g_moves = g_x = g_y = 0; }

} // namespace platform
