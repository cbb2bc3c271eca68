/*
 * Exercises the two slider commit models against small owner fixtures and a queue that the test
 * drains by hand, so each test decides when the next turn happens. A value set during a drag stays
 * a draft until the drag ends, a value set outside one goes through a deferred task, and a step or
 * typed value is committed at once. After a commit the model keeps the value pending until a
 * matching value is published or the write turns out to have failed. The fixtures record commits
 * without confirming them, so a test publishes explicitly to get past the pending state.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/ManualMainQueue.h"
#include "Models/Components/HardwareSliderCommitModel.h"
#include "Models/Components/SliderCommitRules.h"
#include "Models/Components/SoftwareSliderCommitModel.h"
#include "Support/NonFiniteNumbers.h"

namespace ulvo {
namespace {

using Direction = AdjustmentNudgeDirection;

// The owner of a software value: holds it, records every commit written through the binding and
// publishes on request (as the store does, a turn later).
struct SoftwareSliderOwner {
    // Members are initialised in declaration order, so the queue, the value and the commit list
    // exist before the model gets its callbacks. Both callbacks hold this, which ties the owner to
    // the place it was built in. The write callback leaves value alone, so a commit stays
    // unconfirmed until publish.
    explicit SoftwareSliderOwner(double initial, std::function<void(double)> preview = {})
        : value(initial),
          model(queue, SliderValueBinding{[this] { return value; }, [this](double x) { commits.push_back(x); }},
                ValueRange{0, 1}, std::move(preview)) {}

    // The value has to change before refresh, because refresh carries only the failure and the
    // model reads the value through the binding.
    void publish(double newValue, std::optional<HardwareBrightnessWriteFailure> failure = std::nullopt) {
        value = newValue;
        model.refresh(failure);
    }

    ManualMainQueue queue;
    double value;
    std::vector<double> commits;
    SoftwareSliderCommitModel model;
};

TEST(SoftwareSliderCommitModel, ADragCommitsOnceWhenItEnds) {
    SoftwareSliderOwner owner(0.4);
    owner.model.editingChanged(true);
    // The sum of 0.01 steps is not exact, so the limit lies a little above 0.70 to let the
    // thirtieth write in. The committed value is compared with a margin for the same reason.
    for (double x = 0.41; x <= 0.7001; x += 0.01) {
        owner.model.writeSliderValue(x);
        owner.queue.runUntilIdle();
    }
    EXPECT_TRUE(owner.commits.empty());
    EXPECT_EQ(owner.model.displayedValueText("40%", [](double x) { return std::to_string(x).substr(0, 4); }), "0.70");
    owner.model.editingChanged(false);
    owner.queue.runUntilIdle();
    ASSERT_EQ(owner.commits.size(), 1u);
    EXPECT_NEAR(owner.commits[0], 0.70, 1e-9);
    EXPECT_EQ(owner.model.displayedValueText("40%", [](double x) { return std::to_string(x).substr(0, 4); }), "0.70")
        << "shown as pending until the owner confirms";
    // Off by 0.0000000001 and still a confirmation: the match is made with a tolerance. With
    // nothing pending the owner's own text is shown, which is why an empty formatter will do.
    owner.publish(0.7000000001);
    EXPECT_FALSE(owner.model.pendingValue());
    EXPECT_EQ(owner.model.displayedValueText("70%", {}), "70%");
}

TEST(SoftwareSliderCommitModel, SetsOutsideADragCommitOnlyTheLastOfABurstOneTurnLater) {
    SoftwareSliderOwner owner(0.4);
    owner.model.writeSliderValue(0.50);
    owner.model.writeSliderValue(0.55);
    EXPECT_TRUE(owner.commits.empty()) << "nothing before the next turn";
    EXPECT_TRUE(owner.model.hasDeferredCommit());
    owner.queue.runUntilIdle();
    EXPECT_EQ(owner.commits, std::vector<double>{0.55});
    EXPECT_FALSE(owner.model.hasDeferredCommit());
}

TEST(SoftwareSliderCommitModel, TheDeferredCommitRunsBehindWorkAlreadyQueued) {
    SoftwareSliderOwner owner(0.4);
    std::vector<double> seenByEarlierWork;
    // The earlier task records -1, a number outside the slider's range, when it finds no commit
    // yet; a commit made directly or put ahead of it would show up as 0.6.
    owner.queue.post([&] { seenByEarlierWork.push_back(owner.commits.empty() ? -1 : owner.commits.back()); });
    owner.model.writeSliderValue(0.6);
    owner.queue.runUntilIdle();
    EXPECT_EQ(seenByEarlierWork, std::vector<double>{-1});
    EXPECT_EQ(owner.commits, std::vector<double>{0.6});
}

TEST(SoftwareSliderCommitModel, ADragStartingBeforeTheDeferredCommitRunsHoldsItBack) {
    SoftwareSliderOwner owner(0.4);
    owner.model.writeSliderValue(0.5);
    // Starting the drag takes over from the waiting 0.5: running the queue commits nothing, and
    // the drag's last value 0.65 is the one sent. It is sent within editingChanged(false), since
    // the queue is not run again before the check.
    owner.model.editingChanged(true);
    owner.queue.runUntilIdle();
    EXPECT_TRUE(owner.commits.empty());
    owner.model.writeSliderValue(0.65);
    owner.model.editingChanged(false);
    EXPECT_EQ(owner.commits, std::vector<double>{0.65});
}

TEST(SoftwareSliderCommitModel, RepeatsWithinTheToleranceAreNeverCommitted) {
    SoftwareSliderOwner owner(0.4);
    owner.model.editingChanged(true);
    owner.model.writeSliderValue(0.4000004);
    owner.model.editingChanged(false);
    EXPECT_TRUE(owner.commits.empty()) << "a drag ending at the committed value";

    // The owner still holds 0.4 when 0.5000001 arrives, so the repeat is recognised only by
    // comparing with the pending 0.5. The exact 0.5 in the list also shows that the tiny offset
    // left by the drag does not leak into the step.
    owner.model.step(Direction::increment, 0.1);
    owner.model.commitTypedValue(0.5000001);
    EXPECT_EQ(owner.commits, std::vector<double>{0.5}) << "the pending value counts as committed";
}

TEST(SoftwareSliderCommitModel, StepsClampRoundAndCommitAtOnce) {
    // The first row shows the rounding: 0.299999999 + 0.01 is 0.309999999 and must come out as
    // 0.31. In the second, 0.97 + 0.05 = 1.02 is cut to 1. A step against either end changes
    // nothing, so nothing is committed. The last row limits the rounding: 0.505 - 0.01 has to stay
    // 0.495 and not become a whole hundredth.
    const struct {
        double start;
        Direction direction;
        double step;
        double expectedDraft;
        bool commits;
    } rows[] = {
        {0.299999999, Direction::increment, 0.01, 0.31, true}, {0.97, Direction::increment, 0.05, 1.0, true},
        {0.0, Direction::decrement, 0.05, 0.0, false},         {1.0, Direction::increment, 0.05, 1.0, false},
        {0.505, Direction::decrement, 0.01, 0.495, true},
    };
    for (const auto& row : rows) {
        SoftwareSliderOwner owner(row.start);
        owner.model.step(row.direction, row.step);
        EXPECT_DOUBLE_EQ(owner.model.draftValue(), row.expectedDraft) << row.start;
        EXPECT_EQ(owner.commits.size(), row.commits ? 1u : 0u) << row.start;
        EXPECT_EQ(owner.queue.pendingTaskCount(), 0u) << "no deferred task for a step";
    }
}

TEST(SoftwareSliderCommitModel, APendingValueSurvivesOtherPublishedValuesAndFailuresOfOtherValues) {
    SoftwareSliderOwner owner(0.4);
    owner.model.commitTypedValue(0.5);
    owner.publish(0.52);
    EXPECT_EQ(owner.model.pendingValue(), 0.5);
    EXPECT_EQ(owner.model.draftValue(), 0.5);

    owner.publish(0.52, HardwareBrightnessWriteFailure{std::nullopt, 0.3});
    EXPECT_EQ(owner.model.pendingValue(), 0.5) << "a failure of another value changes nothing";

    // A failure is matched by its value: of the two reports, only the one for 0.5 ends the wait
    // for 0.5.
    owner.publish(0.52, HardwareBrightnessWriteFailure{std::nullopt, 0.5});
    EXPECT_FALSE(owner.model.pendingValue());
    EXPECT_EQ(owner.model.draftValue(), 0.52) << "back to the owner's value";
}

TEST(SoftwareSliderCommitModel, DisappearingCancelsTheDeferredCommitAndRestoresACutShortPreview) {
    std::vector<double> previews;
    SoftwareSliderOwner owner(0.4, [&](double x) { previews.push_back(x); });
    owner.model.writeSliderValue(0.45);
    owner.model.disappear();
    owner.queue.runUntilIdle();
    EXPECT_TRUE(owner.commits.empty());

    owner.model.appear();
    owner.model.editingChanged(true);
    owner.model.writeSliderValue(0.6);
    owner.model.writeSliderValue(0.7);
    // Leaving during a drag sends the owner's 0.4 as a last preview, so 0.7 does not remain as the
    // last one. The first disappearance, with only a deferred commit waiting, adds no such
    // preview: in the list 0.45 is followed directly by 0.6.
    owner.model.disappear();
    owner.queue.runUntilIdle();
    EXPECT_EQ(previews, (std::vector<double>{0.45, 0.6, 0.7, 0.4}));
    EXPECT_TRUE(owner.commits.empty());
}

// An owner that saves or refuses within the commit (the store's colour commit): a value it refused
// is not left on the slider as pending; the row shows what the owner holds, which is what the
// screen shows. One it took stays pending until it is published, as ever.
TEST(SoftwareSliderCommitModel, AnOwnerThatRefusesWithinTheCommitGetsItsOwnValueShownAgainAtOnce) {
    struct Row {
        const char* name;
        bool ownerTakes;
        std::optional<double> pending;
        double draft;
    };
    for (const auto& row : {Row{"refused", false, std::nullopt, 0.4}, Row{"taken", true, 0.7, 0.7}}) {
        SCOPED_TRACE(row.name);
        ManualMainQueue queue;
        double value = 0.4;
        std::vector<double> commits;
        SliderValueBinding binding{[&] { return value; },
                                   [&](double x) {
                                       // The outcome is settled when this call returns: reading
                                       // the binding afterwards gives 0.4 for a refusal and 0.7
                                       // for a value that was taken.
                                       commits.push_back(x);
                                       if (row.ownerTakes) value = x;
                                   },
                                   true};
        SoftwareSliderCommitModel model(queue, binding, ValueRange{0, 1});
        const auto shown = [&] {
            return model.displayedValueText(std::to_string(value), [](double x) { return std::to_string(x); });
        };
        model.editingChanged(true);
        model.writeSliderValue(0.7);
        model.editingChanged(false);
        queue.runUntilIdle();
        ASSERT_EQ(commits, std::vector<double>{0.7});
        EXPECT_EQ(model.pendingValue(), row.pending);
        EXPECT_DOUBLE_EQ(model.draftValue(), row.draft);
        EXPECT_EQ(shown(), std::to_string(row.draft));
    }
}

TEST(SoftwareSliderCommitModel, DestroyingTheModelDropsItsDeferredCommit) {
    ManualMainQueue queue;
    std::vector<double> commits;
    double value = 0.2;
    {
        // The queue outlives the model, so a task left by the write could still be run after the
        // destructor; it must then neither commit nor touch the model that is gone.
        SoftwareSliderCommitModel model(queue, {[&] { return value; }, [&](double x) { commits.push_back(x); }},
                                        {0, 1});
        model.writeSliderValue(0.9);
    }
    queue.runUntilIdle();
    EXPECT_TRUE(commits.empty());
}

TEST(SoftwareSliderCommitModel, AValueThatIsNotFiniteIsNeverCommitted) {
    for (const double bad : {test::notANumber, test::infinity, -test::infinity}) {
        SoftwareSliderOwner owner(0.4);
        owner.model.commitTypedValue(bad);
        owner.model.writeSliderValue(bad);
        owner.queue.runUntilIdle();
        EXPECT_TRUE(owner.commits.empty()) << bad;
        EXPECT_EQ(owner.model.draftValue(), 0.4) << bad;
    }
}

// A monitor control whose store accepts or refuses writes and records them.
struct MonitorSliderOwner {
    explicit MonitorSliderOwner(double value, std::uint16_t maximum = 100) {
        model.emplace(queue, inputs(value, maximum, std::nullopt));
    }

    HardwareSliderInputs inputs(double value, std::uint16_t maximum, std::optional<DDCWriteStatusPhase> phase) {
        HardwareSliderInputs result;
        result.value = value;
        result.range = {0, 1};
        result.maximumRawValue = maximum;
        // Without a phase there is no write status at all, which is different from a status in
        // some phase; one test uses this to let a status vanish while a value is pending.
        if (phase) {
            result.writeStatus.emplace();
            result.writeStatus->phase = *phase;
        }
        // accepts is read when the commit happens, so a test can switch it after the model was
        // built.
        result.onCommit = [this](double x) {
            writes.push_back(x);
            return accepts;
        };
        return result;
    }

    void publish(double value, std::optional<DDCWriteStatusPhase> phase, std::uint16_t maximum = 100) {
        model->update(inputs(value, maximum, phase));
    }

    ManualMainQueue queue;
    std::vector<double> writes;
    bool accepts = true;
    std::optional<HardwareSliderCommitModel> model;
};

TEST(HardwareSliderCommitModel, OneWritePerDragAndPerBurst) {
    MonitorSliderOwner owner(0.3);
    owner.model->editingChanged(true);
    owner.model->writeSliderValue(0.35);
    owner.model->writeSliderValue(0.42);
    owner.queue.runUntilIdle();
    EXPECT_EQ(owner.model->displayedValueText("30%"), "42%");
    EXPECT_TRUE(owner.writes.empty());
    owner.model->editingChanged(false);
    EXPECT_EQ(owner.writes, std::vector<double>{0.42});

    owner.model->writeSliderValue(0.5);
    owner.model->writeSliderValue(0.51);
    owner.queue.runUntilIdle();
    EXPECT_EQ(owner.writes, (std::vector<double>{0.42, 0.51}));
}

TEST(HardwareSliderCommitModel, APendingValueIsConfirmedAtTheMonitorsResolution) {
    // With a maximum of 100 the comparison is made in raw steps: 0.504 becomes 50.4 and rounds to
    // 50, the same as 0.5, while 0.51 is 51 and does not match. A maximum of 0 gives no steps to
    // round to, so only a nearly equal value confirms: 0.5000001 does for 0.5, but 0.5 does not
    // for 0.504.
    const struct {
        std::uint16_t maximum;
        double pending;
        double published;
        bool confirmed;
    } rows[] = {
        {100, 0.504, 0.5, true}, {100, 0.704, 0.7, true},   {100, 0.51, 0.5, false},
        {0, 0.504, 0.5, false},  {0, 0.5, 0.5000001, true},
    };
    for (const auto& row : rows) {
        MonitorSliderOwner owner(0.2, row.maximum);
        owner.model->commitTypedValue(row.pending);
        owner.publish(row.published, DDCWriteStatusPhase::succeeded, row.maximum);
        EXPECT_EQ(!owner.model->hardwareValueState().pendingCommittedValue.has_value(), row.confirmed)
            << row.maximum << " " << row.pending;
        EXPECT_DOUBLE_EQ(owner.model->draftValue(), row.confirmed ? row.published : row.pending);
    }
}

TEST(HardwareSliderCommitModel, RefusedAndFailedWritesReturnToTheMonitorsValue) {
    MonitorSliderOwner refused(0.3);
    refused.accepts = false;
    // A false from onCommit is handled within the nudge: nothing stays pending, and 0.31 gives way
    // to 0.3 without a publish.
    refused.model->nudge(Direction::increment);
    EXPECT_EQ(refused.writes, std::vector<double>{0.31});
    EXPECT_EQ(refused.model->hardwareValueState(), (PendingHardwareAdjustment{0.3, std::nullopt, 100}));
    EXPECT_EQ(refused.model->displayedValueText("30%"), "30%");

    MonitorSliderOwner failed(0.3);
    // The pending phase is published first so that the failure arrives as a change of phase.
    failed.publish(0.3, DDCWriteStatusPhase::pending);
    failed.model->editingChanged(true);
    failed.model->writeSliderValue(0.6);
    failed.publish(0.3, DDCWriteStatusPhase::failed);
    EXPECT_EQ(failed.model->draftValue(), 0.3) << "the draft jumps back even during a drag";
    EXPECT_TRUE(failed.model->isEditing());

    MonitorSliderOwner vanished(0.3);
    vanished.publish(0.3, DDCWriteStatusPhase::pending);
    vanished.model->commitTypedValue(0.8);
    vanished.publish(0.3, std::nullopt);
    EXPECT_EQ(vanished.model->hardwareValueState(), (PendingHardwareAdjustment{0.3, std::nullopt, 100}));
}

TEST(HardwareSliderCommitModel, ANewMaximumCancelsTheDeferredCommitAndRestartsTheRecord) {
    MonitorSliderOwner owner(0.3);
    owner.model->writeSliderValue(0.6);
    // The value is unchanged at 0.3; the new maximum alone drops the waiting 0.6, which was chosen
    // on the old scale.
    owner.publish(0.3, std::nullopt, 255);
    owner.queue.runUntilIdle();
    EXPECT_TRUE(owner.writes.empty());
    EXPECT_EQ(owner.model->hardwareValueState(), (PendingHardwareAdjustment{0.3, std::nullopt, 255}));
}

TEST(HardwareSliderCommitModel, TheDeferredCommitUsesTheInputsOfItsStart) {
    MonitorSliderOwner owner(0.3);
    owner.model->writeSliderValue(0.6);
    std::vector<double> laterWrites;
    auto changed = owner.inputs(0.3, 100, std::nullopt);
    changed.onCommit = [&](double x) {
        laterWrites.push_back(x);
        return true;
    };
    // Here value and maximum stay the same, so the waiting commit survives the update, and it goes
    // to the callback that was in place when the slider was moved.
    owner.model->update(changed);
    owner.queue.runUntilIdle();
    EXPECT_EQ(owner.writes, std::vector<double>{0.6});
    EXPECT_TRUE(laterWrites.empty());
}

TEST(HardwareSliderCommitModel, AValueThatIsNotFiniteNeverReachesAWrite) {
    for (const double bad : {test::notANumber, test::infinity, -test::infinity}) {
        MonitorSliderOwner owner(0.3);
        owner.model->commitTypedValue(bad);
        owner.model->writeSliderValue(bad);
        owner.queue.runUntilIdle();
        owner.model->editingChanged(true);
        owner.model->writeSliderValue(bad);
        owner.model->editingChanged(false);
        EXPECT_TRUE(owner.writes.empty()) << bad;
        EXPECT_EQ(owner.model->draftValue(), 0.3) << bad;
    }
}

TEST(SliderCommitRules, MonitorConfirmationRoundsHalvesAwayFromZero) {
    // 0.5 of 3 is 1.5, which rounds up to 2, as 0.6 of 3 (1.8) does; 0.4 of 3 (1.2) does not.
    EXPECT_TRUE(slider_commit::monitorValueConfirms(0.5, 0.6, 3));
    EXPECT_FALSE(slider_commit::monitorValueConfirms(0.5, 0.4, 3));
    // Less-than and equality comparisons with NaN are false, so a plain difference check would
    // take it for a new value. Counting it as a repeat gives no reason to commit it.
    EXPECT_TRUE(slider_commit::repeatsCommittedValue(test::notANumber, 0.5));
}

} // namespace
} // namespace ulvo
