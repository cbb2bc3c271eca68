/*
 * Checks the VCP dump card and the copy and save actions behind it. The card tests map plain flags
 * and a report to control states and a summary line. The export tests pass an already encoded
 * result to copyVCPDump or exportVCPDump, with a pasteboard, a save panel and a file writer that
 * record what reaches them. Saving takes two steps: the panel stores a completion, and the write
 * happens only when the test calls it with a path. An encoding error ends either action before the
 * pasteboard or the panel is used.
 */
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/MainWindow/Display/VCPDumpCardModel.h"
#include "Models/MainWindow/Display/VCPDumpExport.h"
#include "Support/Fakes/FakeAtomicFileWriter.h"

namespace ulvo {
namespace {

VCPDumpReport vcpSummaryReport(std::size_t entries, bool timedOut, bool cancelled) {
    VCPDumpReport report;
    // Only the number of entries matters to the summary, so default entries are enough.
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
    // The inputs stand in the order built-in, running, busy, report present. Running locks
    // starting, copying, saving and the picker, whatever report is held. Busy without running
    // blocks only a new dump: the existing report can be copied and saved, and the picker is free
    // again. The expected values are the title, whether a dump can start, whether cancel is shown,
    // the two report actions and the picker.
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
        VCPDumpReport report;
        Language language;
        std::string summary;
    };
    // The count is always set against 28, even when no entry was read. Timed out comes before
    // cancelled when both are set, and the closing remark stays in English in the Korean text too.
    const std::vector<Case> cases{
        {vcpSummaryReport(28, false, false), Language::korean,
         "읽은 항목 28/28 · Capabilities/MCCS not collected in v1"},
        {vcpSummaryReport(5, false, true), Language::korean,
         "읽은 항목 5/28 · 취소됨 · Capabilities/MCCS not collected in v1"},
        {vcpSummaryReport(3, true, true), Language::korean,
         "읽은 항목 3/28 · 시간 초과 · 취소됨 · Capabilities/MCCS not collected in v1"},
        {vcpSummaryReport(1, true, false), Language::english,
         "Items read 1/28 · Timed out · Capabilities/MCCS not collected in v1"},
        {vcpSummaryReport(0, false, true), Language::english,
         "Items read 0/28 · Cancelled · Capabilities/MCCS not collected in v1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summary);
        EXPECT_EQ(vcpDumpSummary(c.report, c.language), c.summary);
    }
}

TEST(VCPDumpCardModel, TheDumpRunsOnThePageDisplay) {
    // The first argument is the selected display and the second the one on the page. Selecting
    // first is needed when they differ or when nothing is selected.
    EXPECT_FALSE(vcpDumpNeedsSelectionFirst(DisplayID{4}, 4));
    EXPECT_TRUE(vcpDumpNeedsSelectionFirst(DisplayID{1}, 4));
    EXPECT_TRUE(vcpDumpNeedsSelectionFirst(std::nullopt, 4));
}

// Pasteboard double whose success is fixed at construction. A call is counted even when it fails,
// but the contents change only on success, so a test can tell "never asked" from "asked and
// refused".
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

// Save panel double that does not answer by itself. It keeps the proposed name and the completion,
// and the test plays the user by calling pending with a path, or with no value for a cancel. An
// empty proposed list means that the panel was never shown.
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
    // The pointer and the reason stay apart here; the messages join them as "not a finite number
    // (/entries/0/value)".
    return {"", JSONWriteError{"/entries/0/value", "not a finite number"}};
}

TEST(VCPDumpExport, CopyReportsEncodingAndClipboardFailures) {
    RecordingVCPPasteboard working(true);
    EXPECT_EQ(copyVCPDump(vcpEncoded("{\n  \"a\" : 1\n}"), working, Language::korean),
              "VCP 덤프 JSON을 클립보드에 복사했습니다");
    // The text must arrive unchanged, with its line breaks and the spaces around the colon.
    EXPECT_EQ(working.contents, "{\n  \"a\" : 1\n}");

    RecordingVCPPasteboard untouched(true);
    EXPECT_EQ(copyVCPDump(vcpEncodingFailed(), untouched, Language::english),
              "Could not encode the VCP dump as JSON: not a finite number (/entries/0/value)");
    // Zero calls shows that a failed encoding is reported before the clipboard is touched, so the
    // user's earlier contents survive.
    EXPECT_EQ(untouched.calls, 0);
    EXPECT_EQ(untouched.contents, "what was there before");

    RecordingVCPPasteboard broken(false);
    EXPECT_EQ(copyVCPDump(vcpEncoded("{}"), broken, Language::english), "Could not copy the VCP dump to the clipboard");
}

TEST(VCPDumpExport, SaveWritesTheEncodingMadeBeforeTheDialog) {
    ScriptedVCPSavePanel panel;
    const auto writer = std::make_shared<ulvo::test::FakeAtomicFileWriter>();
    std::vector<std::string> messages;
    // The lambda holds messages by reference, so the vector must still exist when the stored
    // completion runs.
    const auto record = [&](const std::string& message) { messages.push_back(message); };

    exportVCPDump(vcpEncoded("{\n  \"version\" : 1\n}"), panel, writer, Language::korean, record);
    ASSERT_EQ(panel.proposed, std::vector<std::string>{"ulvo-vcp-dump-v1.json"});
    ASSERT_TRUE(panel.pending);
    EXPECT_TRUE(writer->attempts.empty()) << "nothing is written before a file is chosen";
    // Choosing a path is what starts the write. The file receives the text encoded before the
    // panel opened, and the message names only the last path component, dump.json.
    panel.pending("/home/a/dump.json");
    using Written = std::map<std::filesystem::path, std::string>;
    EXPECT_EQ(writer->files, (Written{{"/home/a/dump.json", "{\n  \"version\" : 1\n}"}}));
    EXPECT_EQ(messages, std::vector<std::string>{"VCP 덤프를 저장했습니다: dump.json"});
}

TEST(VCPDumpExport, SaveFailuresAreReportedAndCancelWritesNothing) {
    std::vector<std::string> messages;
    const auto record = [&](const std::string& message) { messages.push_back(message); };
    const auto writer = std::make_shared<ulvo::test::FakeAtomicFileWriter>();

    ScriptedVCPSavePanel cancelled;
    exportVCPDump(vcpEncoded("{}"), cancelled, writer, Language::korean, record);
    // A cancel is silent: no message and no write attempt.
    cancelled.pending(std::nullopt);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(writer->attempts.empty());

    ScriptedVCPSavePanel neverShown;
    exportVCPDump(vcpEncodingFailed(), neverShown, writer, Language::korean, record);
    // The encoding is checked first, so the user is not asked for a file name when there is
    // nothing to save.
    EXPECT_TRUE(neverShown.proposed.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.back(), "VCP 덤프를 JSON으로 만들지 못했습니다: not a finite number (/entries/0/value)");
    EXPECT_TRUE(writer->attempts.empty());

    // A write that fails says why, in either language, and says nothing was saved.
    const struct {
        Language language;
        std::string said;
    } failures[] = {
        {Language::english, "Could not save the VCP dump file: cannot create temporary file in "
                            "/home/a/missing: No such file or directory"},
        {Language::korean,
         "VCP 덤프 파일을 저장하지 못했습니다: cannot create temporary file in /home/a/missing: No such file or "
         "directory"},
    };
    // Set only now, because the cases above share this writer and must leave it without an
    // attempt.
    writer->failure = "cannot create temporary file in /home/a/missing: No such file or directory";
    for (const auto& failure : failures) {
        ScriptedVCPSavePanel refused;
        exportVCPDump(vcpEncoded("{\"new\" : true}"), refused, writer, failure.language, record);
        refused.pending("/home/a/missing/dump.json");
        EXPECT_EQ(messages.back(), failure.said);
    }
    // One encoding failure and two refused writes make three messages; the cancel added none.
    EXPECT_EQ(messages.size(), 3u);
    // The writer records refused attempts as well, so two attempts with no stored file show that
    // the writes were tried and left nothing behind.
    ASSERT_EQ(writer->attempts.size(), 2u);
    EXPECT_EQ(writer->attempts[0],
              (ulvo::test::FakeAtomicFileWriter::Attempt{"/home/a/missing/dump.json", "{\"new\" : true}"}));
    EXPECT_TRUE(writer->files.empty());
}

} // namespace
} // namespace ulvo
