#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Models/ColorOutput/HardwareBrightnessWriteFailure.h"
#include "Models/Components/AdjustmentNudge.h"
#include "Models/Components/HardwareSliderCommitModel.h"
#include "Models/Components/SoftwareSliderCommitModel.h"
#include "Models/Components/ValueRange.h"

namespace ulvo {

class MainQueue;

// A software value behind a slider row, as its creator gives it on every render.
struct SoftwareSliderSource {
    // The committed value; writing it is the commit.
    SliderValueBinding value;
    ValueRange range;
    // Step of the nudges, the arrow keys and the slider.
    double step = 0.01;
    // The latest failed brightness write of the display (brightness rows).
    std::optional<HardwareBrightnessWriteFailure> hardwareWriteFailure;
    // Shows a value without committing it (the panel's live preview while dragging).
    std::function<void(double)> onPreview;
};

// What a slider row draws and commits, whichever kind of value it is over: a software value
// committed through its binding, or a monitor control committed through the store's DDC write.
// The row is drawn the same way for both; only the commit rules differ, and those live in the two
// commit models this holds one of.
//
// Main thread only, like the models.
class SliderRowSource {
public:
    SliderRowSource(MainQueue& mainQueue, SoftwareSliderSource software);
    SliderRowSource(MainQueue& mainQueue, HardwareSliderInputs monitor);
    SliderRowSource(const SliderRowSource&) = delete;
    SliderRowSource& operator=(const SliderRowSource&) = delete;

    // New inputs of the same kind; a source never changes kind (the row would change its commit
    // rules mid-drag).
    void update(SoftwareSliderSource software);
    void update(HardwareSliderInputs monitor);

    bool isMonitor() const { return std::holds_alternative<Monitor>(source_); }
    // The model of a software source, or of a monitor source; nullptr for the other kind.
    const SoftwareSliderCommitModel* softwareModel() const;
    const HardwareSliderCommitModel* monitorModel() const;

    ValueRange range() const;
    double step() const;
    double draftValue() const;
    bool isEditing() const;

    // Called after every change the model makes on its own.
    void setStateObserver(std::function<void()> observer);
    void writeSliderValue(double x);
    void editingChanged(bool editing);
    void nudge(AdjustmentNudgeDirection direction);
    void commitTypedValue(double x);
    void appear();
    void disappear();

    // The readout's text: `committedText` at rest, else the draft or pending value through
    // `format` (a monitor control is always shown as a percent).
    std::string displayedValueText(const std::string& committedText,
                                   const std::function<std::string(double)>& format) const;

private:
    struct Software {
        SoftwareSliderSource inputs;
        std::unique_ptr<SoftwareSliderCommitModel> model;
    };
    struct Monitor {
        std::unique_ptr<HardwareSliderCommitModel> model;
    };
    std::variant<Software, Monitor> source_;
};

} // namespace ulvo
