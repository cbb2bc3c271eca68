#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Models/ColorOutput/ColorAdjustmentApplySignature.h"
#include "Models/ColorOutput/DisplayInstanceKey.h"
#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentityDescriptor.h"
#include "Services/DisplayStore/ColorRecovery.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/ColorEffectStateTestAccess.h"
#include "Services/DisplayStore/DisplayBrightnessTestAccess.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/DisplayStoreInternals.h"

namespace ulvo::test {
namespace {

constexpr DisplayID outputPanelID = 1;
constexpr DisplayID outputStudioID = 2;
constexpr DisplayID outputSideID = 3;
constexpr const char* outputRefusalText = "화면 설정을 변경하지 못했습니다. 잠시 후 다시 시도해 주세요. (코드 ";
constexpr const char* correctionOffNeutralText = "조정한 색감 적용 꺼짐 — 화면은 원래 색으로 둡니다";
constexpr const char* reappliedText = "연결된 디스플레이 색상값 재적용됨";

using OutputGammaWrites = std::vector<std::pair<DisplayID, ColorAdjustment>>;

ColorAdjustment outputAdjustment(double softwareBrightness, double warmth) {
    ColorAdjustment adjustment;
    adjustment.softwareBrightness = softwareBrightness;
    adjustment.warmth = warmth;
    return adjustment;
}

class OutputAfterRefreshTest : public DisplayStoreFixture {
protected:
    std::shared_ptr<DisplayStore> store;
    DisplaySnapshot panel = builtInDisplay(outputPanelID);
    DisplaySnapshot studio = externalDisplay(outputStudioID, "Studio", 77, {1512, 0, 2560, 1440});
    DisplaySnapshot side = externalDisplay(outputSideID, "Side", 88, {4072, 0, 1920, 1080});
    const ColorAdjustment panelValue = outputAdjustment(0.9, 0.2);
    const ColorAdjustment studioValue = outputAdjustment(0.8, 0.5);
    const ColorAdjustment sideValue = outputAdjustment(1.1, -0.3);

    OutputAfterRefreshTest() {
        preferencesStore->stored.language = Language::korean;
        preferencesStore->stored.softwareColorCorrectionEnabled = true;
        preferencesStore->stored.autoApplyEnabled = true;
        preferencesStore->stored.adaptiveBrightnessEnabled = false;
    }

    void saveBeforeStart(const DisplaySnapshot& display, const ColorAdjustment& value) {
        preferencesStore->stored.displayAdjustments[identity(display)] = value;
    }
    void start(std::vector<DisplaySnapshot> displays) {
        displayManager->displays = std::move(displays);
        store = makeStore();
        finishFullRefreshes();
    }
    void explicitRefresh() {
        store->refresh(RefreshIntent::explicitUserRefresh);
        finishFullRefreshes();
    }

