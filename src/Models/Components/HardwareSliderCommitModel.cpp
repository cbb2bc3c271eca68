/*
 * Tracks what the user has set on a monitor slider against what the monitor reports, and decides
 * when a value goes out through onCommit. Drags, nudges, typed values and deferred writes all end
 * in the three-argument commitIfNeeded, which records the value as pending before sending it. The
 * answer comes back through update, whose reactions confirm the pending value or drop it. Draft,
 * pending value and maximum live together in hardwareValueState_, and the text shown is derived
 * from them.
 */
#include "Models/Components/HardwareSliderCommitModel.h"

#include <cmath>
#include <utility>

#include "Foundation/MainQueue.h"
#include "Models/Components/SliderCommitRules.h"

namespace ulvo {

namespace {

// Two NaN readings count as unchanged. Since NaN != NaN, a plain comparison would report a move on
// each update.
bool monitorValueMoved(double previous, double next) {
    return !(previous == next || (std::isnan(previous) && std::isnan(next)));
}

} // namespace

HardwareSliderCommitModel::HardwareSliderCommitModel(MainQueue& mainQueue, HardwareSliderInputs inputs)
    : mainQueue_(mainQueue), inputs_(std::move(inputs)) {
    hardwareValueState_ = {inputs_.value, std::nullopt, inputs_.maximumRawValue};
}

HardwareSliderCommitModel::~HardwareSliderCommitModel() {
    cancelDeferredCommit();
}

void HardwareSliderCommitModel::update(HardwareSliderInputs inputs) {
    // Swapped in before the reactions run, because returnToValue and maximumRawValueChanged read
    // the new inputs_.
    const HardwareSliderInputs previous = std::exchange(inputs_, std::move(inputs));
    bool changed = false;
    // The maximum goes first: it drops a pending value set under the old scale, so valueChanged
    // does not compare against it.
    if (inputs_.maximumRawValue != previous.maximumRawValue) {
        maximumRawValueChanged(inputs_.maximumRawValue);
        changed = true;
    }
    if (monitorValueMoved(previous.value, inputs_.value)) {
        valueChanged(inputs_.value);
        changed = true;
    }
    if (inputs_.writeStatus != previous.writeStatus) {
        writeStatusChanged(inputs_.writeStatus);
        changed = true;
    }
    if (changed) {
        notifyObserver();
    }
}

void HardwareSliderCommitModel::writeSliderValue(double x) {
    hardwareValueState_.draftValue = x;
    // During a drag only the draft moves; the commit waits for editingChanged(false).
    if (!isEditing_) {
        scheduleDiscreteCommit(x);
    }
}

void HardwareSliderCommitModel::scheduleDiscreteCommit(double x) {
    // The latest write replaces an earlier one still queued: 0.4 and then 0.5 before the queue
    // runs commits just 0.5.
    cancelDeferredCommit();
    auto task = std::make_shared<DeferredCommitTask>();
    pendingDiscreteCommitTask_ = task;
    // The task commits against the value and the commit action the row had when it started.
    mainQueue_.post([this, task, x, value = inputs_.value, onCommit = inputs_.onCommit] {
        // The flag is tested first because the task outlives the model through its shared pointer.
        // After destruction, reading isEditing_ would touch freed memory.
        if (task->cancelled || isEditing_) {
            return;
        }
        commitIfNeeded(x, value, onCommit);
        pendingDiscreteCommitTask_.reset();
        notifyObserver();
    });
}

void HardwareSliderCommitModel::editingChanged(bool editing) {
    if (editing) {
        cancelDeferredCommit();
        isEditing_ = true;
        return;
    }
    isEditing_ = false;
    commitIfNeeded(hardwareValueState_.draftValue);
}

void HardwareSliderCommitModel::commitIfNeeded(double x) {
    commitIfNeeded(x, inputs_.value, inputs_.onCommit);
}

void HardwareSliderCommitModel::commitIfNeeded(double x, double value, const std::function<bool(double)>& onCommit) {
    if (!std::isfinite(x)) {
        // Refused before any DDC write: a monitor must never be sent a value that is not a number.
        hardwareValueState_.draftValue = value;
        return;
    }
    // Repeats are judged against the pending value when there is one. With the monitor at 0.5 and
    // 0.7 pending, 0.7 is skipped while a return to 0.5 is sent.
    const double reference = hardwareValueState_.pendingCommittedValue.value_or(value);
    if (slider_commit::repeatsCommittedValue(reference, x)) {
        return;
    }
    hardwareValueState_.draftValue = x;
    // Recorded before the call, so an update made from inside onCommit already finds the value
    // pending.
    hardwareValueState_.pendingCommittedValue = x;
    // An empty onCommit counts as a refusal.
    const bool accepted = onCommit && onCommit(x);
    if (!accepted) {
        hardwareValueState_.draftValue = value;
        hardwareValueState_.pendingCommittedValue.reset();
    }
}

void HardwareSliderCommitModel::nudge(AdjustmentNudgeDirection direction) {
    const double candidate =
        slider_commit::steppedValue(hardwareValueState_.draftValue, direction, nudgeStep, inputs_.range);
    hardwareValueState_.draftValue = candidate;
    commitIfNeeded(candidate);
}

void HardwareSliderCommitModel::commitTypedValue(double x) {
    hardwareValueState_.draftValue = x;
    commitIfNeeded(x);
}

void HardwareSliderCommitModel::valueChanged(double value) {
    const auto& pending = hardwareValueState_.pendingCommittedValue;
    if (!pending) {
        if (!isEditing_) {
            hardwareValueState_.draftValue = value;
        }
        return;
    }
    // A reading that does not confirm the pending value is ignored, which keeps the slider from
    // jumping back to an old level during a write.
    if (!slider_commit::monitorValueConfirms(*pending, value, hardwareValueState_.maximumRawValue)) {
        return;
    }
    hardwareValueState_.pendingCommittedValue.reset();
    if (!isEditing_) {
        hardwareValueState_.draftValue = value;
    }
}

void HardwareSliderCommitModel::writeStatusChanged(const std::optional<DDCWriteStatus>& status) {
    // Also during a drag: the draft jumps back and follows the pointer again on its next move.
    if (!status || status->phase == DDCWriteStatusPhase::failed) {
        returnToValue();
    }
}

void HardwareSliderCommitModel::maximumRawValueChanged(std::uint16_t maximum) {
    cancelDeferredCommit();
    // The drag flag is left alone, so a drag in progress carries on from the monitor's value.
    if (hardwareValueState_.maximumRawValue != maximum) {
        hardwareValueState_ = {inputs_.value, std::nullopt, maximum};
    }
}

void HardwareSliderCommitModel::returnToValue() {
    hardwareValueState_.draftValue = inputs_.value;
    hardwareValueState_.pendingCommittedValue.reset();
}

void HardwareSliderCommitModel::appear() {
    cancelDeferredCommit();
    isEditing_ = false;
    hardwareValueState_ = {inputs_.value, std::nullopt, inputs_.maximumRawValue};
}

void HardwareSliderCommitModel::disappear() {
    cancelDeferredCommit();
}

std::string HardwareSliderCommitModel::displayedValueText(const std::string& valueText) const {
    if (isEditing_) {
        return AdjustmentNudge::percentText(hardwareValueState_.draftValue);
    }
    if (!hardwareValueState_.pendingCommittedValue) {
        return valueText;
    }
    return AdjustmentNudge::percentText(*hardwareValueState_.pendingCommittedValue);
}

void HardwareSliderCommitModel::cancelDeferredCommit() {
    if (pendingDiscreteCommitTask_) {
        // Dropping the pointer alone would not stop the queued task, which holds its own
        // reference; the flag makes it return early.
        pendingDiscreteCommitTask_->cancelled = true;
        pendingDiscreteCommitTask_.reset();
    }
}

void HardwareSliderCommitModel::notifyObserver() {
    if (stateObserver_) {
        stateObserver_();
    }
}

} // namespace ulvo
