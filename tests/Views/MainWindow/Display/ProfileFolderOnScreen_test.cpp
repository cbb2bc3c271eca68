// The Display page's colour-profile section over the Linux profile store: a folder of profiles per
// display and the watch on it, with the simulated world's displays.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Platform/DisplayPlatform.h"
#include "Platform/Linux/FileColorProfilePlatform.h"
#include "Platform/Linux/ProfileFolderChangePlatform.h"
#include "Services/DisplayStore/ColorProfiles.h"
#include "Support/TempDir.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/MainWindow/Display/DisplayColorProfileSection.h"
#include "Views/Support/ViewScreenshots.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

// The simulated world's 27-inch monitor.
constexpr DisplayID profileFolderDisplayID = 2;

// The profile folder and its watch, made when the world's platform is.
struct ProfileFolderMachine {
    ulvo::test::TempDir root;
    std::shared_ptr<platform::DisplayPlatform> displays;
    std::shared_ptr<platform::ProfileFolderChangePlatform> changes;
};

QString profileSectionTexts(QWidget& root) {
    QStringList texts;
    for (QLabel* label : root.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&root) && !label->text().isEmpty()) texts << label->text();
    }
    return texts.join(QStringLiteral("\n"));
}

class ProfileFolderOnScreenTest : public ComponentViewFixture {
protected:
    ProfileFolderOnScreenTest() : ProfileFolderOnScreenTest(std::make_shared<ProfileFolderMachine>()) {}
    explicit ProfileFolderOnScreenTest(const std::shared_ptr<ProfileFolderMachine>& machine)
        : ComponentViewFixture([machine](platform::PlatformServices& services) {
              services.colorProfiles = std::make_shared<platform::FileColorProfilePlatform>(machine->root.path());
              machine->displays = services.displays;
              machine->changes =
                  std::make_shared<platform::ProfileFolderChangePlatform>(machine->root.path(), services.displays);
              services.displayProfileChanges = machine->changes;
          }),
          machine(machine) {}

    const std::shared_ptr<ProfileFolderMachine> machine;
    std::unique_ptr<DestructiveConfirmationCoordinator> confirmations;
    DisplayDetailFormState formState;
    std::unique_ptr<QWidget> window;
    DisplayColorProfileSection* section = nullptr;

    void SetUp() override {
        ComponentViewFixture::SetUp();
        confirmations = std::make_unique<DestructiveConfirmationCoordinator>(queue());
        // The start-up refresh's reads are in before the test changes the folder.
        ASSERT_TRUE(queue().runUntil([&] {
            const auto& displays = state().displays.value();
            return !displays.empty() && std::all_of(displays.begin(), displays.end(),
                                                    [](const auto& display) { return !display.modes.empty(); });
        }));
        queue().runUntilIdle();
        store().colorProfiles().refreshColorProfile(profileFolderDisplayID);
        queue().runUntilIdle();
        window = std::make_unique<QWidget>();
        window->setPalette(context->windowPalette());
        window->setAutoFillBackground(true);
        section =
            new DisplayColorProfileSection(DisplayColorSectionEnvironment{*context, *confirmations, formState, [] {}},
                                           profileFolderDisplayID, window.get());
        window->resize(560, 720);
        section->resize(560, 720);
        window->show();
        settle();
    }
    void TearDown() override {
        window.reset();
        ComponentViewFixture::TearDown();
    }
    void settle() {
        queue().runUntilIdle();
        for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
        queue().runUntilIdle();
    }
    std::filesystem::path displayFolder() const {
        const auto uuid = machine->displays->displayUUID(profileFolderDisplayID);
        return machine->root / (uuid ? *uuid : std::string("missing-uuid"));
    }
};

// A display without a profile (how every display starts out on Linux) says that none is set and
// what one would do, never that reading failed; a profile put into its folder then reaches the
// profile list by itself, as the watch reports it, without "Refresh Profile Info".
TEST_F(ProfileFolderOnScreenTest, NoProfileIsSaidAsSuchAndAProfileDroppedInTheFolderReachesTheList) {
    ASSERT_TRUE(machine->displays->displayUUID(profileFolderDisplayID).has_value());
    for (const auto language : {Language::korean, Language::english}) {
        const bool english = language == Language::english;
        SCOPED_TRACE(english ? "English" : "Korean");
        store().storedSettings().setLanguage(language);
        settle();
        EXPECT_EQ(section->profilePicker(), nullptr) << "nothing to choose from";
        const QString shown = profileSectionTexts(*section);
        if (english) {
            EXPECT_TRUE(shown.contains("No Profile Set")) << shown.toStdString();
            EXPECT_TRUE(shown.contains("No color profile is set for this display")) << shown.toStdString();
            EXPECT_TRUE(shown.contains("No profile set")) << shown.toStdString();
            EXPECT_TRUE(shown.contains("color-managed apps correct colors")) << shown.toStdString();
            EXPECT_FALSE(shown.contains("Could not")) << shown.toStdString();
            EXPECT_FALSE(shown.contains("failed")) << shown.toStdString();
        } else {
            EXPECT_TRUE(shown.contains("지정된 프로파일 없음")) << shown.toStdString();
            EXPECT_TRUE(shown.contains("색상 프로파일이 지정되어 있지 않습니다")) << shown.toStdString();
            EXPECT_TRUE(shown.contains("프로파일 지정 안 됨")) << shown.toStdString();
            EXPECT_FALSE(shown.contains("읽지 못")) << shown.toStdString();
        }
        EXPECT_TRUE(saveViewScreenshot(*window, std::string("profile-folder-none-") + (english ? "en" : "ko")));
    }

    // Another program puts a profile into the display's folder; the watch reports it (here on this
    // thread) and the list follows.
    std::filesystem::create_directories(displayFolder());
    std::ofstream(displayFolder() / "Studio Calibrated.icc", std::ios::binary) << "not parsed by the list";
    machine->changes->checkForChanges();
    settle();
    QComboBox* picker = section->profilePicker();
    ASSERT_NE(picker, nullptr) << profileSectionTexts(*section).toStdString();
    EXPECT_GE(picker->findData(QStringLiteral("Studio Calibrated.icc")), 0);
    const QString shown = profileSectionTexts(*section);
    EXPECT_TRUE(shown.contains("Studio Calibrated")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Read by Ulvo")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("Profile needs a new check")) << "the list is what the folder holds now";
    EXPECT_TRUE(saveViewScreenshot(*window, "profile-folder-dropped-en"));

    // And it goes again when the file does.
    std::filesystem::remove(displayFolder() / "Studio Calibrated.icc");
    machine->changes->checkForChanges();
    settle();
    EXPECT_EQ(section->profilePicker(), nullptr);
    EXPECT_TRUE(profileSectionTexts(*section).contains("No Profile Set"));
}

} // namespace
} // namespace ulvo::test
