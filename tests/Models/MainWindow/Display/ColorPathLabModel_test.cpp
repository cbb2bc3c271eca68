/*
 * Checks how a colour test panel's buttons, notes, status lines and result rows follow from one
 * set of inputs. Each test starts from inputs that are ready, changes the few it is about and
 * builds a new model from them. The model is a plain result of those inputs, so a later change to
 * them shows only after building it again. Where several reasons could apply at once, the cases
 * fix which one wins.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/MainWindow/Display/ColorPathLabModel.h"

namespace ulvo {
namespace {

// Ready means correction is on, the colour values differ from neutral and a profile target exists.
// Tests set only what departs from this, so a new condition for an enabled button has to be met
// here too.
ColorPathLabInputs colorPathReadyInputs() {
    ColorPathLabInputs inputs;
    inputs.softwareColorCorrectionEnabled = true;
    inputs.colorAdjustmentIsNeutral = false;
    inputs.hasColorProfileTarget = true;
    return inputs;
}

// The button needs correction on, values away from neutral and no request in flight. With
// correction off that help text comes first even if the values are neutral, because adjusting them
// would not be enough.
TEST(ColorPathLabModel, TransferTableButtonAndHelp) {
    struct Case {
        const char* why;
        bool correction;
        bool neutral;
        bool busy;
        bool enabled;
        std::string help;
        // The note explains something the user can change. A running request disables the button
        // without a note and leaves the ready help text in place.
        bool note;
    };
    const std::vector<Case> cases{
        {"correction off", false, false, false, false, "조정한 색감 적용을 켠 뒤 확인할 수 있습니다.", true},
        {"correction off wins over neutral values", false, true, false, false,
         "조정한 색감 적용을 켠 뒤 확인할 수 있습니다.", true},
        {"neutral values", true, true, false, false, "먼저 이 화면의 Ulvo 색상값을 기본값과 다르게 조절하세요.", true},
        {"ready", true, false, false, true, "현재 저장된 색상값을 다시 보내고 창 시스템에서 읽은 값과 비교합니다.",
         false},
        {"a request in flight: disabled without a note", true, false, true, false,
         "현재 저장된 색상값을 다시 보내고 창 시스템에서 읽은 값과 비교합니다.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto inputs = colorPathReadyInputs();
        inputs.softwareColorCorrectionEnabled = c.correction;
        inputs.colorAdjustmentIsNeutral = c.neutral;
        inputs.labBusy = c.busy;
        const auto model = ColorPathLabModel::make(inputs);
        EXPECT_EQ(model.transferTableEnabled, c.enabled);
        EXPECT_EQ(model.transferTableHelp, c.help);
        EXPECT_EQ(model.showsTransferTableHelpNote, c.note);
    }
}

// The inputs hold a single status, and its scope decides which block shows it. The other block
// must stay empty, so both directions are tried.
TEST(ColorPathLabModel, EachBlockShowsOnlyTheStatusOfItsScope) {
    using Scope = ColorPathLabStatus::Scope;
    using Kind = ColorPathLabStatus::Kind;
    auto inputs = colorPathReadyInputs();
    inputs.status = ColorPathLabStatus{Scope::colorProfile, Kind::warning, "실험 중"};
    auto model = ColorPathLabModel::make(inputs);
    EXPECT_EQ(model.transferTableStatus, std::nullopt);
    EXPECT_EQ(model.colorProfileStatus, inputs.status);

    inputs.status = ColorPathLabStatus{Scope::transferTable, Kind::working, "확인 중"};
    // Built again because the earlier model still holds the profile status.
    model = ColorPathLabModel::make(inputs);
    EXPECT_EQ(model.transferTableStatus, inputs.status);
    EXPECT_EQ(model.colorProfileStatus, std::nullopt);

    const std::vector<std::pair<Kind, std::string>> symbols{{Kind::working, "hourglass"},
                                                            {Kind::information, "info.circle"},
                                                            {Kind::success, "checkmark"},
                                                            {Kind::warning, "exclamationmark.triangle"},
                                                            {Kind::failure, "xmark.octagon"}};
    for (const auto& [kind, symbol] : symbols) EXPECT_EQ(colorPathLabStatusSymbol(kind), symbol);
}

TEST(ColorPathLabModel, ObservationRowsByReadBackAndVisualStatus) {
    using ReadBack = GammaTransferTableEvidence::ReadBackStatus;
    using Visual = ColorPathLabObservation::VisualStatus;
    struct Case {
        ReadBack readBack;
        Visual visual;
        std::string readBackValue;
        std::string visualValue;
    };
    // The two texts come from separate statuses, so each case pairs a different read-back with a
    // different visual status.
    const std::vector<Case> cases{
        {ReadBack::matched, Visual::awaitingConfirmation, "창 시스템 저장값 일치", "저장한 색감 확인 필요"},
        {ReadBack::mismatched, Visual::visible, "창 시스템 저장값 불일치", "저장한 색감이 보임"},
        {ReadBack::unavailable, Visual::ignored, "창 시스템 저장값 확인 불가", "저장한 색감이 보이지 않음"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readBackValue);
        auto inputs = colorPathReadyInputs();
        inputs.observation = ColorPathLabObservation{"key", c.readBack, c.visual};
        const auto model = ColorPathLabModel::make(inputs);
        // Guards the reads through the optional below.
        ASSERT_TRUE(model.observationRows);
        EXPECT_EQ(model.observationRows->readBackValue, c.readBackValue);
        EXPECT_EQ(model.observationRows->visualValue, c.visualValue);
        // Only the presence of an explanation is fixed here, so its wording can change without
        // breaking the test.
        EXPECT_FALSE(model.observationRows->readBackExplanation.empty());
        EXPECT_FALSE(model.observationRows->visualExplanation.empty());
    }
    // Without an observation there are no rows at all, not rows with empty texts.
    EXPECT_EQ(ColorPathLabModel::make(colorPathReadyInputs()).observationRows, std::nullopt);
}

// The title depends only on whether an experiment is active, so it stays on restore even while a
// request disables the button. Enabling needs a target and no request in flight, and the note
// appears only when the target is missing.
TEST(ColorPathLabModel, ColorProfileButtonByExperimentTargetAndBusy) {
    struct Case {
        const char* why;
        bool active;
        bool target;
        bool busy;
        std::string title;
        bool enabled;
        bool note;
    };
    const std::vector<Case> cases{
        {"ready to start", false, true, false, "저채도 프로파일 시험…", true, false},
        {"an experiment is applied: restore", true, true, false, "실험 전 프로파일 복원", true, false},
        {"no target: disabled with the note", false, false, false, "저채도 프로파일 시험…", false, true},
        {"a lab request in flight", true, true, true, "실험 전 프로파일 복원", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto inputs = colorPathReadyInputs();
        inputs.hasActiveColorProfileExperiment = c.active;
        inputs.hasColorProfileTarget = c.target;
        inputs.labBusy = c.busy;
        const auto model = ColorPathLabModel::make(inputs);
        EXPECT_EQ(model.colorProfileButtonTitle, c.title);
        // Tells whether a press restores the earlier profile or starts a trial; it must agree with
        // the title.
        EXPECT_EQ(model.colorProfileButtonRestores, c.active);
        EXPECT_EQ(model.colorProfileButtonEnabled, c.enabled);
        EXPECT_EQ(model.showsNoColorProfileTargetNote, c.note);
    }
}

// The order is probing, other activity, built-in, then the capability badge. A probe also sets the
// busy flag, so probing has to be tested first or it would be reported as other activity. Busy in
// turn beats built-in, as the last case shows.
TEST(ColorPathLabModel, MonitorBlockResultIsTheFirstThatApplies) {
    using Result = ColorPathLabMonitorResult;
    struct Case {
        const char* why;
        bool builtIn;
        bool probing;
        bool busy;
        // The check is offered only for the idle external monitor; being busy or built-in is each
        // enough to disable it.
        bool enabled;
        Result result;
    };
    const std::vector<Case> cases{
        {"an idle external monitor", false, false, false, true, Result::capabilityBadge},
        {"a probe running (busy too)", false, true, true, false, Result::probing},
        {"another DDC activity such as a dump", false, false, true, false, Result::otherActivity},
        {"a built-in display", true, false, false, false, Result::builtIn},
        {"DDC activity reported for a built-in display wins over the note", true, false, true, false,
         Result::otherActivity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto inputs = colorPathReadyInputs();
        inputs.isBuiltin = c.builtIn;
        inputs.probeRunningOrSettling = c.probing;
        inputs.ddcBusy = c.busy;
        const auto model = ColorPathLabModel::make(inputs);
        EXPECT_EQ(model.monitorCheckEnabled, c.enabled);
        EXPECT_EQ(model.monitorResult, c.result);
    }
}

} // namespace
} // namespace ulvo
