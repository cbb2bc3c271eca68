/*
 * Checks the path of a settings report from encoded JSON to its preview sheet, and from there to
 * the clipboard or a file. prepare turns a write result into data plus a status message, and copy
 * and save hand the text to a callback or a file writer and turn the outcome into a status. Fakes
 * stand in for both destinations, except in one test that writes to a real temporary folder. The
 * remaining tests cover the sheet's smallest size and the notices shown with the compatibility
 * matrix.
 */
#include "Models/Settings/SettingsReportPreview.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DDCCompatibility/DDCCompatibilityMatrix.h"
#include "Platform/Shared/FileSystemAtomicFileWriter.h"
#include "Support/Fakes/FakeAtomicFileWriter.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

constexpr auto reportBasic = DiagnosticPrivacyMode::privacyPreserving;
constexpr auto reportDetailed = DiagnosticPrivacyMode::hardwareDetails;

TEST(SettingsReportPreview, APreparedPreviewCarriesTheBytesAndAFailedEncodingOpensNothing) {
    struct Case {
        SettingsReportKind kind;
        DiagnosticPrivacyMode mode;
        std::string status;
        std::string title;
    };
    const Case cases[] = {
        {SettingsReportKind::diagnosticReport, reportBasic, "기본 리포트 미리보기 완료", "개인정보 보호 진단 리포트"},
        {SettingsReportKind::diagnosticReport, reportDetailed, "상세 리포트 미리보기 완료",
         "하드웨어 상세 진단 리포트"},
        {SettingsReportKind::compatibilityMatrix, reportBasic, "모니터 호환성 표 미리보기 완료", "모니터 호환성 표"},
        {SettingsReportKind::compatibilityMatrix, reportDetailed, "상세 모니터 호환성 표 미리보기 완료",
         "상세 모니터 호환성 표"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.status);
        // An empty error slot in JSONWriteResult marks success, and the text must then reach the
        // preview byte for byte, line breaks included.
        const auto prepared = SettingsReportPreview::prepare(
            testCase.kind, testCase.mode, JSONWriteResult{"{\n  \"a\" : 1\n}", std::nullopt}, Language::korean);
        EXPECT_EQ(prepared.data, "{\n  \"a\" : 1\n}");
        EXPECT_EQ(prepared.statusMessage, testCase.status);
        EXPECT_EQ(SettingsReportPreview::prepare(testCase.kind, testCase.mode, JSONWriteResult{"{}", std::nullopt},
                                                 Language::english)
                      .statusMessage,
                  testCase.status)
            << "stored as written whatever the interface language";
        // sheetTitle takes no language, so the Korean title is expected for both kinds and both
        // modes.
        EXPECT_EQ(SettingsReportPreview::sheetTitle(testCase.kind, testCase.mode), testCase.title);

        // Here the result carries an error with a path and a reason. No data may come back, since
        // data would give the sheet something to open. The status has to contain the reason and
        // must not contain "완료", the word that ends each success message above.
        const auto failed = SettingsReportPreview::prepare(
            testCase.kind, testCase.mode, JSONWriteResult{"", JSONWriteError{"/displays/0/refreshRate", "not finite"}},
            Language::korean);
        EXPECT_EQ(failed.data, std::nullopt);
        EXPECT_NE(failed.statusMessage.find("not finite"), std::string::npos) << failed.statusMessage;
        EXPECT_EQ(failed.statusMessage.find("완료"), std::string::npos) << failed.statusMessage;
    }
}

