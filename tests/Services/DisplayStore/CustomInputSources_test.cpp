/*
 * Checks adding, editing and deleting a monitor's custom input values through
 * customInputSources(). Each call returns whether the change was accepted and puts the outcome in
 * the status text, so the tests check both. Accepted changes are compared in the published state
 * and the stored preferences, which both keep a list of sources per display identity. The later
 * tests cover monitors that cannot be told apart and a save that is refused.
 */
#include <string>

#include "Services/DisplayStore/CustomInputSources.h"
#include "Services/DisplayStore/DisplayStoreDDCTestAccess.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"

namespace ulvo::test {
namespace {

constexpr DisplayID namedMonitorID = 3;

class CustomInputSourcesTest : public DisplayStoreFixture {
protected:
    std::shared_ptr<DisplayStore> store;

    // Displays and language are set before makeStore(), and the queue is then run dry so that
    // startup work cannot change the status later. A test that seeds other preferences must do so
    // before calling this; the language is overwritten here.
    void start(std::vector<DisplaySnapshot> displays = {ddcTestMonitor(namedMonitorID)}) {
        displayManager->displays = std::move(displays);
        preferencesStore->stored.language = Language::korean;
        store = makeStore();
        queue->runUntilIdle();
    }
    std::string identity(DisplayID id = namedMonitorID) const {
        return DisplayIdentity::of(ddcTestMonitor(id)).rawValue;
    }
    // Returns a copy, and gives an empty list both for a missing entry and for an entry with no
    // sources. A test that needs to tell these apart has to count the key itself.
    std::vector<CustomDDCInputSource> sources(DisplayID id = namedMonitorID) const {
        const auto& all = store->state().customDDCInputSourcesByDisplayIdentity.value();
        const auto found = all.find(identity(id));
        return found == all.end() ? std::vector<CustomDDCInputSource>{} : found->second;
    }
    const std::string& status() const { return store->state().statusMessage.value(); }
};

TEST_F(CustomInputSourcesTest, AddingTrimsTheNameReadsHexadecimalSavesAndReports) {
    start();
    // Spaces around the value and a capital X are accepted: 0X1f is 1 * 16 + 15 = 31. The status
    // then shows the number in both forms, with the hexadecimal one as 0x1F.
    ASSERT_TRUE(store->customInputSources().addCustomDDCInputSource("  Game console  ", " 0X1f ", namedMonitorID));
    ASSERT_EQ(sources().size(), 1u);
    EXPECT_EQ(sources()[0].name, "Game console");
    EXPECT_EQ(sources()[0].rawValue, 31);
    EXPECT_FALSE(sources()[0].id.empty());
    EXPECT_EQ(status(), "사용자 지정 입력 소스 저장됨: Game console · 31 · 0x1F");
    EXPECT_EQ(preferencesStore->stored.customDDCInputSourcesByDisplayIdentity.at(identity()), sources());
}

// Every refusal shows its reason and stores nothing.
TEST_F(CustomInputSourcesTest, BadNamesAndValuesAreRefused) {
    start();
    // Takes the value 31, so that the last case below runs into it.
    ASSERT_TRUE(store->customInputSources().addCustomDDCInputSource("Console", "31", namedMonitorID));
    const std::string invalid = "입력 소스 값은 10진수 또는 16진수(0x)로 입력하세요";
    const std::string outOfRange = "입력 소스 값은 0부터 255 사이여야 합니다";
    // Built-in values are compared as numbers, so 17 and 0x11 are refused alike. The two value
    // messages meet at 65535: up to there a number is read and found out of range, while 65536
    // already counts as unreadable.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"   ", "40", "사용자 지정 입력 이름을 입력하세요"},
        {"Dock", "17", "기본 입력 소스와 같은 값은 추가할 수 없습니다: 17 · 0x11"},
        {"Dock", "0x11", "기본 입력 소스와 같은 값은 추가할 수 없습니다: 17 · 0x11"},
        {"Dock", "256", outOfRange},
        {"Dock", "0x100", outOfRange},
        {"Dock", "65535", outOfRange},
        {"Dock", "65536", invalid},
        {"Dock", "abc", invalid},
        {"Dock", "0x", invalid},
        {"Dock", "", invalid},
        {"Second console", "31", "이미 저장된 사용자 지정 입력 값입니다: 31 · 0x1F"},
    };
    for (const auto& [name, value, expected] : cases) {
        EXPECT_FALSE(store->customInputSources().addCustomDDCInputSource(name, value, namedMonitorID))
            << name << " " << value;
        EXPECT_EQ(status(), expected) << name << " " << value;
    }
    EXPECT_EQ(sources().size(), 1u);
}

TEST_F(CustomInputSourcesTest, EditingKeepsTheIdMayKeepItsValueButNotTakeASiblings) {
    start();
    ASSERT_TRUE(store->customInputSources().addCustomDDCInputSource("Console", "31", namedMonitorID));
    ASSERT_TRUE(store->customInputSources().addCustomDDCInputSource("Laptop", "40", namedMonitorID));
    // A copy, so the original id is still at hand for comparison after the list has changed.
    const auto console = sources()[0];

    ASSERT_TRUE(store->customInputSources().updateCustomDDCInputSource(console, "Game console", "31", namedMonitorID));
    EXPECT_EQ(sources()[0], (CustomDDCInputSource{console.id, "Game console", 31}));
    EXPECT_EQ(status(), "사용자 지정 입력 소스 수정됨: Game console · 31 · 0x1F");

    // 40 belongs to the other source. The edit before this one kept 31, which shows that a
    // source's own value does not count as a duplicate.
    EXPECT_FALSE(store->customInputSources().updateCustomDDCInputSource(console, "Game console", "40", namedMonitorID));
    EXPECT_EQ(status(), "이미 저장된 사용자 지정 입력 값입니다: 40 · 0x28");
    // No source has the value 50, so the unknown id is the only reason left for refusing.
    EXPECT_FALSE(
        store->customInputSources().updateCustomDDCInputSource({"missing", "x", 50}, "x", "50", namedMonitorID));
    EXPECT_EQ(status(), "수정할 사용자 지정 입력 소스를 찾지 못했습니다.");
    EXPECT_EQ(sources()[0].rawValue, 31);
}

TEST_F(CustomInputSourcesTest, DeletingTheLastSourceRemovesTheMonitorsEntry) {
    start();
    ASSERT_TRUE(store->customInputSources().addCustomDDCInputSource("Console", "31", namedMonitorID));
    const auto console = sources()[0];
    ASSERT_TRUE(store->customInputSources().deleteCustomDDCInputSource(console, namedMonitorID));
    EXPECT_EQ(status(), "사용자 지정 입력 소스 삭제됨: Console · 31 · 0x1F");
    // The key itself must go, since sources() would look the same with an empty list left behind.
    EXPECT_EQ(store->state().customDDCInputSourcesByDisplayIdentity.value().count(identity()), 0u);
    EXPECT_EQ(preferencesStore->stored.customDDCInputSourcesByDisplayIdentity.count(identity()), 0u);
    EXPECT_FALSE(store->customInputSources().deleteCustomDDCInputSource(console, namedMonitorID));
    EXPECT_EQ(status(), "삭제할 사용자 지정 입력 소스를 찾지 못했습니다.");
}

TEST_F(CustomInputSourcesTest, LookAlikeMonitorsMayDeleteButNotAddOrEdit) {
    auto twin = ddcTestMonitor(namedMonitorID + 1);
    // Sharing the serial number makes the two monitors look alike, although their display IDs
    // differ.
    twin.serialNumber = ddcTestMonitor(namedMonitorID).serialNumber;
    // Seeded straight into the preferences, because adding is refused while both monitors are
    // connected.
    preferencesStore->stored.customDDCInputSourcesByDisplayIdentity = {{identity(), {{"old", "Old dock", 50}}}};
    start({ddcTestMonitor(namedMonitorID), twin});
    const std::string lookAlike =
        "동일하게 보이는 모니터가 여러 대 있어 이 화면에는 사용자 지정 입력 소스를 저장하거나 적용하지 않습니다.";

    EXPECT_FALSE(store->customInputSources().addCustomDDCInputSource("Console", "31", namedMonitorID));
    EXPECT_EQ(status(), lookAlike);
    EXPECT_FALSE(
        store->customInputSources().updateCustomDDCInputSource({"old", "Old dock", 50}, "Dock", "51", namedMonitorID));
    EXPECT_EQ(status(), lookAlike);
    // Deleting stays possible, so an entry saved earlier under the shared identity can still be
    // removed.
    EXPECT_TRUE(store->customInputSources().deleteCustomDDCInputSource({"old", "Old dock", 50}, namedMonitorID));
    EXPECT_TRUE(sources().empty());
}

// A change the preferences lock kept from being saved is not reported as saved.
TEST_F(CustomInputSourcesTest, AnUnsavedChangeKeepsTheLockMessage) {
    start();
    preferencesStore->refuseMutations = true;
    // True although nothing was stored: the source is kept in the store's state, and only the
    // status text tells that the save failed. A colour commit differs here, as it drops the change
    // when the save is refused.
    EXPECT_TRUE(store->customInputSources().addCustomDDCInputSource("Console", "31", namedMonitorID));
    EXPECT_EQ(status(), "설정 저장 잠금을 얻지 못해 변경 내용을 저장하지 않았습니다.");
    // The next successful save carries it.
    preferencesStore->refuseMutations = false;
    store->savePreferences();
    EXPECT_EQ(preferencesStore->stored.customDDCInputSourcesByDisplayIdentity.at(identity()).size(), 1u);
}

} // namespace
} // namespace ulvo::test
