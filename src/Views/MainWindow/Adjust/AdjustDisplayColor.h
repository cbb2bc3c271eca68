#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Models/ColorAdjustment.h"
#include "Models/DisplayID.h"
#include "Models/MainWindow/Adjust/AdjustColorEdits.h"

namespace ulvo {

class ViewContext;
struct AdjustSliderRowSpec;
struct NativeSliderRowInputs;
struct SliderValueBinding;

// The Adjust page's way to the saved colour of the display it shows: reads go to the store's
// `colorAdjustment(for:)`, and every write is one `updateColorAdjustment(for:mutate:)`, a complete
// store change (undo value, save, transfer tables, recent-change prompt). The display is the one of
// the last render; a store that no longer lists it refuses the write in its status line. Main
// thread only; `context` outlives it.
class AdjustDisplayColor {
public:
    explicit AdjustDisplayColor(ViewContext& context) : context_(context) {}

    void setDisplayID(std::optional<DisplayID> displayID) { displayID_ = displayID; }
    std::optional<DisplayID> displayID() const { return displayID_; }
    ViewContext& context() const { return context_; }

    // The saved adjustment, or the neutral one (also without a display).
    ColorAdjustment adjustment() const;
    // One store update; nothing without a display.
    void update(const std::function<void(ColorAdjustment&)>& mutate) const;
    // The two-way binding of one numeric field.
    SliderValueBinding binding(ColorAdjustmentNumber field) const;
    // Why no software colour reaches the display, in the interface's language; nothing while it
    // takes colour tables (and without a display).
    std::optional<std::string> softwareColorUnavailableLine() const;
    // A slider row's inputs for `spec`, with the current value's text.
    NativeSliderRowInputs sliderRowInputs(const AdjustSliderRowSpec& spec) const;

private:
    ViewContext& context_;
    std::optional<DisplayID> displayID_;
};

} // namespace ulvo
