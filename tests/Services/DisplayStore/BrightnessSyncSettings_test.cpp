/*
 * Tests two brightness sync settings through the display store: the scope, which is one group or
 * all displays, and the calibration offset kept for each display. Each test prepares the
 * preferences, starts the store with a list of displays, changes a setting, and then compares the
 * store's state, the saved preferences and the status message. Offsets are kept by display
 * identity and not by display ID, which is why displays that share an identity are refused.
 * Preferences have to be prepared before start(), which creates the store.
 */
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Models/Groups/DisplayGroup.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/DisplayBrightness.h"

namespace ulvo::test {
namespace {

constexpr DisplayID calibrationPanelID = 1;
constexpr DisplayID calibrationStudioID = 2;
constexpr DisplayID calibrationTwinA = 5;
constexpr DisplayID calibrationTwinB = 6;

// Two monitors of one model without serial numbers: one identity for both.
DisplaySnapshot calibrationTwin(DisplayID id) {
    // The ID sets the horizontal origin, 15000 for ID 5 and 18000 for ID 6, so the twins do not
    // overlap. The serial number 0 leaves nothing to tell them apart by.
    return externalDisplay(id, "Twin", 0, {static_cast<double>(id) * 3000, 0, 1920, 1080});
}

class BrightnessSyncSettingsTest : public DisplayStoreFixture {
protected:
    std::shared_ptr<DisplayStore> store;
    DisplaySnapshot panel = builtInDisplay(calibrationPanelID);
    DisplaySnapshot studio = externalDisplay(calibrationStudioID, "Studio", 77, {1512, 0, 2560, 1440});

