/*
 * Asks a DisplayStore about single displays: their labels, selection, identity descriptors, colour
 * keys, input source names, profile freshness and support summary. The fixture's start puts the
 * displays in place, makes a store and answers its newest pending full refresh with those same
 * displays. Changes then come through another resolved refresh, through the profile change handler
 * or by writing to the state, and the same query is asked again to see whether it follows. A test
 * that makes several stores clears the pending refreshes in between. Unknown display numbers are
 * asked for as well and give an empty answer or a reason in words.
 */
#include <algorithm>

#include "Models/DisplayFixtures.h"
#include "Models/Support/DisplayStateObservation.h"
#include "Models/Support/DisplaySupportSummary.h"
#include "Services/DisplayStore/CustomInputSources.h"
#include "Services/DisplayStore/DiagnosticReports.h"
#include "Services/DisplayStore/DisplayDirectory.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/DisplayDirectoryTestAccess.h"
#include "Services/DisplayStore/SoftwareColor.h"

namespace ulvo::test {
namespace {

class QueriesOfOneDisplayTest : public DisplayStoreFixture {
protected:
    // Sets only the language and the displays. Aliases or custom input sources that a test needs
    // must be in the stored preferences before this call.
    std::shared_ptr<DisplayStore> start(std::vector<DisplaySnapshot> displays, Language language = Language::korean) {
        preferencesStore->stored.language = language;
        displayManager->displays = std::move(displays);
        auto store = makeStore();
        // Calling back() on an empty list would be undefined, so a store that asked for no full
        // refresh is returned as it is.
        if (!refreshCollector->pending.empty()) {
            // The second part of the result, the colour profile states, is empty, so no display
            // has had its profiles read when a test begins.
            refreshCollector->pending.back().resolve(DisplayFullRefreshResult{displayManager->displays, {}});
            // Lets the queue deliver the answer, so that the returned store has already published
            // the displays.
            queue->runUntilIdle();
        }
        return store;
    }
};

TEST_F(QueriesOfOneDisplayTest, DisplayLabelsPreferTheAliasAndTranslateOnlyThePlatformsFallbackNames) {
    struct LabelCase {
        Language language;
        std::string name;
        std::optional<std::string> alias;
        std::string label;
    };
    // A fallback name is translated only when a plain number follows it: "Display 12" becomes
    // "디스플레이 12", while "Display 2b" stays as it is. An alias of nothing but spaces counts as
    // none, so the last case falls through to the translated name.
    const LabelCase cases[] = {
        {Language::korean, "Built-in Display", std::nullopt, "내장 디스플레이"},
        {Language::english, "Built-in Display", std::nullopt, "Built-in Display"},
        {Language::korean, "Display 12", std::nullopt, "디스플레이 12"},
        {Language::korean, "Display 2b", std::nullopt, "Display 2b"},
        {Language::korean, "Studio", std::string("책상 모니터"), "책상 모니터"},
        {Language::korean, "Display 3", std::string("   "), "디스플레이 3"},
    };
    for (const auto& labelCase : cases) {
        auto display = externalDisplay(3, labelCase.name, 91, {0, 0, 1920, 1080}, true);
        // The preferences outlive each round of the loop, so an alias left from an earlier case
        // would otherwise decide this one's label.
        preferencesStore->stored.displayAliasesByKey.clear();
        if (labelCase.alias) {
            // The key comes from the same builder the other tests use for aliases, so this test
            // does not depend on how a key is spelled.
            preferencesStore->stored.displayAliasesByKey[DisplayIdentityDescriptorBuilder::aliasKey(display)] =
                *labelCase.alias;
        }
        // Drops requests left by the previous round's store, so that start answers the one made by
        // the new store.
        refreshCollector->pending.clear();
        const auto store = start({display}, labelCase.language);
        EXPECT_EQ(store->displayLabel(3), labelCase.label) << labelCase.name;
        EXPECT_EQ(store->displayLabel(99), "") << "an unknown number has no label";
    }
}

TEST_F(QueriesOfOneDisplayTest, DisplaysOfOneNameAreLabelledApartByTheirPorts) {
    auto left = builtInDisplay(1);
    auto right = builtInDisplay(2);
    // Two built-in panels with one name are needed here, so the second gives up being the main
    // display and moves to x 1512, beside the first.
    right.isMain = false;
    right.bounds = {1512, 0, 1512, 982};
    left.connector = "WL-1";
    right.connector = "WL-2";
    const auto store = start({left, right});
    EXPECT_EQ(store->displayLabel(1), "내장 디스플레이 (WL-1)");
    EXPECT_EQ(store->displayLabel(2), "내장 디스플레이 (WL-2)");

    // Alone again, the panel is called by its own name.
    refreshCollector->pending.clear();
    // The port is still set on this snapshot but missing from the label: it is added only while
    // another display has the same name.
    const auto alone = start({left});
    EXPECT_EQ(alone->displayLabel(1), "내장 디스플레이");
}

TEST_F(QueriesOfOneDisplayTest, SelectedDisplayFallsBackToTheFirstAndIsAbsentWithoutDisplays) {
    const auto store = start({builtInDisplay(1), externalDisplay(2, "Studio", 7, {1512, 0, 2560, 1440})});
    store->setSelectedDisplayID(2);
    EXPECT_EQ(store->selectedDisplay()->id, 2u);
    // No display has the number 99, so the query answers with the first display in the list
    // instead of nothing.
    store->setSelectedDisplayID(99);
    EXPECT_EQ(store->selectedDisplay()->id, 1u);

    refreshCollector->pending.clear();
    const auto empty = start({});
    // With no displays there is no first one to fall back to, and the optional stays empty.
    EXPECT_FALSE(empty->selectedDisplay().has_value());
}

TEST_F(QueriesOfOneDisplayTest, DescriptorsAreCachedUntilTheDisplaysOrAliasesChange) {
    const auto monitor = externalDisplay(2, "Studio", 7, {1512, 0, 2560, 1440});
    const auto store = start({builtInDisplay(1), monitor});
    // This first query also fills the cache that is examined next.
    ASSERT_EQ(store->displayDirectory().identityDescriptors().size(), 2u);

    // A cached list is returned as it is while the signature holds: mark it to see that.
    auto& cache = DisplayDirectoryTestAccess::identityDescriptorCache(store->displayDirectory());
    ASSERT_TRUE(cache.has_value());
    // Index 1 is display 2, as descriptors follow the order of the displays. The mark comes back
    // from the query below only if the list was not built again.
    cache->descriptors[1].reason = "cached";
    EXPECT_EQ(store->identityDescriptor(2)->reason, "cached");

    // A new alias is a new signature: rebuilt.
    auto aliases = store->state().displayAliasesByKey.value();
    aliases[DisplayIdentityDescriptorBuilder::aliasKey(monitor)] = "Desk";
    // Written to the state without a refresh, so the new alias alone has to make the cached list
    // outdated.
    DisplayStoreTestAccess::state(*store).displayAliasesByKey = aliases;
    EXPECT_EQ(store->identityDescriptor(2)->alias, std::optional<std::string>("Desk"));
    // The mark is gone because the rebuilt list carries a reason of its own.
    EXPECT_NE(store->identityDescriptor(2)->reason, "cached");
}

TEST_F(QueriesOfOneDisplayTest, ColorKeysFollowALookAlikeArrivingMovingAndLeaving) {
    // No serial: alone the monitor's value is under its raw identity; beside a look-alike each is
    // told apart by its port, and by its number where both are on one port.
    auto left = externalDisplay(2, "Studio", 0, {1512, 0, 2560, 1440});
    left.connector = "DP-1";
    auto right = externalDisplay(3, "Studio", 0, {4072, 0, 2560, 1440});
    right.connector = "DP-2";
    // Left and Right have the same name and no serial number, so this one raw identity stands for
    // both and cannot tell them apart.
    const auto raw = DisplayIdentity::of(left).rawValue;
    const auto leftPort = raw + "#connector-DP-1#manual-color-adjustment";
    const auto store = start({builtInDisplay(1), left});
    // A reference to the state's own field: each assignment below replaces the published displays
    // at once, without a refresh.
    auto& displays = DisplayStoreTestAccess::state(*store).displays;
    // Asks the store anew at each call. A missing key turns into an empty text, which fails the
    // comparison instead of throwing.
    const auto keyOfLeft = [&] { return store->softwareColor().colorAdjustmentStorageKey(2).value_or(""); };
    const auto recoveryOfLeft = [&] {
        const auto identity = store->displayDirectory().recoveryIdentity(2);
        return identity ? identity->rawValue : std::string();
    };
    EXPECT_EQ(keyOfLeft(), raw);
    EXPECT_EQ(recoveryOfLeft(), raw);

    displays = std::vector<DisplaySnapshot>{builtInDisplay(1), left, right};
    // Left itself has not changed; the arrival of Right alone moves its key from the raw identity
    // to the one with the port.
    EXPECT_EQ(keyOfLeft(), leftPort);
    EXPECT_EQ(recoveryOfLeft(), leftPort);
    EXPECT_EQ(store->softwareColor().colorAdjustmentStorageKey(3).value_or(""),
              raw + "#connector-DP-2#manual-color-adjustment");

    // Only a port changes: the platform now names one port for both.
    right.connector = "DP-1";
    displays = std::vector<DisplaySnapshot>{builtInDisplay(1), left, right};
    // Both monitors now report DP-1, so the port no longer separates them and the display number
    // is added behind it, "#display-2" for Left.
    EXPECT_EQ(keyOfLeft(), leftPort + "#display-2");

    displays = std::vector<DisplaySnapshot>{builtInDisplay(1), left};
    // Alone again, Left returns to the key it began with, so a value stored under the raw identity
    // is found again.
    EXPECT_EQ(keyOfLeft(), raw);
    EXPECT_EQ(recoveryOfLeft(), raw);
}

TEST_F(QueriesOfOneDisplayTest, InputSourceLabelsUseTheMonitorsOwnNamesFirst) {
    const auto monitor = externalDisplay(2, "Studio", 7, {1512, 0, 2560, 1440});
    // Custom sources are stored under the monitor's raw identity and not its display number, and
    // they must be there before the store is made.
    preferencesStore->stored.customDDCInputSourcesByDisplayIdentity[DisplayIdentity::of(monitor).rawValue] = {
        CustomDDCInputSource{"console", "게임기", 17}};
    const auto store = start({builtInDisplay(1), monitor});

    // The label joins the custom name, the value in decimal and the same value in hexadecimal: 17
    // is 16 + 1, hence 0x11.
    EXPECT_EQ(store->customInputSources().inputSourceLabel(17, 2), "게임기 · 17 · 0x11");
    // Value 15 has no custom name on this monitor, so the built-in name is used.
    EXPECT_EQ(store->customInputSources().inputSourceLabel(15, 2), "DisplayPort-1");
    EXPECT_EQ(store->customInputSources().inputSourceLabel(17, 1), "HDMI-1") << "sources belong to one monitor";
    // An empty optional means custom sources can be used on this display; a text gives the reason
    // why they cannot.
    EXPECT_EQ(store->customInputSources().customDDCInputSourceUnavailableReason(2), std::nullopt);
    EXPECT_EQ(store->customInputSources().customDDCInputSourceUnavailableReason(9),
              "디스플레이를 찾지 못해 사용자 지정 입력 소스를 저장할 수 없습니다.");

    // The last argument decides whether a failed lookup is also written to the status line. The
    // answer is empty either way.
    EXPECT_FALSE(store->customInputSources().customDDCInputSourceDeletionDescriptor(9, false).has_value());
    EXPECT_EQ(store->state().statusMessage.value(), "준비됨") << "without updateStatus nothing is said";
    EXPECT_FALSE(store->customInputSources().customDDCInputSourceDeletionDescriptor(9, true).has_value());
    EXPECT_EQ(store->state().statusMessage.value(),
              "디스플레이를 찾지 못해 사용자 지정 입력 소스를 삭제할 수 없습니다.");
}

TEST_F(QueriesOfOneDisplayTest, ProfileFreshnessFollowsTheReadAndExternalChanges) {
    const auto store = start({builtInDisplay(1), externalDisplay(2, "Studio", 7, {1512, 0, 2560, 1440})});
    // The refresh in start brought no profile states, which is told apart from a read that failed.
    EXPECT_EQ(store->diagnosticReports().displayStateObservation(1)->profileFreshness,
              DisplayProfileFreshness::notRead);

    // A state with just a display number and a message, and no profiles, stands for a read that
    // failed.
    DisplayColorProfileState failed;
    failed.displayID = 2;
    failed.message = "읽지 못함";
    DisplayColorProfile studio;
    studio.id = "profile-1";
    studio.name = "Studio Calibrated";
    studio.isCurrent = true;
    store->refresh(RefreshIntent::explicitUserRefresh);
    // One result carries a good state for display 1 and a failed one for display 2, so the two
    // must be judged separately.
    refreshCollector->pending.back().resolve(DisplayFullRefreshResult{
        displayManager->displays, {{1, DisplayColorProfileState::available(1, std::nullopt, {studio})}, {2, failed}}});
    queue->runUntilIdle();
    EXPECT_EQ(store->diagnosticReports().displayStateObservation(1)->profileFreshness, DisplayProfileFreshness::read);
    EXPECT_EQ(store->diagnosticReports().displayStateObservation(1)->currentProfileName, "Studio Calibrated");
    // The adopted profiles' identifying texts are kept for the diagnostic report's redaction.
    const auto& tokens = store->diagnosticReports().diagnosticPrivacyTokens();
    // The name arrived with the resolved refresh, without a report having been asked for.
    EXPECT_NE(std::find(tokens.begin(), tokens.end(), "Studio Calibrated"), tokens.end());
    EXPECT_EQ(store->diagnosticReports().displayStateObservation(2)->profileFreshness,
              DisplayProfileFreshness::readFailed);

    // A profile notice reads every display's profiles again, so that the list and the freshness
    // follow the notice without a refresh by hand.
    DisplayColorProfile dropped;
    dropped.id = "dropped.icc";
    dropped.name = "Dropped Profile";
    dropped.isCurrent = true;
    colorProfileManager->profiles = {dropped};
    // The handler must have been registered before it can be called; calling an empty one would
    // throw and hide the cause.
    ASSERT_TRUE(profileChangeHandler);
    profileChangeHandler();
    // Running the queue is enough here: no full refresh is resolved, so the new profiles come from
    // the reading that the notice starts.
    queue->runUntilIdle();
    for (const DisplayID displayID : {DisplayID(1), DisplayID(2)}) {
        SCOPED_TRACE(displayID);
        // Display 2 had failed before and is now read as well, so an earlier failure does not
        // stick.
        EXPECT_EQ(store->diagnosticReports().displayStateObservation(displayID)->profileFreshness,
                  DisplayProfileFreshness::read);
        EXPECT_EQ(store->diagnosticReports().displayStateObservation(displayID)->currentProfileName, "Dropped Profile");
        // The new list replaces the old one: display 1 had "Studio Calibrated" and now has only
        // the dropped profile.
        ASSERT_EQ(store->state().colorProfileStates.value().at(displayID).profiles.size(), 1u);
    }
    // Once the profiles have been read again, no display stays marked as changed from outside.
    EXPECT_TRUE(store->state().displayIDsWithExternalProfileChange.value().empty());

    // The folder emptied again: no profile is set, said as such.
    colorProfileManager->profiles.clear();
    // This reading succeeds but finds no profiles, which gives noProfileSet and neither notRead
    // nor readFailed.
    profileChangeHandler();
    queue->runUntilIdle();
    EXPECT_EQ(store->diagnosticReports().displayStateObservation(1)->profileFreshness,
              DisplayProfileFreshness::noProfileSet);
    EXPECT_FALSE(store->diagnosticReports().displayStateObservation(9).has_value());
}

TEST_F(QueriesOfOneDisplayTest, SupportSummaryOfADisplayWithoutDDCHistory) {
    // The name is one of the platform's fallback names, so the summary's title below is the
    // translated "디스플레이 2".
    const auto monitor = externalDisplay(2, "Display 2", 7, {1512, 0, 2560, 1440});
    const auto store = start({builtInDisplay(1), monitor});

    const auto summary = store->diagnosticReports().supportSummary(2);
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->displayID, 2u);
    EXPECT_EQ(summary->ddcReliability, DDCReliabilitySummary{}) << "probe not run, no write recorded";
    EXPECT_EQ(summary->subtitle, "외장 디스플레이");
    EXPECT_EQ(summary->title, "디스플레이 2");
    // All five capabilities are listed even though no DDC probe has run for this monitor.
    ASSERT_EQ(summary->capabilities.size(), 5u);
    // The built-in panel counts as available overall without any probe.
    EXPECT_EQ(store->diagnosticReports().supportSummary(1)->overallStatus, SupportStatus::available);
    EXPECT_FALSE(store->diagnosticReports().supportSummary(9).has_value());
}

} // namespace
} // namespace ulvo::test
