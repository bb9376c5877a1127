// Entry points of the mouse library "Corvantis_Plover.dll" (46 names, suffix "_Plover"), in
// the order they are looked up: exactly the 46 rows of the family
// (entry_points_tern_family.h; the names there with "_Plover" for "##S").
#pragma once

#include "device/entry_points_tern_family.h"

#define HALVOREN_PLOVER_ENTRY_POINTS(X)                                                   \
    HALVOREN_TERN_FAMILY_ENTRY_POINTS(X, _Plover, 256, HALVOREN_TERN_FAMILY_SET_LED_RATE, \
                                      HALVOREN_TERN_FAMILY_NO_OWN_ENTRY_POINTS)