    // The expected messages are Korean unless a test sets another language before it calls
    // start().
    BrightnessSyncSettingsTest() { preferencesStore->stored.language = Language::korean; }
    // Creates the store after the displays are in place and waits for the full refreshes, so that
    // a test begins with these displays already known.
    void start(std::vector<DisplaySnapshot> displays) {
        displayManager->displays = std::move(displays);
        store = makeStore();
        finishFullRefreshes();
    }
    // value() unwraps the observable state here; the message must already have been set by an
    // earlier call.
    const std::string& status() const { return store->state().statusMessage.value(); }
    const std::map<std::string, double>& offsets() const {
        return store->state().brightnessSyncCalibrationOffsetsByDisplayIdentity.value();
    }
    // The key under which a display's offset is stored.
    static std::string identity(const DisplaySnapshot& display) { return DisplayIdentity::of(display).rawValue; }
};

// ---- Scope ----

TEST_F(BrightnessSyncSettingsTest, TheScopeIsAKnownGroupTrimmedOrAllDisplays) {
    DisplayGroup group;
    group.id = "group-1";
    group.name = "Desk";
    // Saved before start(), so the store knows the group when it is chosen below.
    preferencesStore->stored.customDisplayGroups = {group};
    start({panel});

    // The surrounding spaces and the line break are removed before the lookup, and the trimmed ID
    // is what gets stored.
    store->displayBrightness().setBrightnessSyncGroupID(std::string("  group-1\n"));
    EXPECT_EQ(store->state().brightnessSyncGroupID.value(), std::optional<std::string>("group-1"));
    EXPECT_EQ(preferencesStore->stored.brightnessSyncGroupID, std::optional<std::string>("group-1"));
    EXPECT_EQ(status(), "밝기 동기화 범위: 선택한 그룹");

    const int mutationsBefore = preferencesStore->mutationCount;
    // An unknown group is reported and the earlier choice stays. The unchanged mutation count
    // shows that the preferences were not written again, not even with the same value.
    store->displayBrightness().setBrightnessSyncGroupID(std::string("group-2"));
    EXPECT_EQ(status(), "밝기 동기화 그룹을 찾지 못했습니다");
    EXPECT_EQ(store->state().brightnessSyncGroupID.value(), std::optional<std::string>("group-1"));
    EXPECT_EQ(preferencesStore->mutationCount, mutationsBefore);

    // A text of blanks is empty once trimmed and means the same as no value: all displays.
    for (const std::optional<std::string>& allDisplays :
         {std::optional<std::string>(" \t "), std::optional<std::string>()}) {
        // Chooses the group again first, so that each round has something to clear.
        store->displayBrightness().setBrightnessSyncGroupID(std::string("group-1"));
        store->displayBrightness().setBrightnessSyncGroupID(allDisplays);
        EXPECT_FALSE(store->state().brightnessSyncGroupID.value().has_value());
        EXPECT_FALSE(preferencesStore->stored.brightnessSyncGroupID.has_value());
        EXPECT_EQ(status(), "밝기 동기화 범위: 모든 디스플레이");
    }
}

// ---- Calibration ----

TEST_F(BrightnessSyncSettingsTest, OffsetsAreLimitedStoredAndReported) {
    start({panel, studio});
    struct OffsetCase {
        double offset;
        // Empty when the offset counts as zero, in which case no entry may remain.
        std::optional<double> stored;
        std::string status;
    };
    const std::string label = store->displayLabel(studio);
    // Offsets are limited to the range from -0.3 to 0.3: 0.45 is stored as 0.3 and shown as +30%p,
    // and -1 becomes -0.3. The cases share one store and their order matters: 0.0000005 counts as
    // zero and removes the -0.3 stored just before it, and the final 0 removes -0.12.
    const std::vector<OffsetCase> cases = {
        {0.05, 0.05, "밝기 맞춤 보정 저장됨: " + label + " +5%p"},
        {0.45, 0.3, "밝기 맞춤 보정 저장됨: " + label + " +30%p"},
        {-1, -0.3, "밝기 맞춤 보정 저장됨: " + label + " -30%p"},
        {0.0000005, std::nullopt, "밝기 맞춤 보정을 기본값으로 되돌렸습니다: " + label},
        {-0.12, -0.12, "밝기 맞춤 보정 저장됨: " + label + " -12%p"},
        {0, std::nullopt, "밝기 맞춤 보정을 기본값으로 되돌렸습니다: " + label},
    };
    for (const auto& c : cases) {
        // Limiting an offset or resetting it still counts as success; false is kept for refusals.
        EXPECT_TRUE(store->displayBrightness().setBrightnessSyncCalibrationOffset(c.offset, calibrationStudioID))
            << c.offset;
        EXPECT_EQ(status(), c.status) << c.offset;
        const auto found = offsets().find(identity(studio));
        // The saved preferences are checked beside the state, since a change that reached just one
        // of them would be lost or would reappear later.
        const auto savedFound =
            preferencesStore->stored.brightnessSyncCalibrationOffsetsByDisplayIdentity.find(identity(studio));
        if (c.stored) {
            ASSERT_NE(found, offsets().end()) << c.offset;
            EXPECT_DOUBLE_EQ(found->second, *c.stored);
            ASSERT_NE(savedFound, preferencesStore->stored.brightnessSyncCalibrationOffsetsByDisplayIdentity.end());
            EXPECT_DOUBLE_EQ(savedFound->second, *c.stored);
            EXPECT_DOUBLE_EQ(store->displayBrightness().brightnessSyncCalibrationOffset(calibrationStudioID),
                             *c.stored);
        } else {
            EXPECT_EQ(found, offsets().end()) << c.offset;
            EXPECT_EQ(savedFound, preferencesStore->stored.brightnessSyncCalibrationOffsetsByDisplayIdentity.end());
        }
    }
    // The panel's label is the Korean fallback name; other displays' entries stay.
    ASSERT_TRUE(store->displayBrightness().setBrightnessSyncCalibrationOffset(0.1, calibrationStudioID));
    ASSERT_TRUE(store->displayBrightness().setBrightnessSyncCalibrationOffset(0.2, calibrationPanelID));
    EXPECT_EQ(status(), "밝기 맞춤 보정 저장됨: 내장 디스플레이 +20%p");
    // One entry for each display: calibrating the panel left the monitor's entry in place.
    EXPECT_EQ(offsets().size(), 2u);
}

TEST_F(BrightnessSyncSettingsTest, DisplaysThatCannotBeToldApartOrFoundAreRefused) {
    // Both twins are connected, so an offset saved for one would apply to the other as well.
    start({panel, calibrationTwin(calibrationTwinA), calibrationTwin(calibrationTwinB)});
    const std::string lookAlike = "동일하게 보이는 모니터가 여러 대 있어 이 화면에는 밝기 보정을 저장하지 않습니다.";
    const std::string notFound = "디스플레이를 찾지 못해 밝기 보정을 저장할 수 없습니다.";
    struct RefusalCase {
        DisplayID displayID;
        std::string reason;
    };
    // The reason can be asked for beforehand, and an attempt to save anyway fails with the same
    // text as its status. ID 99 belongs to no display here.
    for (const auto& c :
         std::vector<RefusalCase>{{calibrationTwinA, lookAlike}, {calibrationTwinB, lookAlike}, {99, notFound}}) {
        EXPECT_EQ(store->displayBrightness().brightnessSyncCalibrationUnavailableReason(c.displayID),
                  std::optional<std::string>(c.reason));
        EXPECT_FALSE(store->displayBrightness().setBrightnessSyncCalibrationOffset(0.1, c.displayID));
        EXPECT_EQ(status(), c.reason);
    }
    EXPECT_TRUE(offsets().empty());
    // The panel has an identity of its own, so the twins do not block it.
    EXPECT_FALSE(store->displayBrightness().brightnessSyncCalibrationUnavailableReason(calibrationPanelID).has_value());

    // With one twin unplugged the other can be calibrated, even without a serial number.
    displayManager->displays = {panel, calibrationTwin(calibrationTwinA)};
    // The store learns that a twin is gone through this refresh, and the refresh has to finish
    // before the reason is asked for again.
    store->refresh(RefreshIntent::explicitUserRefresh);
    finishFullRefreshes();
    EXPECT_FALSE(store->displayBrightness().brightnessSyncCalibrationUnavailableReason(calibrationTwinA).has_value());
    EXPECT_TRUE(store->displayBrightness().setBrightnessSyncCalibrationOffset(0.1, calibrationTwinA));
    EXPECT_EQ(offsets().count(identity(calibrationTwin(calibrationTwinA))), 1u);
}

TEST_F(BrightnessSyncSettingsTest, AValueThatIsNotANumberIsRefusedAndNothingIsStored) {
    start({studio});
    // Stores a valid offset first, so that the test can show it survives the refused values.
    ASSERT_TRUE(store->displayBrightness().setBrightnessSyncCalibrationOffset(0.1, calibrationStudioID));
    const int mutationsBefore = preferencesStore->mutationCount;
    // Infinity is refused like NaN and is not limited to 0.3, as a large finite offset would be.
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(store->displayBrightness().setBrightnessSyncCalibrationOffset(bad, calibrationStudioID));
        EXPECT_EQ(status(), "밝기 보정 값이 올바르지 않아 저장하지 않았습니다.");
    }
    EXPECT_DOUBLE_EQ(offsets().at(identity(studio)), 0.1);
    EXPECT_EQ(preferencesStore->mutationCount, mutationsBefore);
}

TEST_F(BrightnessSyncSettingsTest, RefusalsAndReportsAreInEnglishInEnglish) {
    // Replaces the Korean set by the fixture's constructor, and must come before start().
    preferencesStore->stored.language = Language::english;
    start({studio});
    EXPECT_FALSE(store->displayBrightness().setBrightnessSyncCalibrationOffset(0.1, 99));
    EXPECT_EQ(status(), "The display was not found, so no brightness calibration can be saved.");
    EXPECT_TRUE(store->displayBrightness().setBrightnessSyncCalibrationOffset(0.07, calibrationStudioID));
    EXPECT_EQ(status(), "Brightness match calibration saved: Studio +7%p");
    store->displayBrightness().setBrightnessSyncGroupID(std::nullopt);
    EXPECT_EQ(status(), "Brightness sync scope: all displays");
}

} // namespace
} // namespace ulvo::test
