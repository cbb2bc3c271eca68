/*
 * Turns slider, key, nudge and typed input into commits on a bound value. The end of a drag, the
 * deferred task, steps and typed values all go through commitIfNeeded, which records a pending
 * value before it calls the setter. Later renders call refresh, which compares the owner's value
 * and the latest failure with those last seen and settles the pending value. The draft follows the
 * input, and isEditing_ keeps changes on the owner's side from moving it during a drag.
 */
#include "Models/Components/SoftwareSliderCommitModel.h"

#include <cmath>

#include "Foundation/MainQueue.h"
#include "Models/Components/SliderCommitRules.h"

namespace ulvo {

namespace {

// Whether the owner's value really moved: NaN against NaN is no change.
bool softwareValueMoved(double previous, double next) {
    return !(previous == next || (std::isnan(previous) && std::isnan(next)));
}

} // namespace

SoftwareSliderCommitModel::SoftwareSliderCommitModel(MainQueue& mainQueue, SliderValueBinding binding, ValueRange range,
                                                     std::function<void(double)> onPreview)
    : mainQueue_(mainQueue), binding_(std::move(binding)), range_(range), onPreview_(std::move(onPreview)) {
    draftValue_ = binding_.get();
    observedValue_ = draftValue_;
}

SoftwareSliderCommitModel::~SoftwareSliderCommitModel() {
    cancelDeferredCommit();
}

void SoftwareSliderCommitModel::writeSliderValue(double x) {
    draftValue_ = x;
    if (onPreview_) {
        onPreview_(x);
    }
    if (!isEditing_) {
        scheduleDiscreteCommit(x);
    }
}

void SoftwareSliderCommitModel::scheduleDiscreteCommit(double x) {
    cancelDeferredCommit();
    auto task = std::make_shared<DeferredCommitTask>();
    pendingDiscreteCommitTask_ = task;
    // One turn later, behind the work already queued: a burst of sets within one turn commits
    // only its last value.
    mainQueue_.post([this, task, x] {
        // The queue may still hold this task after the model is gone, so `cancelled` must be
        // tested before any member: the destructor sets it, and the flag lives in the shared task
        // rather than in the model.
        if (task->cancelled || isEditing_) {
            return;
        }
        commitIfNeeded(x);
        // Cleared before the observer runs, so that a redraw reads hasDeferredCommit() as false.
        pendingDiscreteCommitTask_.reset();
        notifyObserver();
    });
}

void SoftwareSliderCommitModel::editingChanged(bool editing) {
    if (editing) {
        // The task's own isEditing_ test is not enough: a drag that began and ended before the
        // task's turn would be followed by a commit of the older key value.
        cancelDeferredCommit();
        isEditing_ = true;
        return;
    }
    // Cleared before the commit, so that commitIfNeeded may put the draft back to the owner's
    // value when the owner refuses.
    isEditing_ = false;
    commitIfNeeded(draftValue_);
}

void SoftwareSliderCommitModel::commitIfNeeded(double x) {
    if (!std::isfinite(x)) {
        // Never hand a value that is not a number to the owner: show what is committed instead.
        draftValue_ = pendingValue_.value_or(binding_.get());
        return;
    }
    const double before = binding_.get();
    // A pending value takes precedence over the owner's. With the owner at 0.50 and 0.70 pending,
    // another 0.70 is skipped, while a return to 0.50 is still sent.
    const double reference = pendingValue_.value_or(before);
    if (slider_commit::repeatsCommittedValue(reference, x)) {
        return;
    }
    pendingValue_ = x;
    binding_.set(x);
    // For other owners an unmoved value proves nothing yet, so the pending value stays until
    // refresh sees it confirmed or failed.
    if (!binding_.answersWithinSet) return;
    const double after = binding_.get();
    if (softwareValueMoved(before, after)) return;
    // Refused, or taken as the value it was: the row shows what the owner holds.
    pendingValue_.reset();
    // Noted as seen, so that the next refresh does not report this same reading as a change.
    observedValue_ = after;
    if (!isEditing_) draftValue_ = after;
}

void SoftwareSliderCommitModel::step(AdjustmentNudgeDirection direction, double step) {
    // Starts from the draft, not the owner's value, so a second nudge builds on the first even
    // while the owner has yet to confirm it.
    const double candidate = slider_commit::steppedValue(draftValue_, direction, step, range_);
    draftValue_ = candidate;
    commitIfNeeded(candidate);
}

void SoftwareSliderCommitModel::commitTypedValue(double x) {
    draftValue_ = x;
    commitIfNeeded(x);
}

void SoftwareSliderCommitModel::refresh(const std::optional<HardwareBrightnessWriteFailure>& hardwareWriteFailure) {
    const double value = binding_.get();
    bool changed = false;
    // The value is handled before the failure: if it confirms the pending value, a failure
    // arriving in the same pass finds nothing pending and leaves the draft alone.
    if (softwareValueMoved(observedValue_, value)) {
        observedValue_ = value;
        valueChanged(value);
        changed = true;
    }
    if (hardwareWriteFailure != observedFailure_) {
        // Remembered even when the reaction ignores it, so an equal report seen on later renders
        // cannot clear a newer commit of the same value.
        observedFailure_ = hardwareWriteFailure;
        hardwareWriteFailureChanged(hardwareWriteFailure);
        changed = true;
    }
    if (changed) {
        notifyObserver();
    }
}

void SoftwareSliderCommitModel::valueChanged(double value) {
    if (pendingValue_ && !slider_commit::repeatsCommittedValue(*pendingValue_, value)) {
        return; // keeps showing its pending value until the owner confirms it
    }
    if (!isEditing_) {
        draftValue_ = value;
    }
    pendingValue_.reset();
}

void SoftwareSliderCommitModel::hardwareWriteFailureChanged(
    const std::optional<HardwareBrightnessWriteFailure>& failure) {
    // Only a failure of the value still pending counts, so a late report about an older request
    // cannot undo a newer commit: with 0.70 pending, a failure of 0.60 changes nothing.
    if (!failure || !pendingValue_ ||
        std::abs(failure->requestedValue - *pendingValue_) >= slider_commit::commitTolerance) {
        return;
    }
    pendingValue_.reset();
    if (!isEditing_) {
        // A key value still waiting for its turn goes too, since the draft it belongs to is
        // replaced here.
        cancelDeferredCommit();
        draftValue_ = binding_.get();
    }
}

void SoftwareSliderCommitModel::appear() {
    cancelDeferredCommit();
    draftValue_ = binding_.get();
    observedValue_ = draftValue_;
    isEditing_ = false;
    pendingValue_.reset();
}

void SoftwareSliderCommitModel::disappear() {
    cancelDeferredCommit();
    // isEditing_ stays set here; appear() clears it when the row returns.
    if (isEditing_ && onPreview_) {
        onPreview_(binding_.get());
    }
}

std::string SoftwareSliderCommitModel::displayedValueText(
    const std::string& valueText, const std::function<std::string(double)>& valueFormatter) const {
    // Without a formatter `valueText` stands in even for a draft or pending value, so the text
    // then does not follow the drag.
    const auto format = [&](double value) { return valueFormatter ? valueFormatter(value) : valueText; };
    if (isEditing_) {
        return format(draftValue_);
    }
    if (!pendingValue_) {
        return valueText;
    }
    return format(*pendingValue_);
}

void SoftwareSliderCommitModel::cancelDeferredCommit() {
    if (pendingDiscreteCommitTask_) {
        pendingDiscreteCommitTask_->cancelled = true;
        pendingDiscreteCommitTask_.reset();
    }
}

void SoftwareSliderCommitModel::notifyObserver() {
    if (stateObserver_) {
        stateObserver_();
    }
}

} // namespace ulvo
