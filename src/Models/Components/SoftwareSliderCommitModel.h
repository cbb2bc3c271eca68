#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Models/ColorOutput/HardwareBrightnessWriteFailure.h"
#include "Models/Components/AdjustmentNudge.h"
#include "Models/Components/ValueRange.h"

namespace ulvo {

class MainQueue;

// A two-way binding to a committed value: `get` reads what the owner holds now, `set` commits.
struct SliderValueBinding {
    std::function<double()> get;
    std::function<void(double)> set;
    // The owner takes or refuses a value within `set` (a store operation on the main thread): a
    // value it refused (its value did not move) is not kept pending, and the row shows the
    // owner's value again at once rather than a value that nothing holds.
    bool answersWithinSet = false;
};

// When a slider row over a software value commits. While the user drags only the draft follows the
// pointer and the value is committed once, when the drag ends; a value the slider sets outside a
// drag (a key) is committed one main-queue turn later, so a burst of sets commits only the last; a
// step or a typed value is committed at once. A commit within 1e-6 of the pending or current value
// is skipped, and so is a value that is not finite. After a commit the row shows the committed
// value as pending until the owner's value confirms it, or until the store reports that very value
// failed, or, for an owner that answers within the commit, until the commit returns with the
// owner's value unmoved.
//
// Main thread only. The binding's setter must not destroy the model while it runs (owners publish
// and re-render on a later turn). Destroying the model cancels its deferred commit.
class SoftwareSliderCommitModel {
public:
    // `onPreview`, when given, is shown every value the slider reports (the panel's live preview).
    SoftwareSliderCommitModel(MainQueue& mainQueue, SliderValueBinding binding, ValueRange range,
                              std::function<void(double)> onPreview = {});
    ~SoftwareSliderCommitModel();
    SoftwareSliderCommitModel(const SoftwareSliderCommitModel&) = delete;
    SoftwareSliderCommitModel& operator=(const SoftwareSliderCommitModel&) = delete;

    double draftValue() const { return draftValue_; }
    bool isEditing() const { return isEditing_; }
    std::optional<double> pendingValue() const { return pendingValue_; }
    bool hasDeferredCommit() const { return pendingDiscreteCommitTask_ != nullptr; }
    const ValueRange& range() const { return range_; }

    // Called after every change of the state above that the model makes on its own (the deferred
    // commit, reactions), so that the widget redraws.
    void setStateObserver(std::function<void()> observer) { stateObserver_ = std::move(observer); }
    void setRange(ValueRange range) { range_ = range; }
    // A new binding to the same value (the creator re-rendered); reactions still compare against
    // the value last seen.
    void setBinding(SliderValueBinding binding) { binding_ = std::move(binding); }
    void setOnPreview(std::function<void(double)> onPreview) { onPreview_ = std::move(onPreview); }

    // The slider control wrote `x`: the draft follows; outside a drag a deferred commit is started.
    void writeSliderValue(double x);
    void scheduleDiscreteCommit(double x);
    // The drag began (true) or ended (false).
    void editingChanged(bool editing);
    void commitIfNeeded(double x);
    // A nudge button, arrow key or accessibility adjustment: commits at once.
    void step(AdjustmentNudgeDirection direction, double step);
    // A value accepted by the row's numeric field: commits at once.
    void commitTypedValue(double x);

    // Reactions to the owner's state, run when the row renders: the bound value (read through the
    // binding) and the latest failed hardware write; each reacts only to a change.
    void refresh(const std::optional<HardwareBrightnessWriteFailure>& hardwareWriteFailure);

    // The row is shown again: it starts afresh from the bound value.
    void appear();
    // The row is taken away: the deferred commit is cancelled and a drag cut short shows the
    // committed value again through the preview.
    void disappear();

    // The formatted draft while dragging, else `valueText`, or the formatted pending value.
    std::string displayedValueText(const std::string& valueText,
                                   const std::function<std::string(double)>& valueFormatter) const;

private:
    struct DeferredCommitTask {
        bool cancelled = false;
    };

    void cancelDeferredCommit();
    void valueChanged(double value);
    void hardwareWriteFailureChanged(const std::optional<HardwareBrightnessWriteFailure>& failure);
    void notifyObserver();

    MainQueue& mainQueue_;
    SliderValueBinding binding_;
    ValueRange range_;
    std::function<void(double)> onPreview_;
    std::function<void()> stateObserver_;

    double draftValue_ = 0;
    bool isEditing_ = false;
    std::optional<double> pendingValue_;
    std::shared_ptr<DeferredCommitTask> pendingDiscreteCommitTask_;

    double observedValue_ = 0;
    std::optional<HardwareBrightnessWriteFailure> observedFailure_;
};

} // namespace ulvo
