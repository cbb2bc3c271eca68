/*
 * Exercises the settings-file card inside the settings window: export to a file, import through a
 * preview, and the status message that reports the outcome. The fixture swaps the card's panels
 * for fakes, so a test queues a path, clicks the card's button and settles the queue before it
 * reads the state, the view or the saved record. An import has two stages: the opened file becomes
 * a draft held by the view with a preview sheet over it, and the store changes only once that
 * draft is confirmed. One test uses the desktop's real dialogs instead of the fakes.
 */
#include "Views/Settings/SettingsFilesCard.h"
#include "Views/Settings/SettingsFilePanels.h"
#include "Views/Settings/SettingsStatusBar.h"

#include <QDialog>
#include <QComboBox>
#include <QCheckBox>
#include <QGuiApplication>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <QFileDialog>
#include <QTimer>
#include <QImage>
#include <QApplication>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/DisplayIdentity.h"
#include "Models/Settings/SettingsImportVisibleTarget.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Services/Preferences/SettingsSuitePreferencesStore.h"
#include "Support/Fakes/FakeAtomicFileWriter.h"
#include "Support/TempDir.h"
#include "Views/Components/ChipButton.h"
#include "Views/Settings/Import/SettingsImportFooter.h"
#include "Views/Settings/Import/SettingsImportMappingSection.h"
#include "Views/Settings/Import/SettingsImportPreviewSheet.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/SettingsActionCard.h"
#include "Views/Settings/SettingsCardGrid.h"
#include "Views/Settings/SettingsFileFakes.h"
#include "Views/Settings/SettingsSheetContent.h"
#include "Views/Settings/SettingsViewFixture.h"
#include "Services/DisplayStore/SoftwareColor.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

// The settings-file card in the settings window, its panels answered by the test.
class SettingsFilesCardTest : public SettingsViewFixture {
protected:
    ulvo::test::TempDir files;
    // Borrowed: SetUp hands the fake itself to the card, so this pointer is good only while the
    // card keeps those panels.
    FakeSettingsFilePanels* panels = nullptr;
    SettingsFilesCard* card = nullptr;
    // 0 stands for "no external display found yet" in the SetUp loop.
    DisplayID externalID = 0;
    std::string externalIdentity;

    void SetUp() override {
        SettingsViewFixture::SetUp();
        for (auto* widget : view->filesAndSupportGrid().cards()) {
            if (auto* found = dynamic_cast<SettingsFilesCard*>(widget)) card = found;
        }
        // A fatal failure here also keeps the test body from running, so the tests may use card
        // without checking it.
        ASSERT_NE(card, nullptr);
        auto fake = std::make_unique<FakeSettingsFilePanels>();
        // Taken before the move, which leaves the unique_ptr empty.
        panels = fake.get();
        card->setFilePanels(std::move(fake));
        // Keeps the first display that is not built in, with the identity string that the import's
        // mapping rows are looked up by.
        for (const auto& display : state().displays.value()) {
            if (!display.isBuiltin && externalID == 0) {
                externalID = display.id;
                externalIdentity = DisplayIdentity::of(display).rawValue;
            }
        }
        // Qt reports a child as visible only when its window is shown, and the tests ask the
        // status bar for isVisible().
        view->show();
        settle();
    }

    SettingsImportPreviewSheet* previewSheet() {
        // Null once no preview is up, so the tests fetch it again after a step that may close the
        // sheet.
        return settingsSheetContent<SettingsImportPreviewSheet>(view->settingsImportSheet());
    }

    // The record the store saved, read back from the defaults folder as the next start would.
    Preferences savedPreferences() {
        // Opens a second suite on the same folder instead of asking the store, so the result shows
        // what reached the disk and not what the store holds in memory.
        auto opened = platform::JSONFileSettingsSuite::open(
            std::string(platform::JSONFileSettingsSuite::standardSuiteName), world.folder() / "defaults");
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(opened.defaults);
        SettingsSuitePreferencesStore::Configuration configuration;
        configuration.defaults = std::shared_ptr<platform::SettingsSuite>(std::move(opened.defaults));
        configuration.storageKey = std::string(SettingsSuitePreferencesStore::productionStorageKey);
        configuration.temporaryDirectory = files.path();
        return SettingsSuitePreferencesStore(configuration).loadResult().preferences;
    }
};

