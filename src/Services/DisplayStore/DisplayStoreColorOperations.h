#pragma once

#include <functional>

#include "Models/DisplayID.h"

namespace ulvo {

struct ColorAdjustment;

// A display's software colour as the adjustment controls edit it, and deleting its saved value.
// The display store's SoftwareColor implements it. Main thread only.
class DisplayStoreColorOperations {
public:
    virtual ~DisplayStoreColorOperations() = default;

    // The saved adjustment of a visible display, else the neutral one; whatever the software
    // colour switch says.
    virtual ColorAdjustment colorAdjustment(DisplayID displayID) const = 0;
    // The interface's commit of one change: records the undo value, edits the saved value (or the
    // neutral one), keeps software brightness within 0.1...1.5, saves, writes the tables and, when
    // they were written, offers the recent-change prompt. The outcome is the status message.
    virtual void updateColorAdjustment(DisplayID displayID, const std::function<void(ColorAdjustment&)>& mutate) = 0;
    // Writes `adjustment` as it is and changes nothing else but the status message on a failure.
    virtual bool applyTemporaryColorAdjustment(const ColorAdjustment& adjustment, DisplayID displayID) = 0;
    // Deletes the display's saved software colour (it becomes the undo value) and writes neutral
    // output; the recent-change prompt is offered only when the neutral write succeeded.
    virtual void clearSavedAdjustment(DisplayID displayID) = 0;
};

} // namespace ulvo
