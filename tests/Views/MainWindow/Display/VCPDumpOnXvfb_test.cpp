#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "Services/DisplayStore/DisplayStore.h"
#include "Support/RunCommand.h"
#include "Support/TempDir.h"
#include "Support/XvfbTestCopy.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/MainWindow/Display/DisplayPageViewFixture.h"
#include "Views/MainWindow/Display/VCPDumpCard.h"

namespace ulvo {
namespace {

// Set for the copy of this test executable that runs inside the private X server.
constexpr const char* vcpDumpOnXvfbVariable = "ULVO_VCP_DUMP_ON_XVFB";

class VCPDumpOnXvfb : public ulvo::test::DisplayPageViewFixture {
protected:
    void SetUp() override {
        if (!ulvo::test::runsInsideXvfbCopy(vcpDumpOnXvfbVariable)) {
            GTEST_SKIP() << "runs only inside the X server that VCPDumpOnXvfbServer starts";
        }
        DisplayPageViewFixture::SetUp();
    }
    // The save dialog the card opened, once the window system shows it.
    QFileDialog* openSaveDialog() {
        for (int round = 0; round < 50; ++round) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) return dialog;
            }
            settle();
        }
        return nullptr;
    }
};

std::string vcpDumpFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The 27-inch monitor's Display page in a real window: the advanced details open, a click makes
// the VCP dump of the monitor, "복사" puts its JSON on the desktop's clipboard and "파일로 저장"
// writes it to the file chosen in the real save dialog.
TEST_F(VCPDumpOnXvfb, DumpsTheMonitorAndSavesTheReportThroughTheSaveDialog) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    auto& shown = buildPage(2, 1100, 900);
    // The dump card sits in the advanced details: opened with a click on their title.
    if (!shown.advancedDetails().isExpanded()) click(*shown.advancedDetails().titleButton());
    VCPDumpCard* card = nullptr;
    // The card is a plain widget class (no meta-object of its own): found by its C++ type.
    for (QWidget* child : page().findChildren<QWidget*>()) {
        if (auto* found = dynamic_cast<VCPDumpCard*>(child)) card = found;
    }
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->isVisibleTo(&page()));

    click(card->dumpButton());
    ASSERT_TRUE(queue().runUntil([&] {
        return state().ddcVCPDumpReports.value().count(2) == 1 && !state().ddcVCPDumpBusyDisplayIDs.value().contains(2);
    }));
    // The monitor settles for a moment after the dump.
    queue().advance(1);
    settle();
    // What is copied and saved is the report as the dump wrote it, whatever the interface shows.
    const std::string json = *state().ddcVCPDumpReports.value().at(2).jsonString();
    ASSERT_TRUE(card->copyButton().isEnabled());

    click(card->copyButton());
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), json);
    EXPECT_EQ(state().statusMessage.value(), "VCP 덤프 JSON을 클립보드에 복사했습니다");

    const ulvo::test::TempDir folder;
    click(card->saveButton());
    QFileDialog* dialog = openSaveDialog();
    ASSERT_NE(dialog, nullptr) << "the save dialog opens";
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // The user picks the folder and keeps the proposed name.
    dialog->setDirectory(QString::fromStdString(folder.path().string()));
    ASSERT_EQ(dialog->selectedFiles().value(0).toStdString(), (folder / "ulvo-vcp-dump-v1.json").string());
    // The dialog's own Save: its accept() checks the name and closes it.
    static_cast<QDialog*>(dialog)->accept();
    settle();
    const std::string saved = vcpDumpFileText(folder / "ulvo-vcp-dump-v1.json");
    EXPECT_EQ(saved, json);
    EXPECT_EQ(nlohmann::json::parse(saved).at("entries").size(),
              state().ddcVCPDumpReports.value().at(2).entries.size());
    EXPECT_EQ(state().statusMessage.value(), "VCP 덤프를 저장했습니다: ulvo-vcp-dump-v1.json");
}

// Starts a private Xvfb server and runs the test above inside it, in a copy of this executable.
TEST(VCPDumpOnXvfbServer, TheDisplayPageSavesAVCPDumpInARealWindow) {
    const auto copy = ulvo::test::runTestInsideXvfbCopy(
        vcpDumpOnXvfbVariable, "VCPDumpOnXvfb.DumpsTheMonitorAndSavesTheReportThroughTheSaveDialog", "1280x1024x24");
    if (copy.skipReason) GTEST_SKIP() << *copy.skipReason;
    ulvo::test::expectXvfbCopyPassedItsTest(copy.result);
}

} // namespace
} // namespace ulvo