// Export the settings, change them, import the file through the preview with its display
// mapping: the settings are back, in the store and in what it saved.
TEST_F(SettingsFilesCardTest, ExportedSettingsComeBackThroughThePreview) {
    // Run again on a real X server by the end-to-end tests, which name the platform they expect.
    if (const char* expected = std::getenv("ULVO_EXPECTED_QPA_PLATFORM"); expected && *expected) {
        ASSERT_EQ(QGuiApplication::platformName().toStdString(), expected);
    }
    const auto exported = files / "Ulvo-Settings.json";
    store().softwareColor().updateColorAdjustment(externalID,
                                                  [](ColorAdjustment& adjustment) { adjustment.warmth = 0.3; });
    settle();
    // The switch has to start on; otherwise turning it off below would make no difference for the
    // import to undo.
    ASSERT_TRUE(state().autoApplyEnabled.value());

    panels->saveAnswers.push_back(exported);
    card->exportAction().button().click();
    settle();
    ASSERT_EQ(panels->saveRequests.size(), 1U);
    EXPECT_EQ(panels->saveRequests[0], (FakeSettingsFilePanels::Request{"Ulvo 설정 내보내기", "Ulvo-Settings.json"}));
    EXPECT_EQ(state().statusMessage.value(), "설정 내보내기 완료");
    std::ifstream written(exported);
    // Stops here if there is no file, since parsing an unreadable stream would throw instead of
    // failing with a clear line.
    ASSERT_TRUE(written.good());
    const auto document = nlohmann::json::parse(written);
    EXPECT_EQ(document.at("appName"), "Ulvo");
    EXPECT_EQ(document.at("documentVersion"), 1);

    // The user changes their mind about two things.
    store().storedSettings().setPreferenceSwitch<&Preferences::autoApplyEnabled>(false);
    // Both edits now differ from the file: the switch is off instead of on, and the warmth is -0.2
    // instead of 0.3. Finding the old values again can therefore only be the import's work.
    store().softwareColor().updateColorAdjustment(externalID,
                                                  [](ColorAdjustment& adjustment) { adjustment.warmth = -0.2; });
    settle();
    ASSERT_FALSE(state().autoApplyEnabled.value());

    panels->openAnswers.push_back(exported);
    card->importAction().button().click();
    settle();
    ASSERT_EQ(panels->openRequests.size(), 1U);
    EXPECT_EQ(panels->openRequests[0].title, "Ulvo 설정 가져오기");
    EXPECT_EQ(state().statusMessage.value(), "설정 파일을 읽었습니다 — 적용 전 미리보기를 확인하세요");
    EXPECT_FALSE(state().autoApplyEnabled.value()) << "nothing is stored before the preview is confirmed";
    auto* sheet = previewSheet();
    ASSERT_NE(sheet, nullptr);

    // The exported monitor's row: skipped first, then linked to the monitor again.
    QComboBox* picker = sheet->mappingSection().targetPicker(externalIdentity);
    ASSERT_NE(picker, nullptr);
    // The row already proposes the monitor with the same identity before anyone picks a target.
    EXPECT_EQ(picker->currentData().toString().toStdString(), externalIdentity);
    // Ends on the real monitor, so the import must follow the last choice; had the skip stuck, the
    // warmth would stay at -0.2.
    for (const std::string& choice : {std::string(settingsImportSkipTarget), externalIdentity}) {
        const int index = picker->findData(QString::fromStdString(choice));
        picker->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the test emits it by hand.
        emit picker->activated(index);
        settle();
    }
    sheet->footer().importButton().click();
    settle();

    EXPECT_FALSE(view->settingsImportDraft().has_value());
    EXPECT_FALSE(view->settingsImportSheet().isPresented());
    EXPECT_TRUE(state().autoApplyEnabled.value());
    EXPECT_DOUBLE_EQ(store().softwareColor().colorAdjustment(externalID).warmth, 0.3);
    const auto saved = savedPreferences();
    EXPECT_TRUE(saved.autoApplyEnabled);
    // Fatal, because at() below throws when the key is missing.
    ASSERT_TRUE(
        saved.displayAdjustments.contains(store().softwareColor().colorAdjustmentStorageKey(externalID).value_or("")));
    EXPECT_DOUBLE_EQ(saved.displayAdjustments.at(*store().softwareColor().colorAdjustmentStorageKey(externalID)).warmth,
                     0.3);
}

