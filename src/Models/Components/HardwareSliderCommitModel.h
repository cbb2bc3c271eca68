#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Models/Components/AdjustmentNudge.h"
#include "Models/Components/PendingHardwareAdjustment.h"
#include "Models/Components/ValueRange.h"
#include "Models/DDC/DDCWriteStatus.h"

namespace ulvo {

class MainQueue;

// What a monitor slider row receives from its creator on every render.
struct HardwareSliderInputs {
    // The monitor's current value of the control, normalised 0 ... 1.
    double value = 0;
    ValueRange range;
    std::uint16_t maximumRawValue = 0;
    // The status of the latest DDC write of this display and control.
    std::optional<DDCWriteStatus> writeStatus;
    // Asks the store to write a normalised value; true when the write was accepted.
    std::function<bool(double)> onCommit;
};

// When a slider row over a monitor control (written over DDC/CI) commits: the same model as the
// software rows (one commit per drag, deferred commit of a value set outside a drag, steps and
// typed values at once, repeats within 1e-6 skipped), committing through `onCommit`. A pending
// value is confirmed at the monitor's raw resolution; a refused commit, a failed or vanished write
// status and a new maximum return the row to the monitor's value. A value that is not finite
// never reaches `onCommit`.
//
// Main thread only. `onCommit` must not destroy the model while it runs. Destroying the model
// cancels its deferred commit.
class HardwareSliderCommitModel {
public:
    // The step of the nudge buttons and of the slider.
    static constexpr double nudgeStep = 0.01;

    HardwareSliderCommitModel(MainQueue& mainQueue, HardwareSliderInputs inputs);
    ~HardwareSliderCommitModel();
    HardwareSliderCommitModel(const HardwareSliderCommitModel&) = delete;
    HardwareSliderCommitModel& operator=(const HardwareSliderCommitModel&) = delete;

    const PendingHardwareAdjustment& hardwareValueState() const { return hardwareValueState_; }
    double draftValue() const { return hardwareValueState_.draftValue; }
    bool isEditing() const { return isEditing_; }
    bool hasDeferredCommit() const { return pendingDiscreteCommitTask_ != nullptr; }
    const HardwareSliderInputs& inputs() const { return inputs_; }

    // Called after every change the model makes on its own (deferred commit, reactions).
    void setStateObserver(std::function<void()> observer) { stateObserver_ = std::move(observer); }

    // New inputs; reacts to a changed maximum, then a changed value, then a changed write status.
    void update(HardwareSliderInputs inputs);

    void writeSliderValue(double x);
    void scheduleDiscreteCommit(double x);
    void editingChanged(bool editing);
    void commitIfNeeded(double x);
    // One step of 0.01, committed at once.
    void nudge(AdjustmentNudgeDirection direction);
    void commitTypedValue(double x);

    // Shown again: starts afresh from the current value.
    void appear();
    // Taken away: the deferred commit is cancelled.
    void disappear();

    // The draft as a percent while dragging, else `valueText`, or the pending value as a percent.
    std::string displayedValueText(const std::string& valueText) const;

private:
    struct DeferredCommitTask {
        bool cancelled = false;
    };

    void commitIfNeeded(double x, double value, const std::function<bool(double)>& onCommit);
    void cancelDeferredCommit();
    void valueChanged(double value);
    void writeStatusChanged(const std::optional<DDCWriteStatus>& status);
    void maximumRawValueChanged(std::uint16_t maximum);
    void returnToValue();
    void notifyObserver();

    MainQueue& mainQueue_;
    HardwareSliderInputs inputs_;
    std::function<void()> stateObserver_;
    PendingHardwareAdjustment hardwareValueState_;
    bool isEditing_ = false;
    std::shared_ptr<DeferredCommitTask> pendingDiscreteCommitTask_;
};

} // namespace ulvo