TEST(SettingsReportPreview, CopyAndSaveReportFailureWhenTheClipboardOrTheFileRefuses) {
    struct Case {
        const char* name;
        SettingsReportKind kind;
        bool clipboardTakes;
        std::optional<std::string> writeFailure;
        // Passed to save but not to copy, which has no language parameter. That is why the English
        // matrix case expects a Korean copy failure beside an English save failure.
        Language language;
        std::string copyStatus;
        std::string saveStatus;
    };
    const Case cases[] = {
        {"diagnostic, both succeed", SettingsReportKind::diagnosticReport, true, std::nullopt, Language::korean,
         "진단 리포트 복사 완료", "진단 리포트 저장 완료"},
        {"matrix, both succeed", SettingsReportKind::compatibilityMatrix, true, std::nullopt, Language::korean,
         "모니터 호환성 표 복사 완료", "모니터 호환성 표 저장 완료"},
        // Kept as written in an English interface too: the status bar translates it as it shows it.
        {"diagnostic, both succeed, English", SettingsReportKind::diagnosticReport, true, std::nullopt,
         Language::english, "진단 리포트 복사 완료", "진단 리포트 저장 완료"},
        {"diagnostic, both refuse", SettingsReportKind::diagnosticReport, false, "Permission denied", Language::korean,
         "진단 리포트를 클립보드에 복사하지 못했습니다", "진단 리포트를 저장하지 못했습니다: Permission denied"},
        {"matrix, both refuse, English", SettingsReportKind::compatibilityMatrix, false, "Read-only file system",
         Language::english, "모니터 호환성 표를 클립보드에 복사하지 못했습니다",
         "Could not save the monitor compatibility table: Read-only file system"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::string copied;
        // The callback stores the text before it answers, so the check on copied also holds in the
        // cases where the clipboard refuses. Its return value alone decides which status copy
        // gives.
        const auto copyStatus =
            SettingsReportPreview::copy(testCase.kind, "{ \"ü\" : 1 }", [&](const std::string& text) {
                copied = text;
                return testCase.clipboardTakes;
            });
        EXPECT_EQ(copied, "{ \"ü\" : 1 }");
        EXPECT_EQ(copyStatus, testCase.copyStatus);

        test::FakeAtomicFileWriter writer;
        // nullopt lets the fake writer succeed; a text makes it fail, and that text must reappear
        // after the colon in the save status.
        writer.failure = testCase.writeFailure;
        // The byte 0xFF cannot occur in valid UTF-8, so any re-encoding or text check on the way
        // to the writer would show up in the recorded attempt.
        const auto saveStatus =
            SettingsReportPreview::save(testCase.kind, "bytes\xFF", "/chosen/report.json", writer, testCase.language);
        // Comparing the whole list also proves that a refused write is not tried again.
        EXPECT_EQ(writer.attempts,
                  (std::vector<test::FakeAtomicFileWriter::Attempt>{{"/chosen/report.json", "bytes\xFF"}}))
            << "the bytes are saved unchanged, once";
        EXPECT_EQ(saveStatus, testCase.saveStatus);
    }
}

TEST(SettingsReportPreview, SavingIntoAFolderThatCannotBeWrittenLeavesNoFile) {
    test::TempDir folder;
    // The "missing" folder is deliberately not created, which makes the real writer fail.
    const auto target = folder / "missing" / "Ulvo-Diagnostic-Report.json";
    platform::FileSystemAtomicFileWriter writer;
    const auto status =
        SettingsReportPreview::save(SettingsReportKind::diagnosticReport, "{}", target, writer, Language::korean);
    // rfind with position 0 can match only at the start, so this is a prefix test. The reason
    // after the colon comes from the failed write and is left open.
    EXPECT_EQ(status.rfind("진단 리포트를 저장하지 못했습니다: ", 0), 0U) << status;
    // Looks at the parent folder, not the file: saving must not create the folder either, and
    // without it there can be no file.
    EXPECT_FALSE(std::filesystem::exists(target.parent_path()));
}

TEST(SettingsReportPreview, SheetsAreAtLeast520HighAndGrowWithTheScreenUpToTheCap) {
    struct Case {
        TextSize size;
        std::optional<double> screenHeight;
        double minimumHeight;
    };
    // The products are 672.4 for 820 * 0.82, 574 for 700 * 0.82 and 524.8 for 640 * 0.82, all
    // above the floor of 520. Standard text stays at 520 even on a screen 2000 high, and very
    // large text drops to the floor at 659. nullopt stands for a screen height that is not known.
    const Case cases[] = {
        {TextSize::standard, 2000, 520},         {TextSize::standard, std::nullopt, 520},
        {TextSize::veryLarge, 1000, 820 * 0.82}, {TextSize::veryLarge, std::nullopt, 700 * 0.82},
        {TextSize::veryLarge, 659, 520},         {TextSize::extraLarge, 760, 640 * 0.82},
    };
    for (const auto& testCase : cases) {
        // Compared with a tolerance of a few units in the last place, because products with 0.82
        // are not exact in binary.
        EXPECT_DOUBLE_EQ(SettingsReportPreview::minimumSheetHeight(testCase.size, testCase.screenHeight),
                         testCase.minimumHeight);
    }
    // The width depends on the text size alone; no screen height is passed.
    EXPECT_EQ(SettingsReportPreview::minimumSheetWidth(TextSize::veryLarge), 960);
}

TEST(SettingsReportPreview, MatrixNoticesFollowTheLanguage) {
    const auto english = SettingsReportPreview::compatibilityMatrixNotices(Language::english);
    const auto korean = SettingsReportPreview::compatibilityMatrixNotices(Language::korean);
    // Notices are read by position, so their order matters: the one at index 2 must be the
    // matrix's own limitation text in both languages.
    EXPECT_EQ(english[0].rfind("Built from checks", 0), 0U);
    EXPECT_EQ(korean[2].rfind("결과는 이 컴퓨터에서", 0), 0U);
    // The sheet shows the words the matrix carries, and they do not say the port is unknown.
    EXPECT_EQ(english[2], DDCCompatibilityMatrix::limitationNoticeText(Language::english));
    EXPECT_EQ(korean[2], DDCCompatibilityMatrix::limitationNoticeText(Language::korean));
    EXPECT_EQ(english[2].find("port,"), std::string::npos) << english[2];
    EXPECT_NE(english[2].find("names the connector"), std::string::npos) << english[2];
}

} // namespace
} // namespace ulvo