TEST_F(SettingsFilesCardTest, EveryExportShowsItsResultInTheBarTheSecondOneToo) {
    // Both rounds end in the same message text, so a bar that reacted only to a changed text would
    // stay hidden in the second.
    for (int round = 1; round <= 2; ++round) {
        panels->saveAnswers.push_back(files / "Ulvo-Settings.json");
        card->exportAction().button().click();
        settle();
        EXPECT_TRUE(view->statusBar().isVisible()) << "export " << round;
        EXPECT_EQ(view->statusBar().messageLabel().text(), QStringLiteral("설정 내보내기 완료")) << "export " << round;
        // Moves the test queue's time on far enough for the message to expire. The bar must be
        // gone before the next round, or its visibility there would prove nothing.
        queue().advance(4.1);
        settle();
        EXPECT_FALSE(view->statusBar().isVisible()) << "export " << round;
    }
}

TEST_F(SettingsFilesCardTest, TheDesktopsFileDialogsAreDarkInDarkMode) {
    store().storedSettings().setAppearance(Appearance::dark);
    settle();
    const QColor background = context->color(ThemeToken::background);
    // The comparison below means something only if the theme's own background is dark, on a
    // lightness scale of 0 to 255.
    ASSERT_LT(background.lightness(), 60);
    auto desktopPanels = makeDesktopSettingsFilePanels(*view);
    // What the open dialog shows: its window colour, and how light it is drawn on average.
    struct SeenDialog {
        bool found = false;
        QColor window;
        // Starts at white, so a dialog that was never measured cannot pass as dark.
        int meanGrey = 255;
    };
    const auto inspectThenCancel = [](SeenDialog& seen) {
        // The panel call blocks in the dialog's own event loop, so the inspection is queued
        // beforehand and runs inside that loop. It writes through a reference, so the SeenDialog
        // must outlive the call.
        QTimer::singleShot(0, [&seen] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            seen.found = true;
            seen.window = dialog->palette().color(QPalette::Window);
            const QImage image = dialog->grab().toImage();
            long long sum = 0;
            for (int y = 0; y < image.height(); y += 2) {
                // Samples every second pixel in both directions. The divisor rounds up to match: a
                // height of 5 visits rows 0, 2 and 4, and (5 + 1) / 2 is 3. The max keeps an empty
                // image from dividing by zero.
                for (int x = 0; x < image.width(); x += 2) sum += qGray(image.pixel(x, y));
            }
            seen.meanGrey = static_cast<int>(
                sum / std::max(1LL, static_cast<long long>((image.height() + 1) / 2) * ((image.width() + 1) / 2)));
            // Ends the modal loop, so the blocked call returns without a path. It comes last
            // because the dialog must still be open when it is grabbed.
            dialog->reject();
        });
    };
    SeenDialog saving;
    inspectThenCancel(saving);
    EXPECT_FALSE(desktopPanels->chooseSaveLocation("Ulvo 설정 내보내기", "Ulvo-Settings.json").has_value());
    SeenDialog opening;
    inspectThenCancel(opening);
    EXPECT_FALSE(desktopPanels->chooseFileToOpen("Ulvo 설정 가져오기").has_value());
    for (const auto* seen : {&saving, &opening}) {
        ASSERT_TRUE(seen->found);
        EXPECT_EQ(seen->window, background) << "the dialog takes the window's colours";
        // An average leaves room for light text and icons on a dark dialog, which a check of
        // single pixels would not.
        EXPECT_LT(seen->meanGrey, 100) << "drawn dark, not the desktop's light palette";
    }
}

TEST_F(SettingsFilesCardTest, CancellingAPanelChangesNothingAndAFailedExportSaysWhy) {
    // A marker: if it is still there after both cancelled panels, neither of them reported
    // anything. No answers are queued, so both clicks count as cancelled.
    store().assignStatusMessage("앞선 결과");
    card->exportAction().button().click();
    card->importAction().button().click();
    settle();
    EXPECT_EQ(panels->saveRequests.size(), 1U);
    EXPECT_EQ(panels->openRequests.size(), 1U);
    EXPECT_EQ(state().statusMessage.value(), "앞선 결과");
    EXPECT_FALSE(view->settingsImportDraft().has_value());

    // A write that fails (a folder that does not exist): the reason is shown.
    const auto writer = std::make_shared<FakeAtomicFileWriter>();
    writer->failure = "cannot create temporary file in " + (files / "missing").string() + ": No such file or directory";
    // From here an export goes to the fake writer, which records the attempt and fails with the
    // text set above.
    context->setFileWriter(writer);
    panels->saveAnswers.push_back(files / "missing" / "Ulvo-Settings.json");
    card->exportAction().button().click();
    settle();
    EXPECT_EQ(state().statusMessage.value(), "설정 파일을 저장하지 못했습니다: " + *writer->failure);
    ASSERT_EQ(writer->attempts.size(), 1U);
    EXPECT_EQ(writer->attempts[0].path, files / "missing" / "Ulvo-Settings.json");
    // The complete document was handed to the writer, so the failure lies in the write and not in
    // building the export.
    EXPECT_EQ(nlohmann::json::parse(writer->attempts[0].bytes).at("appName"), "Ulvo");
    EXPECT_TRUE(writer->files.empty());
}

