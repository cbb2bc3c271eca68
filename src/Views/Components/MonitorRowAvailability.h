#pragma once

#include "Models/DisplayID.h"

namespace ulvo {

struct DisplayStoreState;

// Whether the monitor rows of a display (its DDC/CI controls) take a new value now: not while a
// probe runs or settles, a probe or write lease is held (an answer may still be on the wire), or
// a VCP dump runs or settles. Pending writes alone do not hold them: the write queue folds a new
// value of a control into the write waiting for it, so quick presses add up instead of being
// lost, and the row keeps the keyboard focus. Main thread only.
bool monitorRowsTakeValues(const DisplayStoreState& state, DisplayID displayID);

} // namespace ulvo
