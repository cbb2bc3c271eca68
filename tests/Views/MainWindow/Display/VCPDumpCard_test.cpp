/*
 * Tests the card that dumps a display's VCP values and then copies or saves the report as JSON.
 * Each test clicks the card's own buttons, runs the store's work by stepping the simulated queue,
 * and then reads the outcome from the shared state, the card's widgets or the fakes. The
 * clipboard, save dialog and file writer are fakes that record what they were given and can be
 * told to fail, so nothing reaches the real desktop or disk. Copying and saving need a finished
 * report, so a dump always comes before them. One test leaves the fakes for clipboard and dialog
 * out to look at the real dialog's colours.
 */
#include <QFileDialog>
#include <QImage>
#include <QApplication>
#include <QLabel>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Models/MainWindow/Display/VCPDumpExport.h"
#include "Support/Fakes/FakeAtomicFileWriter.h"
#include "Views/Components/ComponentViewFixture.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/SegmentedPicker.h"
#include "Views/MainWindow/Display/VCPDumpCard.h"
#include "Views/MainWindow/MainWindowView.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/SettingsStatusBar.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo {
namespace {

// The simulated world's built-in panel and its 27-inch reference monitor.
constexpr DisplayID dumpCardBuiltInID = 1;
constexpr DisplayID dumpCardReferenceMonitorID = 2;

// Stands in for the desktop clipboard. The card reports success or failure from the returned bool,
// so switching `works` off is enough to drive the failure message.
class FakeDumpClipboard final : public VCPDumpPasteboard {
public:
    bool replaceText(const std::string& text) override {
        // A refused copy leaves the earlier contents in place.
        if (!works) return false;
        contents = text;
        return true;
    }
    bool works = true;
    // Starts with a known text, so that a successful copy is a visible change.
    std::string contents = "held before";
};

// A save dialog that never opens: present() returns at once with the card's callback stored, and
// the test decides later, through answer(), which path is chosen or that the dialog was cancelled.
class FakeDumpSaveDialog final : public VCPDumpSavePanel {
public:
    void present(const std::string& proposedName,
                 std::function<void(std::optional<std::filesystem::path>)> completion) override {
        proposedNames.push_back(proposedName);
        pending = std::move(completion);
    }
    // Answers the dialog as the user would.
    void answer(std::optional<std::filesystem::path> chosen) {
        // The callback is taken out and the slot cleared before the call. A callback that opened
        // another dialog would then keep its new entry, and a second answer() without a new
        // present() fails instead of running the old callback again.
        auto completion = std::move(pending);
        pending = nullptr;
        // ASSERT leaves only this helper, not the calling test; here it keeps an empty
        // std::function from being called, which would throw.
        ASSERT_TRUE(completion) << "no save dialog was open";
        completion(std::move(chosen));
    }
    // Grows by one name for each time the dialog is presented.
    std::vector<std::string> proposedNames;
    // Given std::nullopt when the dialog is cancelled.
    std::function<void(std::optional<std::filesystem::path>)> pending;
};

// Where the tests' saves go: the card writes through the context's file writer, a fake here.
const std::filesystem::path dumpCardFolder = "/home/user/Documents";

// Holds everything a card refers to. Cards made by the tests are local to the test body, so they
// are gone before these members are.
class VCPDumpCardTest : public ulvo::test::ComponentViewFixture {
protected:
    std::unique_ptr<DestructiveConfirmationCoordinator> confirmations;
    // Shared with the card, so a choice made on the card can be read back here.
    DisplayDetailFormState pageState;
    FakeDumpClipboard clipboard;
    FakeDumpSaveDialog saveDialog;
    // Shared with the context, which does the writing, while the test keeps its own handle to
    // inspect attempts and files.
    std::shared_ptr<ulvo::test::FakeAtomicFileWriter> fileWriter = std::make_shared<ulvo::test::FakeAtomicFileWriter>();

    void SetUp() override {
        ComponentViewFixture::SetUp();
        context->setFileWriter(fileWriter);
        // Built here and not in the member list because it needs the queue that the base set-up
        // prepares.
        confirmations = std::make_unique<DestructiveConfirmationCoordinator>(queue());
    }