TEST_F(SettingsFilesCardTest, ARefusedFileOpensNoPreviewAndCancellingThePreviewSaysSo) {
    const auto foreign = files / "other.json";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // card reads it.
    std::ofstream(foreign) << R"({"appName":"Other","documentVersion":1,"exportedAt":"2026-12-12T05:00:00Z",)"
                              R"("preferences":{}})";
    panels->openAnswers.push_back(foreign);
    card->importAction().button().click();
    settle();
    // The refusal quotes the appName found in the file.
    EXPECT_EQ(state().statusMessage.value(), "Ulvo 설정 파일이 아닙니다: Other");
    EXPECT_FALSE(view->settingsImportDraft().has_value());
    EXPECT_FALSE(view->settingsImportSheet().isPresented());

    const auto good = files / "good.json";
    std::ofstream(good) << R"({"appName":"Quillane","documentVersion":1,"exportedAt":"2026-12-12T05:00:00Z",)"
                           R"("preferences":{}})";
    panels->openAnswers.push_back(good);
    card->importAction().button().click();
    settle();
    ASSERT_NE(previewSheet(), nullptr);
    // Unlike a cancelled panel, which leaves the earlier message alone, cancelling the preview
    // replaces it with a message of its own.
    previewSheet()->footer().cancelButton().click();
    settle();
    EXPECT_FALSE(view->settingsImportDraft().has_value());
    EXPECT_FALSE(view->settingsImportSheet().isPresented());
    EXPECT_EQ(state().statusMessage.value(), "설정 가져오기를 취소했습니다");
}

// The store refuses a mapping that targets one display twice: nothing is stored, the preview closes
// all the same, and the store's reason is what the window's status bar shows.
TEST_F(SettingsFilesCardTest, AnImportTheStoreRefusesClosesThePreviewAndTheBarShowsTheReason) {
    Preferences imported;
    imported.displayAdjustments[externalIdentity].warmth = 0.4;
    // A second imported display, so that two rows exist to be sent to one target.
    imported.displayAdjustments["vendor-9-model-9-serial-9"].warmth = 0.5;
    const auto draft = SettingsImportDraft::fromPreferences(imported);
    // Puts the draft in place directly, with no file or panel, since only the confirmation matters
    // here.
    view->setSettingsImportDraft(draft);
    settle();
    ASSERT_NE(previewSheet(), nullptr);
    const auto before = store().softwareColor().colorAdjustment(externalID);

    SettingsImportConfirmArguments twice;
    for (const auto& importedState : draft.importedDisplayStates) {
        // Both imported identities get externalIdentity as their target, which is the duplicate
        // the store must refuse.
        twice.mappings.push_back({importedState.identityRawValue, externalIdentity, std::nullopt, std::nullopt});
    }
    card->confirmImport(draft, twice);
    settle();

    EXPECT_FALSE(view->settingsImportDraft().has_value());
    EXPECT_FALSE(view->settingsImportSheet().isPresented());
    EXPECT_EQ(previewSheet(), nullptr);
    const std::string reason = state().statusMessage.value();
    // rfind with position 0 tests for a prefix, so the wording after it is left open.
    EXPECT_EQ(reason.rfind("같은 디스플레이가 두 번 선택되었습니다", 0), 0U) << reason;
    EXPECT_TRUE(view->statusBar().isVisible()) << "the reason is on screen";
    EXPECT_EQ(view->statusBar().messageLabel().text().toStdString(), reason);
    EXPECT_EQ(store().softwareColor().colorAdjustment(externalID), before) << "nothing was stored";
}

} // namespace
} // namespace ulvo::test