    static std::string identity(const DisplaySnapshot& display) { return DisplayIdentity::of(display).rawValue; }
    static std::string instanceKey(const DisplaySnapshot& display) {
        return displayInstanceKey(identity(display), display.id);
    }
    const std::string& status() const { return store->state().statusMessage.value(); }
    DisplayStoreInternals& internals() { return DisplayStoreTestAccess::internals(*store); }
    AdaptiveBrightnessPolicy& adaptivePolicy() {
        return DisplayBrightnessTestAccess::adaptiveBrightnessPolicy(store->displayBrightness());
    }
    OutputGammaWrites writesSince(std::size_t from) const {
        const auto all = gammaController->writes();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
    }
    std::string refusal(const DisplaySnapshot& display, int code) const {
        return store->displayLabel(display) + ": " + outputRefusalText + std::to_string(code) + ")";
    }
};

// ---- Re-applying saved adjustments ----

// Start-up (and a view being shown) leave a display alone that already shows its value; an
// explicit refresh or a wake writes every saved value again, since the tables may have been reset.
TEST_F(OutputAfterRefreshTest, UnchangedSignaturesAreSkippedOnlyAtStartUpAndViewAppearance) {
    saveBeforeStart(panel, panelValue);
    saveBeforeStart(studio, studioValue);
    start({panel, studio, side});

    // Side has nothing saved and is not written at all.
    EXPECT_EQ(writesSince(0), (OutputGammaWrites{{outputPanelID, panelValue}, {outputStudioID, studioValue}}));
    EXPECT_EQ(status(), "저장된 색상값 자동 적용됨");
    EXPECT_EQ(ColorEffectStateTestAccess::appliedOutputs(*store).appliedSignatures.at(instanceKey(studio)),
              stableApplySignature(studioValue));
    EXPECT_EQ(ColorEffectStateTestAccess::appliedOutputs(*store).appliedSignatures.count(instanceKey(side)), 0u);

    // A second start-up refresh with nothing changed writes nothing and says nothing.
    store->assignStatusMessage("before");
    auto writesBefore = gammaController->writes().size();
    store->refresh(RefreshIntent::startup);
    finishFullRefreshes();
    EXPECT_EQ(writesSince(writesBefore), OutputGammaWrites{});
    EXPECT_EQ(status(), "before");

    // A value that changed meanwhile is written, the unchanged one still skipped.
    auto adjustments = store->state().colorAdjustments.value();
    adjustments[identity(studio)] = sideValue;
    editableState(*store).colorAdjustments = adjustments;
    writesBefore = gammaController->writes().size();
    store->softwareColor().applySavedAdjustmentsIfNeeded(RefreshIntent::startup);
    EXPECT_EQ(writesSince(writesBefore), (OutputGammaWrites{{outputStudioID, sideValue}}));

    struct ReasonCase {
        RefreshIntent reason;
        OutputGammaWrites written;
        std::string text;
    };
    const std::vector<ReasonCase> cases = {
        {RefreshIntent::passiveViewAppearance, {}, "before"},
        {RefreshIntent::startup, {}, "before"},
        {RefreshIntent::explicitUserRefresh, {{outputPanelID, panelValue}, {outputStudioID, sideValue}}, reappliedText},
        {RefreshIntent::systemDisplayWake, {{outputPanelID, panelValue}, {outputStudioID, sideValue}}, reappliedText},
    };
    for (const auto& [reason, written, text] : cases) {
        store->assignStatusMessage("before");
        writesBefore = gammaController->writes().size();
        store->softwareColor().applySavedAdjustmentsIfNeeded(reason);
        EXPECT_EQ(writesSince(writesBefore), written) << static_cast<int>(reason);
        EXPECT_EQ(status(), text) << static_cast<int>(reason);
    }
}

TEST_F(OutputAfterRefreshTest, AWakeRewritesEverySavedValueAsSoonAsTheDisplaysAreListed) {
    saveBeforeStart(panel, panelValue);
    saveBeforeStart(studio, studioValue);
    start({panel, studio});
    const auto writesBefore = gammaController->writes().size();

    systemDisplayEventHandler(DisplaySystemEvent::wake);
    queue->advance(0.65);

    // The first, cheap phase of the wake refresh already puts the colours back.
    EXPECT_EQ(writesSince(writesBefore),
              (OutputGammaWrites{{outputPanelID, panelValue}, {outputStudioID, studioValue}}));
    EXPECT_EQ(status(), reappliedText);
    finishFullRefreshes();
    EXPECT_EQ(status(), reappliedText);
}

// While software colour is on a suspended or compared display keeps what it shows; while it is
// off every display gets neutral tables, whatever its mode.
TEST_F(OutputAfterRefreshTest, SuspendedAndComparedDisplaysAreLeftAloneOnlyWhileCorrectionIsOn) {
    struct ModeCase {
        bool correctionEnabled;
        OutputGammaWrites written;
        std::string text;
    };
    const std::vector<ModeCase> cases = {
        {true, {{outputPanelID, panelValue}}, reappliedText},
        {false,
         {{outputPanelID, ColorAdjustment()}, {outputStudioID, ColorAdjustment()}, {outputSideID, ColorAdjustment()}},
         correctionOffNeutralText},
    };
    for (const auto& [correctionEnabled, written, text] : cases) {
        SCOPED_TRACE(correctionEnabled ? "correction on" : "correction off");
        gammaController = std::make_shared<FakeGammaController>();
        preferencesStore->stored.softwareColorCorrectionEnabled = correctionEnabled;
        saveBeforeStart(panel, panelValue);
        saveBeforeStart(studio, studioValue);
        saveBeforeStart(side, sideValue);
        start({panel, studio, side});
        ColorEffectStateTestAccess::effectRecovery(*store).setMode(EffectRecoveryMode::suspended,
                                                                   DisplayIdentity::of(studio));
        ColorEffectStateTestAccess::effectRecovery(*store).setMode(EffectRecoveryMode::comparingStock,
                                                                   DisplayIdentity::of(side));
        const auto writesBefore = gammaController->writes().size();

        explicitRefresh();

        EXPECT_EQ(writesSince(writesBefore), written);
        EXPECT_EQ(status(), text);
    }
}

// A value saved under an identity that two look-alike monitors now share belongs to one of them,
// and neither can tell which: neither gets it, and the text counts them.
TEST_F(OutputAfterRefreshTest, LookAlikesDoNotTakeAValueSavedUnderTheirSharedIdentity) {
    const auto twinLeft = externalDisplay(outputStudioID, "Twin", 0, {1512, 0, 2560, 1440});
    const auto twinRight = externalDisplay(outputSideID, "Twin", 0, {4072, 0, 2560, 1440});
    ASSERT_EQ(identity(twinLeft), identity(twinRight));

    struct LookAlikeCase {
        const char* name;
        bool panelSaved;
        bool leftSavedUnderItsOwnKey;
        OutputGammaWrites written;
        std::string text;
    };
    const std::vector<LookAlikeCase> cases = {
        {"only the look-alikes", false, false, {}, "동일하게 보이는 모니터 2개는 자동 색상 적용을 건너뜁니다"},
        {"another display applied",
         true,
         false,
         {{outputPanelID, panelValue}},
         "연결된 디스플레이 색상값 재적용됨 · 구분 불확실 2개 건너뜀"},
        {"one look-alike has its own value",
         false,
         true,
         {{outputStudioID, studioValue}},
         "연결된 디스플레이 색상값 재적용됨 · 구분 불확실 1개 건너뜀"},
    };
    for (const auto& [name, panelSaved, leftSavedUnderItsOwnKey, written, text] : cases) {
        SCOPED_TRACE(name);
        gammaController = std::make_shared<FakeGammaController>();
        preferencesStore->stored.displayAdjustments.clear();
        preferencesStore->stored.displayAdjustments[identity(twinLeft)] = sideValue;
        if (panelSaved) saveBeforeStart(panel, panelValue);
        start({panel, twinLeft, twinRight});
        if (leftSavedUnderItsOwnKey) {
            auto adjustments = store->state().colorAdjustments.value();
            adjustments[store->softwareColor().colorAdjustmentStorageKey(twinLeft)] = studioValue;
            editableState(*store).colorAdjustments = adjustments;
        }
        store->assignStatusMessage("before");
        const auto writesBefore = gammaController->writes().size();

        store->softwareColor().applySavedAdjustmentsIfNeeded(RefreshIntent::explicitUserRefresh);

        EXPECT_EQ(writesSince(writesBefore), written);
        EXPECT_EQ(status(), text);
    }
}

// A display that refuses its tables is listed; the others are still written, and the refused one
// keeps the signature of what it still shows.
TEST_F(OutputAfterRefreshTest, FailedWritesAreListedAndTheOtherDisplaysStillWritten) {
    saveBeforeStart(panel, panelValue);
    saveBeforeStart(studio, studioValue);
    saveBeforeStart(side, sideValue);
    start({panel, studio, side});
    ColorEffectStateTestAccess::appliedOutputs(*store).appliedSignatures[instanceKey(studio)] = "what the screen shows";

    gammaController->refusing[outputStudioID] = 1001;
    auto writesBefore = gammaController->writes().size();
    store->softwareColor().applySavedAdjustmentsIfNeeded(RefreshIntent::systemDisplayWake);
    EXPECT_EQ(writesSince(writesBefore), (OutputGammaWrites{{outputPanelID, panelValue}, {outputSideID, sideValue}}));
    EXPECT_EQ(status(), "일부 디스플레이 색상 적용 실패: " + refusal(studio, 1001));
    EXPECT_EQ(ColorEffectStateTestAccess::appliedOutputs(*store).appliedSignatures.at(instanceKey(studio)),
              "what the screen shows");

    gammaController->refusing = {{outputPanelID, -1}, {outputStudioID, 1001}, {outputSideID, -2}};
    store->softwareColor().applySavedAdjustmentsIfNeeded(RefreshIntent::explicitUserRefresh);
    EXPECT_EQ(status(),
              "색상 자동 적용 실패: " + refusal(panel, -1) + "; " + refusal(studio, 1001) + "; " + refusal(side, -2));

    // In English the fixed pieces and the error are translated, the label is kept.
    editableState(*store).language = Language::english;
    gammaController->refusing = {{outputStudioID, 1001}};
    store->softwareColor().applySavedAdjustmentsIfNeeded(RefreshIntent::explicitUserRefresh);
    EXPECT_EQ(status(), "Color apply failed on some displays: Studio: Could not change the screen settings. Try again "
                        "shortly. (code 1001)");
}

TEST_F(OutputAfterRefreshTest, WithAutoApplyOffARefreshWritesNoColour) {
    preferencesStore->stored.autoApplyEnabled = false;
    saveBeforeStart(studio, studioValue);
    start({panel, studio});
    EXPECT_EQ(writesSince(0), OutputGammaWrites{});
    explicitRefresh();
    EXPECT_EQ(writesSince(0), OutputGammaWrites{});
    EXPECT_TRUE(ColorEffectStateTestAccess::appliedOutputs(*store).appliedSignatures.empty());
}

// A monitor unplugged and plugged in again shows its stock colours. Without auto-apply the store
// must not go on presenting its saved colour as applied: the effect is marked suspended (the saved
// value stays, and resuming writes it). With auto-apply on, the refresh writes it again instead.
TEST_F(OutputAfterRefreshTest, AMonitorThatComesBackIsSuspendedUnlessARefreshWritesItsColourAgain) {
    struct ReturnCase {
        const char* name;
        bool autoApply;
        bool correctionEnabled;
        EffectRecoveryMode studioMode;
        OutputGammaWrites written;
    };
    // An explicit refresh writes every saved value, the panel's neutral one too.
    const OutputGammaWrites everySavedValue = {{outputPanelID, ColorAdjustment()}, {outputStudioID, studioValue}};
    const OutputGammaWrites neutralOutput = {{outputPanelID, ColorAdjustment()}, {outputStudioID, ColorAdjustment()}};
    const std::vector<ReturnCase> cases = {
        {"auto-apply off", false, true, EffectRecoveryMode::suspended, {}},
        {"auto-apply on", true, true, EffectRecoveryMode::active, everySavedValue},
        {"software colour off", false, false, EffectRecoveryMode::active, neutralOutput},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        gammaController = std::make_shared<FakeGammaController>();
        preferencesStore->stored.autoApplyEnabled = testCase.autoApply;
        preferencesStore->stored.softwareColorCorrectionEnabled = testCase.correctionEnabled;
        // The panel's saved value is the neutral one: nothing of it can be missing from the screen.
        saveBeforeStart(panel, ColorAdjustment());
        saveBeforeStart(studio, studioValue);
        start({panel, studio});
        // What start-up found stays as it was: only a display that comes back later counts.
        ASSERT_EQ(store->colorRecovery().recoverySnapshot(outputStudioID)->mode, EffectRecoveryMode::active);

        displayManager->displays = {panel};
        explicitRefresh();
        displayManager->displays = {panel, studio};
        const auto writesBefore = gammaController->writes().size();
        explicitRefresh();

        EXPECT_EQ(writesSince(writesBefore), testCase.written);
        EXPECT_EQ(store->colorRecovery().recoverySnapshot(outputStudioID)->mode, testCase.studioMode);
        EXPECT_EQ(store->colorRecovery().recoverySnapshot(outputPanelID)->mode, EffectRecoveryMode::active);
        EXPECT_EQ(store->softwareColor().colorAdjustment(outputStudioID), studioValue) << "the saved value is kept";

        // A display that stayed connected keeps its state over later refreshes.
        explicitRefresh();
        EXPECT_EQ(store->colorRecovery().recoverySnapshot(outputStudioID)->mode, testCase.studioMode);
        if (testCase.studioMode != EffectRecoveryMode::suspended) continue;

        // Turning the effect back on writes the saved value and shows it as active again.
        const auto beforeResume = gammaController->writes().size();
        store->colorRecovery().resumeEffect(outputStudioID);
        EXPECT_EQ(writesSince(beforeResume), (OutputGammaWrites{{outputStudioID, studioValue}}));
        EXPECT_EQ(store->colorRecovery().recoverySnapshot(outputStudioID)->mode, EffectRecoveryMode::active);
    }
}

// ---- Another monitor on a port ----

// A display number stands for a port: a monitor plugged in where another was comes back under the
// same number, and X keeps the tables the one before was given. The newcomer gets its own saved
// colour (with auto-apply) or neutral tables, never the one before's; a port this run never
// tinted is left to whatever else set its tables.
TEST_F(OutputAfterRefreshTest, AMonitorPluggedInWhereATintedOneWasGetsItsOwnColourOrNeutral) {
    const auto office = externalDisplay(outputStudioID, "Office", 41, {1512, 0, 2560, 1440});
    const auto visitor = externalDisplay(outputStudioID, "Visitor", 42, {1512, 0, 2560, 1440});
    struct PortCase {
        const char* name;
        bool officeTinted;
        bool visitorSaved;
        bool autoApply;
        bool correctionEnabled;
        bool portEmptyBetween;
        OutputGammaWrites written;
    };
    const OutputGammaWrites neutral = {{outputStudioID, ColorAdjustment()}};
    const std::vector<PortCase> cases = {
        {"nothing saved for it", true, false, true, true, true, neutral},
        {"its EDID changed while the port stayed on", true, false, true, true, false, neutral},
        {"its own saved value", true, true, true, true, true, {{outputStudioID, sideValue}}},
        {"auto-apply off", true, true, false, true, true, neutral},
        {"software colour off: one neutral write", true, false, true, false, true, neutral},
        {"the port was never tinted", false, false, true, true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gammaController = std::make_shared<FakeGammaController>();
        preferencesStore->stored.displayAdjustments.clear();
        preferencesStore->stored.autoApplyEnabled = c.autoApply;
        preferencesStore->stored.softwareColorCorrectionEnabled = c.correctionEnabled;
        if (c.visitorSaved) saveBeforeStart(visitor, sideValue);
        start({panel, office});
        if (c.officeTinted) {
            store->softwareColor().updateColorAdjustment(outputStudioID,
                                                         [&](ColorAdjustment& value) { value = studioValue; });
        }
        if (c.portEmptyBetween) {
            displayManager->displays = {panel};
            explicitRefresh();
        }
        displayManager->displays = {panel, visitor};
        store->assignStatusMessage("before");
        const auto writesBefore = gammaController->writes().size();
        explicitRefresh();

        auto written = writesSince(writesBefore);
        std::erase_if(written, [](const auto& write) { return write.first == outputPanelID; });
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(store->softwareColor().colorAdjustment(outputStudioID),
                  c.visitorSaved ? sideValue : ColorAdjustment())
            << "the one before's value stays its own";

        // Once the newcomer shows its own, later refreshes leave it as any other display.
        const auto writesAfter = gammaController->writes().size();
        explicitRefresh();
        written = writesSince(writesAfter);
        std::erase_if(written, [](const auto& write) { return write.first == outputPanelID; });
        OutputGammaWrites rewritten;
        if (c.visitorSaved && c.autoApply) {
            rewritten = {{outputStudioID, sideValue}};
        } else if (!c.correctionEnabled) {
            rewritten = neutral;
        }
        EXPECT_EQ(written, rewritten);
    }
}

// Seen by the quick first phase of a refresh, gone again before the colour was written: when it
// comes back, its port still shows the one before's tables.
TEST_F(OutputAfterRefreshTest, ANewMonitorThatLeavesBeforeItsTablesAreWrittenGetsThemWhenItComesBack) {
    const auto office = externalDisplay(outputStudioID, "Office", 41, {1512, 0, 2560, 1440});
    const auto visitor = externalDisplay(outputStudioID, "Visitor", 42, {1512, 0, 2560, 1440});
    start({panel, office});
    store->softwareColor().updateColorAdjustment(outputStudioID, [&](ColorAdjustment& value) { value = studioValue; });
    const auto writesBefore = gammaController->writes().size();

    displayManager->displays = {panel, visitor};
    store->refresh(RefreshIntent::explicitUserRefresh);
    displayManager->displays = {panel};
    store->refresh(RefreshIntent::explicitUserRefresh);
    finishFullRefreshes();
    EXPECT_EQ(writesSince(writesBefore), OutputGammaWrites{});

    displayManager->displays = {panel, visitor};
    explicitRefresh();
    EXPECT_EQ(writesSince(writesBefore), (OutputGammaWrites{{outputStudioID, ColorAdjustment()}}));
}

TEST_F(OutputAfterRefreshTest, ANeutralWriteForANewMonitorThatFailsIsReported) {
    const auto office = externalDisplay(outputStudioID, "Office", 41, {1512, 0, 2560, 1440});
    const auto visitor = externalDisplay(outputStudioID, "Visitor", 42, {1512, 0, 2560, 1440});
    start({panel, office});
    store->softwareColor().updateColorAdjustment(outputStudioID, [&](ColorAdjustment& value) { value = studioValue; });
    displayManager->displays = {panel, visitor};
    gammaController->refusing[outputStudioID] = 1001;
    explicitRefresh();
    EXPECT_EQ(status(), "색상 자동 적용 실패: " + refusal(visitor, 1001));

    // Not written, so the next refresh tries again.
    gammaController->refusing.clear();
    const auto writesBefore = gammaController->writes().size();
    explicitRefresh();
    EXPECT_EQ(writesSince(writesBefore), (OutputGammaWrites{{outputStudioID, ColorAdjustment()}}));
}

// ---- Look-alikes told apart by their ports ----

// Two monitors of one model without a serial, side by side on two ports, with values an earlier
// version saved under where each stood. The first refresh moves each value (and alias) to the
// port of the display standing there; from then on a look-alike takes only its own port's value,
// wherever it stands.
TEST_F(OutputAfterRefreshTest, LookAlikesKeepTheirValuesByPortNotByPosition) {
    auto onPort = [](DisplaySnapshot display, const char* connector) {
        display.connector = connector;
        return display;
    };
    const auto twinA = onPort(externalDisplay(outputStudioID, "Twin", 0, {1512, 0, 2560, 1440}), "DP-1");
    const auto twinB = onPort(externalDisplay(outputSideID, "Twin", 0, {4072, 0, 2560, 1440}), "HDMI-A-2");
    const auto raw = identity(twinA);
    const auto byPosition = [&](const DisplaySnapshot& display) {
        return DisplayIdentityDescriptorBuilder::positionAliasKey(display) + "#manual-color-adjustment";
    };
    preferencesStore->stored.displayAdjustments = {{byPosition(twinA), studioValue}, {byPosition(twinB), sideValue}};
    preferencesStore->stored.advancedColorAdjustmentsByDisplayIdentity[byPosition(twinA)].saturation = 1.2;
    preferencesStore->stored.displayAliasesByKey = {{DisplayIdentityDescriptorBuilder::positionAliasKey(twinA), "A"}};

    start({panel, twinA, twinB});
    EXPECT_EQ(writesSince(0), (OutputGammaWrites{{outputStudioID, studioValue}, {outputSideID, sideValue}}));
    const auto portA = raw + "#connector-DP-1#manual-color-adjustment";
    const auto portB = raw + "#connector-HDMI-A-2#manual-color-adjustment";
    EXPECT_EQ(preferencesStore->stored.displayAdjustments,
              (std::map<std::string, ColorAdjustment>{{portA, studioValue}, {portB, sideValue}}))
        << "saved, and nothing is left under the positions";
    EXPECT_EQ(preferencesStore->stored.advancedColorAdjustmentsByDisplayIdentity.count(portA), 1u);
    EXPECT_EQ(preferencesStore->stored.displayAliasesByKey,
              (std::map<std::string, std::string>{{raw + "#connector-DP-1", "A"}}));

    // A away, B moved to where A stood, on its own cable: B keeps B's value.
    auto bWhereAStood = twinB;
    bWhereAStood.bounds = twinA.bounds;
    displayManager->displays = {panel, bWhereAStood};
    auto writesBefore = gammaController->writes().size();
    explicitRefresh();
    EXPECT_EQ(writesSince(writesBefore), (OutputGammaWrites{{outputSideID, sideValue}}));
    EXPECT_EQ(store->softwareColor().colorAdjustment(outputSideID), sideValue);

    // A back on its port at another place and at another resolution: still A's.
    auto aElsewhere = twinA;
    aElsewhere.bounds = {0, 1440, 1920, 1080};
    displayManager->displays = {panel, aElsewhere, bWhereAStood};
    writesBefore = gammaController->writes().size();
    explicitRefresh();
    EXPECT_EQ(writesSince(writesBefore), (OutputGammaWrites{{outputStudioID, studioValue}, {outputSideID, sideValue}}));
    EXPECT_EQ(preferencesStore->stored.displayAdjustments.size(), 2u) << "nothing moved twice";
}

// ---- Neutral output while software colour is off ----

TEST_F(OutputAfterRefreshTest, CorrectionOffWritesNeutralToEveryDisplayOnEachRefreshWithItsTexts) {
    preferencesStore->stored.softwareColorCorrectionEnabled = false;
    saveBeforeStart(studio, studioValue);
    start({panel, studio, side});
    const OutputGammaWrites everyDisplayNeutral = {
        {outputPanelID, ColorAdjustment()}, {outputStudioID, ColorAdjustment()}, {outputSideID, ColorAdjustment()}};
    EXPECT_EQ(writesSince(0), everyDisplayNeutral);
    EXPECT_EQ(status(), correctionOffNeutralText);
    // The saved value stays; what the screens show is neutral.
    EXPECT_EQ(store->state().colorAdjustments.value().at(identity(studio)), studioValue);
    EXPECT_EQ(ColorEffectStateTestAccess::appliedOutputs(*store).appliedSignatures.at(instanceKey(studio)),
              stableApplySignature(ColorAdjustment()));

    // Again on the next refresh, once per display, although the tracker says neutral already.
    store->assignStatusMessage("before");
    auto writesBefore = gammaController->writes().size();
    explicitRefresh();
    EXPECT_EQ(writesSince(writesBefore), everyDisplayNeutral);
    EXPECT_EQ(status(), correctionOffNeutralText);

    // The operation itself says nothing; the refresh turns a failure into its text.
    gammaController->refusing[outputSideID] = -2;
    ColorEffectStateTestAccess::appliedOutputs(*store).appliedSignatures[instanceKey(side)] = "what the screen shows";
    store->assignStatusMessage("before");
    writesBefore = gammaController->writes().size();
    const auto result = store->softwareColor().applyNeutralColorOutputForDisabledCorrection();
    EXPECT_EQ(result, (SoftwareColor::DisabledSoftwareCorrectionResult{2, {refusal(side, -2)}}));
    EXPECT_EQ(writesSince(writesBefore),
              (OutputGammaWrites{{outputPanelID, ColorAdjustment()}, {outputStudioID, ColorAdjustment()}}));
    EXPECT_EQ(status(), "before");
    EXPECT_EQ(ColorEffectStateTestAccess::appliedOutputs(*store).appliedSignatures.at(instanceKey(side)),
              "what the screen shows");

    explicitRefresh();
    EXPECT_EQ(status(), "조정한 색감 적용 꺼짐 상태 확인 실패: " + refusal(side, -2));
}

// ---- Adaptive brightness ----

class AdaptiveBrightnessOutputTest : public OutputAfterRefreshTest {
protected:
    // A monitor with a platform brightness control, so that following it is a native write.
    DisplaySnapshot follower = externalDisplay(outputStudioID, "Studio", 77, {1512, 0, 2560, 1440});

    void setPanelReading(double reading) {
        auto displays = store->state().displays.value();
        for (auto& display : displays) {
            if (display.id == outputPanelID) display.hardwareBrightness = reading;
        }
        editableState(*store).displays = displays;
    }
    std::vector<double> followerWrites() const {
        std::vector<double> values;
        for (const auto& write : brightnessController->writes()) {
            if (write.displayID == outputStudioID) values.push_back(write.value);
        }
        return values;
    }
};

TEST_F(AdaptiveBrightnessOutputTest, NewTargetsRespectTheDeadbandAndTheIntervalOnTheStoreClock) {
    brightnessController->levels = {{outputPanelID, 0.4}, {outputStudioID, 0.7}};
    start({panel, follower});
    ASSERT_FALSE(adaptivePolicy().lastAppliedValue.has_value()) << "off at start";
    editableState(*store).adaptiveBrightnessEnabled = true;

    struct ReadingStep {
        double secondsLater;
        double reading;
    };
    // 0.515 is inside the deadband of 0.5; 0.53 at 0.4 s is too soon; at 0.6 s it counts. A
    // reading above 1 is taken as 1.
    const std::vector<ReadingStep> steps = {{0, 0.5}, {0.3, 0.515}, {0.1, 0.53}, {0.2, 0.53}, {0.6, 1.2}};
    for (const auto& step : steps) {
        queue->advance(step.secondsLater);
        setPanelReading(step.reading);
        store->displayBrightness().applyAdaptiveBrightnessFromBuiltInDisplay();
        queue->runUntilIdle();
    }
    const auto written = followerWrites();
    ASSERT_EQ(written.size(), 3u);
    EXPECT_DOUBLE_EQ(written[0], 0.5);
    EXPECT_DOUBLE_EQ(written[1], 0.53);
    EXPECT_DOUBLE_EQ(written[2], 1.0);
    EXPECT_EQ(brightnessController->writes().size(), 3u) << "the built-in display is never written";

    // Switched off: nothing, whatever the reading.
    editableState(*store).adaptiveBrightnessEnabled = false;
    queue->advance(1);
    setPanelReading(0.1);
    store->displayBrightness().applyAdaptiveBrightnessFromBuiltInDisplay();
    queue->runUntilIdle();
    EXPECT_EQ(followerWrites().size(), 3u);
}

TEST_F(AdaptiveBrightnessOutputTest, WithoutFollowersTheTargetIsRecordedAndNothingWritten) {
    preferencesStore->stored.adaptiveBrightnessEnabled = true;
    brightnessController->levels = {{outputPanelID, 0.4}};
    start({panel});
    EXPECT_EQ(adaptivePolicy().lastAppliedValue, std::optional<double>(0.4));
    EXPECT_TRUE(brightnessController->writes().empty());
}

TEST_F(AdaptiveBrightnessOutputTest, WithoutABuiltInReadingNothingHappens) {
    preferencesStore->stored.adaptiveBrightnessEnabled = true;
    brightnessController->levels = {{outputStudioID, 0.7}};
    start({panel, follower});
    store->assignStatusMessage("before");
    store->displayBrightness().applyAdaptiveBrightnessFromBuiltInDisplay();
    queue->runUntilIdle();
    EXPECT_FALSE(adaptivePolicy().lastAppliedValue.has_value());
    EXPECT_TRUE(brightnessController->writes().empty());
    EXPECT_EQ(status(), "before");
}

// ---- The refresh pipeline ----

// A view being shown refreshes the list and nothing else: no colour, no brightness, no record of
// the displays it found. The next explicit refresh does all of it.
TEST_F(AdaptiveBrightnessOutputTest, ThePassiveRefreshDoesNothingButTheNextExplicitOneDoesEverything) {
    preferencesStore->stored.softwareColorCorrectionEnabled = false;
    preferencesStore->stored.adaptiveBrightnessEnabled = true;
    brightnessController->levels = {{outputPanelID, 0.4}, {outputStudioID, 0.7}};
    start({panel, follower});
    EXPECT_EQ(internals().lastObservedDisplayIdentityRawValues,
              (std::set<std::string>{identity(panel), identity(follower)}));
    const auto gammaBefore = gammaController->writes().size();
    const auto brightnessBefore = brightnessController->writes().size();
    store->assignStatusMessage("before");

    // A new monitor and a new built-in reading, both seen by the passive refresh.
    auto withSide = side;
    displayManager->displays = {panel, follower, withSide};
    displayManager->displays[0].hardwareBrightness = 0.9;
    brightnessController->levels[outputPanelID] = 0.9;
    queue->advance(1);
    store->refresh(RefreshIntent::passiveViewAppearance);
    queue->runUntilIdle();

    EXPECT_EQ(store->state().displays.value().size(), 3u);
    EXPECT_EQ(writesSince(gammaBefore), OutputGammaWrites{});
    EXPECT_EQ(brightnessController->writes().size(), brightnessBefore);
    EXPECT_EQ(status(), "before");
    EXPECT_EQ(internals().lastObservedDisplayIdentityRawValues,
              (std::set<std::string>{identity(panel), identity(follower)}));

    explicitRefresh();
    EXPECT_EQ(writesSince(gammaBefore), (OutputGammaWrites{{outputPanelID, ColorAdjustment()},
                                                           {outputStudioID, ColorAdjustment()},
                                                           {outputSideID, ColorAdjustment()}}));
    ASSERT_FALSE(followerWrites().empty());
    EXPECT_DOUBLE_EQ(followerWrites().back(), 0.9);
    // Adaptive brightness runs after the neutral output, so its summary is the last word.
    EXPECT_NE(status(), correctionOffNeutralText);
    EXPECT_EQ(status().rfind("밝기 동기화: ", 0), 0u) << status();
    EXPECT_EQ(internals().lastObservedDisplayIdentityRawValues,
              (std::set<std::string>{identity(panel), identity(follower), identity(side)}));

    // A display that leaves is dropped from the record, so it counts as new when it returns.
    displayManager->displays = {panel, follower};
    explicitRefresh();
    EXPECT_EQ(internals().lastObservedDisplayIdentityRawValues,
              (std::set<std::string>{identity(panel), identity(follower)}));
}

} // namespace
} // namespace ulvo::test
