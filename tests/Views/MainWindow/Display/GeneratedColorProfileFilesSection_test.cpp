#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Services/DisplayStore/ColorProfiles.h"
#include "Services/DisplayStore/GeneratedColorProfiles.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/ChipButton.h"
#include "Views/MainWindow/Display/GeneratedColorProfileFilesSection.h"

namespace ulvo {
namespace {

constexpr DisplayID generatedFilesReferenceID = 2;
constexpr DisplayID generatedFilesOfficeID = 3;

// Generated profiles go to the user's data folder: each run of this suite gets a folder of its own.
class GeneratedColorProfileFilesSectionTest : public ulvo::test::ComponentViewFixture {
protected:
    static void SetUpTestSuite() {
        const char* previous = std::getenv("XDG_DATA_HOME");
        previousDataHome() = previous ? std::optional<std::string>(previous) : std::nullopt;
        dataHome() = std::make_unique<ulvo::test::TempDir>();
        ::setenv("XDG_DATA_HOME", dataHome()->path().c_str(), 1);
    }
    static void TearDownTestSuite() {
        if (previousDataHome()) {
            ::setenv("XDG_DATA_HOME", previousDataHome()->c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
        dataHome().reset();
    }
    static std::unique_ptr<ulvo::test::TempDir>& dataHome() {
        static std::unique_ptr<ulvo::test::TempDir> folder;
        return folder;
    }
    static std::optional<std::string>& previousDataHome() {
        static std::optional<std::string> previous;
        return previous;
    }

    std::unique_ptr<DestructiveConfirmationCoordinator> confirmations;
    DisplayDetailFormState formState;

    void SetUp() override {
        ComponentViewFixture::SetUp();
        confirmations = std::make_unique<DestructiveConfirmationCoordinator>(queue());
        // The start-up refresh reads full snapshots (modes, profiles) on a worker; its results are
        // let in before the test changes profiles, so that they cannot land on top of the change.
        ASSERT_TRUE(queue().runUntil([&] {
            const auto& displays = state().displays.value();
            return !displays.empty() &&
                   std::all_of(displays.begin(), displays.end(),
                               [](const DisplaySnapshot& display) { return !display.modes.empty(); });
        }));
        queue().runUntilIdle();
    }
    // Generates and applies a profile for `displayID` from a saturation of its own.
    void generateFor(DisplayID displayID, double saturation) {
        store().colorProfiles().refreshColorProfile(displayID);
        store().generatedColorProfiles().updateAdvancedColorAdjustment(
            displayID, [saturation](AdvancedColorAdjustment& adjustment) { adjustment.saturation = saturation; });
        store().generatedColorProfiles().applyGeneratedAdvancedColorProfile(displayID);
        queue().runUntilIdle();
    }
    std::size_t fileCount() { return state().generatedColorProfileFiles.value().size(); }
};

TEST_F(GeneratedColorProfileFilesSectionTest, CleanUpKeepsFilesInUseAndFilesOfDisplaysNotConnected) {
    // A file made for the 27-inch monitor and then left (its default profile restored), and a
    // file in use on the 24-inch monitor, which is then disconnected.
    generateFor(generatedFilesReferenceID, 1.4);
    store().colorProfiles().restoreFactoryColorProfile(generatedFilesReferenceID);
    generateFor(generatedFilesOfficeID, 0.6);
    store().generatedColorProfiles().refreshGeneratedColorProfileFiles();
    queue().runUntilIdle();
    ASSERT_EQ(fileCount(), 2u) << state().statusMessage.value();

    GeneratedColorProfileFilesSection section(DisplayColorSectionEnvironment{*context, *confirmations, formState});
    ASSERT_EQ(section.deleteButtons().size(), 2u);
    int enabledBeforeDisconnect = 0;
    for (auto* button : section.deleteButtons()) enabledBeforeDisconnect += button->isEnabled() ? 1 : 0;
    EXPECT_EQ(enabledBeforeDisconnect, 1) << "the file in use cannot be deleted";

    const auto disconnected =
        ulvo::test::runCommand({ULVO_SIM_EXECUTABLE, "disconnect", std::to_string(generatedFilesOfficeID)},
                               {{"ULVO_SIMULATION", (world.folder() / "world.json").string()}});
    ASSERT_EQ(disconnected.exitStatus, 0) << disconnected.standardError;
    store().refresh(RefreshIntent::explicitUserRefresh);
    ASSERT_TRUE(queue().runUntil([&] { return state().displays.value().size() == 2; }));
    queue().runUntilIdle();

    // Both files may now be deleted one at a time: the one of the display that is gone warns.
    for (auto* button : section.deleteButtons()) EXPECT_TRUE(button->isEnabled());
    ASSERT_NE(section.deleteUnusedButton(), nullptr);
    section.deleteUnusedButton()->click();
    ASSERT_TRUE(confirmations->pending().value().has_value());
    EXPECT_EQ(confirmations->pending().value()->style, DestructiveConfirmationStyle::destructive);
    confirmations->confirmPending();
    queue().runUntilIdle();

    ASSERT_EQ(fileCount(), 1u) << state().statusMessage.value();
    EXPECT_EQ(state().statusMessage.value(), "생성한 색상 프로파일 파일 정리됨: 삭제 1개 · 유지 1개");
    ASSERT_EQ(section.deleteButtons().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(state().generatedColorProfileFiles.value().front().url))
        << "the file of the display not connected now stays on disk";
}

} // namespace
} // namespace ulvo