    // The card has no parent and is not shown; a test that needs it on screen does that itself.
    // The fakes must be set before the first click on copy or save.
    std::unique_ptr<VCPDumpCard> makeCard(DisplayID displayID) {
        auto card = std::make_unique<VCPDumpCard>(DisplayColorSectionEnvironment{*context, *confirmations, pageState},
                                                  displayID);
        card->setExportServices(clipboard, saveDialog);
        card->resize(560, card->sizeHint().height());
        return card;
    }
    const std::string& status() { return state().statusMessage.value(); }
    // True from the moment the store marks the display as being dumped until it takes the mark
    // away.
    bool dumping(DisplayID displayID) { return state().ddcVCPDumpBusyDisplayIDs.value().contains(displayID); }

    // Makes a dump of the reference monitor through the card and waits for its report.
    void dumpReferenceMonitor(VCPDumpCard& card) {
        card.dumpButton().click();
        ASSERT_TRUE(queue().runUntil([&] { return !dumping(dumpCardReferenceMonitorID); }));
        // Leaving the busy set is not the end of the work: whatever the finish has queued must run
        // before the caller looks at the card.
        queue().runUntilIdle();
    }
};

TEST_F(VCPDumpCardTest, DumpsThePageDisplayEvenWhenAnotherIsSelected) {
    // Selects display 1 while the card belongs to display 2, so a dump that followed the selection
    // would land on the wrong display.
    store().setSelectedDisplayID(dumpCardBuiltInID);
    queue().runUntilIdle();
    auto card = makeCard(dumpCardReferenceMonitorID);
    EXPECT_TRUE(card->dumpButton().isEnabled());
    EXPECT_FALSE(card->copyButton().isEnabled());
    EXPECT_FALSE(card->saveButton().isEnabled());
    // isHidden() reads the button's own hide flag. isVisible() would be false for every child
    // here, because the card itself is never shown.
    EXPECT_TRUE(card->cancelButton().isHidden());

    card->privacyPicker().segment(1)->click();
    EXPECT_EQ(pageState.vcpDumpPrivacyMode, VCPDumpPrivacyMode::hardwareDetails);
    card->dumpButton().click();
    queue().runUntilIdle();
    // The dump may already be over once the queue is idle. These checks of the running state apply
    // only if it is not; the ones after the wait hold either way.
    if (dumping(dumpCardReferenceMonitorID)) {
        // While it runs: the title says so, cancel is offered, the picker, copy and save wait.
        EXPECT_EQ(card->dumpButton().text().toStdString(), "읽는 중…");
        EXPECT_FALSE(card->dumpButton().isEnabled());
        EXPECT_FALSE(card->cancelButton().isHidden());
        EXPECT_FALSE(card->privacyPicker().isEnabled());
        EXPECT_FALSE(card->copyButton().isEnabled());
    }
    ASSERT_TRUE(queue().runUntil([&] { return !dumping(dumpCardReferenceMonitorID); }));
    queue().runUntilIdle();

    // Dumping also moves the selection to the dumped display, here from 1 to 2.
    EXPECT_EQ(state().selectedDisplayID.value(), std::optional<DisplayID>(dumpCardReferenceMonitorID));
    const auto& reports = state().ddcVCPDumpReports.value();
    ASSERT_TRUE(reports.contains(dumpCardReferenceMonitorID));
    EXPECT_FALSE(reports.contains(dumpCardBuiltInID));
    const auto& report = reports.at(dumpCardReferenceMonitorID);
    EXPECT_EQ(report.privacyMode, VCPDumpPrivacyMode::hardwareDetails);
    // The first number comes from the report itself, so a report with 20 entries would have to
    // read 20/28.
    EXPECT_EQ(card->summaryLabel().text().toStdString(),
              "읽은 항목 " + std::to_string(report.entries.size()) + "/28 · Capabilities/MCCS not collected in v1");
    EXPECT_TRUE(card->cancelButton().isHidden());
    EXPECT_TRUE(card->copyButton().isEnabled());
    EXPECT_TRUE(card->saveButton().isEnabled());
    // The monitor settles after the dump before the next one may start.
    queue().advance(1);
    EXPECT_TRUE(card->dumpButton().isEnabled());
}

TEST_F(VCPDumpCardTest, CopyAndSaveTheReportAndReportTheirFailures) {
    auto card = makeCard(dumpCardReferenceMonitorID);
    dumpReferenceMonitor(*card);
    // Kept as a copy, to compare with what the clipboard and the file receive later.
    const std::string json = *state().ddcVCPDumpReports.value().at(dumpCardReferenceMonitorID).jsonString();

    card->copyButton().click();
    EXPECT_EQ(clipboard.contents, json);
    EXPECT_EQ(status(), "VCP 덤프 JSON을 클립보드에 복사했습니다");

    clipboard.works = false;
    card->copyButton().click();
    EXPECT_EQ(status(), "VCP 덤프를 클립보드에 복사하지 못했습니다");

    card->saveButton().click();
    EXPECT_EQ(saveDialog.proposedNames, std::vector<std::string>{"ulvo-vcp-dump-v1.json"});
    saveDialog.answer(dumpCardFolder / "dump.json");
    ASSERT_TRUE(fileWriter->files.contains(dumpCardFolder / "dump.json"));
    const std::string saved = fileWriter->files.at(dumpCardFolder / "dump.json");
    EXPECT_EQ(saved, json);
    const auto parsed = nlohmann::json::parse(saved);
    EXPECT_EQ(parsed.at("schema"), "UlvoVCPDumpReport");
    EXPECT_EQ(status(), "VCP 덤프를 저장했습니다: dump.json");

    // A write that fails says why, and nothing is saved.
    fileWriter->failure = "cannot create temporary file in /home/user/Documents/missing: No such file or directory";
    card->saveButton().click();
    saveDialog.answer(dumpCardFolder / "missing" / "dump.json");
    EXPECT_EQ(status(), "VCP 덤프 파일을 저장하지 못했습니다: cannot create temporary file in "
                        "/home/user/Documents/missing: No such file or directory");
    // Attempts count failed writes too: one good save and one failed one make 2, while `files`
    // still holds 1. After the cancelled dialog below both numbers must be unchanged.
    ASSERT_EQ(fileWriter->attempts.size(), 2u);
    EXPECT_EQ(fileWriter->attempts.back().path, dumpCardFolder / "missing" / "dump.json");
    // Cleared so that an unwanted write after the cancel would show in `files` as well as in the
    // attempts.
    fileWriter->failure.reset();

    // Cancelling the dialog writes nothing and says nothing.
    const std::string before = status();
    card->saveButton().click();
    saveDialog.answer(std::nullopt);
    EXPECT_EQ(status(), before);
    EXPECT_EQ(fileWriter->attempts.size(), 2u);
    EXPECT_EQ(fileWriter->files.size(), 1u);
}

TEST_F(VCPDumpCardTest, InTheMainWindowEverySaveSaysSoInItsStatusBarEvenTheSameTextTwice) {
    MainWindowView window;
    window.install(*context, {});
    window.show();
    auto card = makeCard(dumpCardReferenceMonitorID);
    // setParent() hides a widget, so show() has to follow it.
    card->setParent(&window);
    card->show();
    dumpReferenceMonitor(*card);
    // Lets the dump's message run out, so that a visible bar in the loop can only come from a
    // save.
    queue().advance(5);
    QApplication::processEvents();
    ASSERT_FALSE(window.statusBar()->isVisible()) << "the dump's own message has gone";

    // Both rounds produce the same status text. A bar that reacted only to a changed text would
    // stay hidden in round 2.
    for (int save = 1; save <= 2; ++save) {
        card->saveButton().click();
        saveDialog.answer(dumpCardFolder / "dump.json");
        QApplication::processEvents();
        EXPECT_TRUE(window.statusBar()->isVisible()) << "save " << save;
        EXPECT_EQ(window.statusBar()->messageLabel().text(), QStringLiteral("VCP 덤프를 저장했습니다: dump.json"))
            << "save " << save;
        // The bar must be gone before the next save, or its being visible then would prove
        // nothing.
        queue().advance(4.1);
        QApplication::processEvents();
        EXPECT_FALSE(window.statusBar()->isVisible()) << "save " << save;
    }
    EXPECT_EQ(status(), "VCP 덤프를 저장했습니다: dump.json") << "the store holds the result as well";
    // The window is now the card's Qt parent and would delete it as well. Deleting the card first
    // takes it out of the window's children.
    card.reset();
}

TEST_F(VCPDumpCardTest, ItsOwnSaveDialogIsDarkInDarkMode) {
    store().storedSettings().setAppearance(Appearance::dark);
    queue().runUntilIdle();
    // In the main window, which carries the dark colours.
    MainWindowView window;
    window.install(*context, {});
    window.show();
    queue().runUntilIdle();
    // Made without the fake export services, so the card opens its own dialog. The window owns the
    // card through Qt, hence the plain pointer.
    auto* cardInWindow = new VCPDumpCard(DisplayColorSectionEnvironment{*context, *confirmations, pageState},
                                         dumpCardReferenceMonitorID, &window);
    VCPDumpCard& card = *cardInWindow;
    card.resize(560, card.sizeHint().height());
    card.show();
    dumpReferenceMonitor(card);

    card.saveButton().click();
    QApplication::processEvents();
    QFileDialog* dialog = nullptr;
    // The card hands out no pointer to its dialog, so it is looked up among the application's
    // visible top-level windows.
    for (QWidget* candidate : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<QFileDialog*>(candidate); found && found->isVisible()) dialog = found;
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->palette().color(QPalette::Window), context->color(ThemeToken::background));
    const QImage image = dialog->grab().toImage();
    long long sum = 0;
    long long count = 0;
    for (int y = 0; y < image.height(); y += 2) {
        // Averages the grey value (0 black, 255 white) of every second pixel in both directions: a
        // 4 by 4 image gives 4 samples, at x and y of 0 and 2. The palette check above shows only
        // what was asked for, this shows what was painted.
        for (int x = 0; x < image.width(); x += 2, ++count) sum += qGray(image.pixel(x, y));
    }
    EXPECT_LT(sum / std::max(1LL, count), 100) << "drawn dark, not the desktop's light palette";
    const std::string before = status();
    dialog->reject();
    QApplication::processEvents();
    EXPECT_EQ(status(), before) << "cancelled: nothing saved, nothing said";
}

