#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/MainWindow/Display/VCPDumpCardModel.h"
#include "Models/MainWindow/Display/VCPDumpExport.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

UlvoVCPDumpReport vcpSummaryReport(std::size_t entries, bool timedOut, bool cancelled) {
    UlvoVCPDumpReport report;
    report.entries.resize(entries);
    report.timedOut = timedOut;
    report.cancelled = cancelled;
    return report;
}

TEST(VCPDumpCardModel, ControlsFollowRunningBusyBuiltInAndReport) {
    struct Case {
        const char* why;
        VCPDumpCardInputs inputs;
        VCPDumpCardModel expected;
    };
    const std::vector<Case> cases{
        {"external display before any dump",
         {false, false, false, false},
         {"덤프 만들기", true, false, false, false, true}},
        {"built-in display: nothing to dump, nothing to copy",
         {true, false, false, false},
         {"덤프 만들기", false, false, false, false, true}},
        {"running: cancel shown, picker, copy and save locked even with an older report",
         {false, true, true, true},
         {"읽는 중…", false, true, false, false, false}},
        {"finished but still settling: the report can be copied, a new dump waits",
         {false, false, true, true},
         {"덤프 만들기", false, false, true, true, true}},
        {"finished and idle", {false, false, false, true}, {"덤프 만들기", true, false, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(VCPDumpCardModel::make(c.inputs), c.expected);
    }
}

TEST(VCPDumpCardModel, SummaryIsBuiltPerLanguage) {
    struct Case {
        UlvoVCPDumpReport report;
        QuillaneLanguage language;
        std::string summary;
    };
    const std::vector<Case> cases{
        {vcpSummaryReport(28, false, false), QuillaneLanguage::korean,
         "읽은 항목 28/28 · Capabilities/MCCS not collected in v1"},
        {vcpSummaryReport(5, false, true), QuillaneLanguage::korean,
         "읽은 항목 5/28 · 취소됨 · Capabilities/MCCS not collected in v1"},
        {vcpSummaryReport(3, true, true), QuillaneLanguage::korean,
         "읽은 항목 3/28 · 시간 초과 · 취소됨 · Capabilities/MCCS not collected in v1"},
        {vcpSummaryReport(1, true, false), QuillaneLanguage::english,
         "Items read 1/28 · Timed out · Capabilities/MCCS not collected in v1"},
        {vcpSummaryReport(0, false, true), QuillaneLanguage::english,
         "Items read 0/28 · Cancelled · Capabilities/MCCS not collected in v1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summary);
        EXPECT_EQ(vcpDumpSummary(c.report, c.language), c.summary);
    }
}

TEST(VCPDumpCardModel, TheDumpRunsOnThePageDisplay) {
    EXPECT_FALSE(vcpDumpNeedsSelectionFirst(DisplayID{4}, 4));
    EXPECT_TRUE(vcpDumpNeedsSelectionFirst(DisplayID{1}, 4));
    EXPECT_TRUE(vcpDumpNeedsSelectionFirst(std::nullopt, 4));
}

class RecordingVCPPasteboard final : public VCPDumpPasteboard {
public:
    explicit RecordingVCPPasteboard(bool works) : works_(works) {}
    bool replaceText(const std::string& text) override {
        ++calls;
        if (works_) contents = text;
        return works_;
    }
    std::string contents = "what was there before";
    int calls = 0;

private:
    bool works_;
};

class ScriptedVCPSavePanel final : public VCPDumpSavePanel {
public:
    void present(const std::string& proposedName,
                 std::function<void(std::optional<std::filesystem::path>)> completion) override {
        proposed.push_back(proposedName);
        pending = std::move(completion);
    }
    std::vector<std::string> proposed;
    std::function<void(std::optional<std::filesystem::path>)> pending;
};

JSONWriteResult vcpEncoded(std::string text) {
    return {std::move(text), std::nullopt};
}

JSONWriteResult vcpEncodingFailed() {
    return {"", JSONWriteError{"/entries/0/value", "not a finite number"}};
}

std::string vcpFileContents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

TEST(VCPDumpExport, CopyReportsEncodingAndClipboardFailures) {
    RecordingVCPPasteboard working(true);
    EXPECT_EQ(copyVCPDump(vcpEncoded("{\n  \"a\" : 1\n}"), working, QuillaneLanguage::korean),
              "VCP 덤프 JSON을 클립보드에 복사했습니다");
    EXPECT_EQ(working.contents, "{\n  \"a\" : 1\n}");

    RecordingVCPPasteboard untouched(true);
    EXPECT_EQ(copyVCPDump(vcpEncodingFailed(), untouched, QuillaneLanguage::english),
              "Could not encode the VCP dump as JSON: not a finite number (/entries/0/value)");
    EXPECT_EQ(untouched.calls, 0);
    EXPECT_EQ(untouched.contents, "what was there before");

    RecordingVCPPasteboard broken(false);
    EXPECT_EQ(copyVCPDump(vcpEncoded("{}"), broken, QuillaneLanguage::english),
              "Could not copy the VCP dump to the clipboard");
}

TEST(VCPDumpExport, SaveWritesTheEncodingMadeBeforeTheDialogAtomically) {
    const ulvo::test::TempDir folder;
    ScriptedVCPSavePanel panel;
    std::vector<std::string> messages;
    const auto record = [&](const std::string& message) { messages.push_back(message); };

    exportVCPDump(vcpEncoded("{\n  \"version\" : 1\n}"), panel, QuillaneLanguage::korean, record);
    ASSERT_EQ(panel.proposed, std::vector<std::string>{"ulvo-vcp-dump-v1.json"});
    ASSERT_TRUE(panel.pending);
    panel.pending(folder / "dump.json");
    EXPECT_EQ(vcpFileContents(folder / "dump.json"), "{\n  \"version\" : 1\n}");
    EXPECT_EQ(messages, std::vector<std::string>{"VCP 덤프를 저장했습니다: dump.json"});
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
              1);
}

TEST(VCPDumpExport, SaveFailuresAreReportedAndCancelWritesNothing) {
    const ulvo::test::TempDir folder;
    std::vector<std::string> messages;
    const auto record = [&](const std::string& message) { messages.push_back(message); };

    ScriptedVCPSavePanel cancelled;
    exportVCPDump(vcpEncoded("{}"), cancelled, QuillaneLanguage::korean, record);
    cancelled.pending(std::nullopt);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    ScriptedVCPSavePanel neverShown;
    exportVCPDump(vcpEncodingFailed(), neverShown, QuillaneLanguage::korean, record);
    EXPECT_TRUE(neverShown.proposed.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.back(), "VCP 덤프를 JSON으로 만들지 못했습니다: not a finite number (/entries/0/value)");

    // A folder that does not exist: nothing is written.
    ScriptedVCPSavePanel missingFolder;
    exportVCPDump(vcpEncoded("{}"), missingFolder, QuillaneLanguage::english, record);
    missingFolder.pending(folder / "no-such-folder" / "dump.json");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages.back().rfind("Could not save the VCP dump file: ", 0), 0u) << messages.back();
    EXPECT_FALSE(std::filesystem::exists(folder / "no-such-folder"));

    // A target that cannot be replaced (a folder) is left as it was, and no temporary file stays.
    const auto occupied = folder / "occupied.json";
    std::filesystem::create_directory(occupied);
    std::ofstream(occupied / "keep.txt") << "previous";
    ScriptedVCPSavePanel replacing;
    exportVCPDump(vcpEncoded("{\"new\" : true}"), replacing, QuillaneLanguage::korean, record);
    replacing.pending(occupied);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages.back().rfind("VCP 덤프 파일을 저장하지 못했습니다: ", 0), 0u) << messages.back();
    EXPECT_EQ(vcpFileContents(occupied / "keep.txt"), "previous");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
              1);
}

} // namespace
} // namespace ulvo
