#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Models/ColorOutput/QuillaneHardwareBrightnessWriteFailure.h"
#include "Models/Components/QuillaneAdjustmentNudge.h"
#include "Models/Components/QuillaneHardwareSliderCommitModel.h"
#include "Models/Components/QuillaneSoftwareSliderCommitModel.h"
#include "Models/Components/QuillaneValueRange.h"

namespace ulvo {

class MainQueue;

// A software value behind a slider row, as its creator gives it on every render.
struct QuillaneSoftwareSliderSource {
    // The committed value; writing it is the commit.
    QuillaneSliderValueBinding value;
    QuillaneValueRange range;
    // Step of the nudges, the arrow keys and the slider.
    double step = 0.01;
    // The latest failed brightness write of the display (brightness rows).
    std::optional<QuillaneHardwareBrightnessWriteFailure> hardwareWriteFailure;
    // Shows a value without committing it (the panel's live preview while dragging).
    std::function<void(double)> onPreview;
};

// What a slider row draws and commits, whichever kind of value it is over: a software value
// committed through its binding, or a monitor control committed through the store's DDC write.
// The row is drawn the same way for both; only the commit rules differ, and those live in the two
// commit models this holds one of.
//
// Main thread only, like the models.
class QuillaneSliderRowSource {
public:
    QuillaneSliderRowSource(MainQueue& mainQueue, QuillaneSoftwareSliderSource software);
    QuillaneSliderRowSource(MainQueue& mainQueue, QuillaneHardwareSliderInputs monitor);
    QuillaneSliderRowSource(const QuillaneSliderRowSource&) = delete;
    QuillaneSliderRowSource& operator=(const QuillaneSliderRowSource&) = delete;

    // New inputs of the same kind; a source never changes kind (the row would change its commit
    // rules mid-drag).
    void update(QuillaneSoftwareSliderSource software);
    void update(QuillaneHardwareSliderInputs monitor);

    bool isMonitor() const { return std::holds_alternative<Monitor>(source_); }
    // The model of a software source, or of a monitor source; nullptr for the other kind.
    const QuillaneSoftwareSliderCommitModel* softwareModel() const;
    const QuillaneHardwareSliderCommitModel* monitorModel() const;

    QuillaneValueRange range() const;
    double step() const;
    double draftValue() const;
    bool isEditing() const;

    // Called after every change the model makes on its own.
    void setStateObserver(std::function<void()> observer);
    void writeSliderValue(double x);
    void editingChanged(bool editing);
    void nudge(QuillaneAdjustmentNudgeDirection direction);
    void commitTypedValue(double x);
    void appear();
    void disappear();

    // The readout's text: `committedText` at rest, else the draft or pending value through
    // `format` (a monitor control is always shown as a percent).
    std::string displayedValueText(const std::string& committedText,
                                   const std::function<std::string(double)>& format) const;

private:
    struct Software {
        QuillaneSoftwareSliderSource inputs;
        std::unique_ptr<QuillaneSoftwareSliderCommitModel> model;
    };
    struct Monitor {
        std::unique_ptr<QuillaneHardwareSliderCommitModel> model;
    };
    std::variant<Software, Monitor> source_;
};

} // namespace ulvo