TEST_F(VCPDumpCardTest, EnglishSummaryAndMessages) {
    store().storedSettings().setLanguage(Language::english);
    queue().runUntilIdle();
    auto card = makeCard(dumpCardReferenceMonitorID);
    EXPECT_EQ(card->dumpButton().text().toStdString(), "Make Dump");
    dumpReferenceMonitor(*card);
    const auto& report = state().ddcVCPDumpReports.value().at(dumpCardReferenceMonitorID);
    EXPECT_EQ(card->summaryLabel().text().toStdString(),
              "Items read " + std::to_string(report.entries.size()) + "/28 · Capabilities/MCCS not collected in v1");
    clipboard.works = false;
    card->copyButton().click();
    EXPECT_EQ(status(), "Could not copy the VCP dump to the clipboard");
}

// What is copied and saved is the report as the dump wrote it, whichever language the interface
// shows: the same bytes from a Korean and an English window, with the entries' own texts ("응답함",
// "응답하지 않음" and the monitor's failure texts) unchanged.
TEST_F(VCPDumpCardTest, TheCopiedAndSavedFileIsTheSameReportInEitherLanguage) {
    auto card = makeCard(dumpCardReferenceMonitorID);
    dumpReferenceMonitor(*card);
    card->copyButton().click();
    const std::string copiedInKorean = clipboard.contents;
    const std::string report = *state().ddcVCPDumpReports.value().at(dumpCardReferenceMonitorID).jsonString();
    EXPECT_EQ(copiedInKorean, report);

    store().storedSettings().setLanguage(Language::english);
    // The same card stays in use and no new dump is made, so the interface language is the only
    // thing that differs between the copy and the save.
    queue().runUntilIdle();
    card->saveButton().click();
    saveDialog.answer(dumpCardFolder / "dump.json");
    ASSERT_TRUE(fileWriter->files.contains(dumpCardFolder / "dump.json"));
    const std::string savedInEnglish = fileWriter->files.at(dumpCardFolder / "dump.json");
    EXPECT_EQ(status(), "Saved the VCP dump: dump.json");
    EXPECT_EQ(savedInEnglish, copiedInKorean);

    // The reference monitor leaves codes unanswered, so the file carries their reasons, and no
    // entry text was translated on the way out.
    int koreanReasons = 0;
    const auto parsed = nlohmann::json::parse(savedInEnglish);
    for (const auto& entry : parsed.at("entries")) {
        if (entry.contains("message")) {
            const auto message = entry.at("message").get<std::string>();
            EXPECT_FALSE(message.empty());
            // Counts only messages with Hangul in them. One such message is enough to pass, since
            // failure texts need not all be Korean.
            if (EnglishRuntimeLocalization::containsHangulSyllable(message)) ++koreanReasons;
        }
    }
    EXPECT_GT(koreanReasons, 0) << savedInEnglish;
}

// The card can be made for the built-in panel, but it offers no dump, and without a report there
// is nothing to copy, save or sum up.
TEST_F(VCPDumpCardTest, TheBuiltInPanelCannotBeDumped) {
    auto card = makeCard(dumpCardBuiltInID);
    EXPECT_FALSE(card->dumpButton().isEnabled());
    EXPECT_FALSE(card->copyButton().isEnabled());
    EXPECT_FALSE(card->saveButton().isEnabled());
    EXPECT_TRUE(card->summaryLabel().isHidden());
}

} // namespace
} // namespace ulvo
