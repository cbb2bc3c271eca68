/*
 * Checks the texts and the delete rule for generated colour profile files. One test builds files
 * from plain byte counts and compares the one-line summary; the other runs a table of owner and
 * use pairs through the owner text, the state word and the delete switch. The tests share no
 * state, so a case can be added to either table on its own.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/MainWindow/Display/GeneratedColorProfileFilesModel.h"

namespace ulvo {
namespace {

std::vector<GeneratedColorProfileFile> generatedFilesOfSizes(const std::vector<std::int64_t>& sizes) {
    std::vector<GeneratedColorProfileFile> files;
    for (const auto size : sizes) {
        GeneratedColorProfileFile file;
        file.fileName = "file-" + std::to_string(files.size()) + ".icc";
        file.byteCount = size;
        files.push_back(file);
    }
    return files;
}

TEST(GeneratedColorProfileFilesModel, SummaryCountsFilesAndSumsTheirSizes) {
    struct Case {
        std::vector<std::int64_t> sizes;
        std::string summary;
    };
    // The unit is picked from the raw sum and the number is rounded afterwards: 1048575 is one
    // byte short of a megabyte, so it stays in KB and rounds up to 1024. 4000 + 1000 + 600 is 5600
    // bytes, 5.47 KB, shown as 5. A negative size adds nothing to the sum but its file still
    // counts, so {-50, 700} gives 2 files and 700 B.
    const std::vector<Case> cases{
        {{4000, 1000, 600}, "3 · 5 KB"}, {{800}, "1 · 800 B"},      {{3145728}, "1 · 3.0 MB"}, {{1024}, "1 · 1 KB"},
        {{1048575}, "1 · 1024 KB"},      {{-50, 700}, "2 · 700 B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summary);
        EXPECT_EQ(generatedColorProfileFilesSummary(generatedFilesOfSizes(c.sizes)), c.summary);
    }
}

TEST(GeneratedColorProfileFilesModel, OwnerStateWordAndDeleteByUse) {
    using Kind = GeneratedColorProfileFileOwnerSummary::Kind;
    struct Case {
        const char* why;
        GeneratedColorProfileFileOwnerSummary owner;
        GeneratedColorProfileFileUse use;
        std::string ownerKorean;
        std::string ownerEnglish;
        std::optional<std::string> stateWord;
        bool deletable;
    };
    // A connected owner's label comes back unchanged in both languages; the other kinds carry an
    // empty label and get a translated phrase instead. Deletion depends on the use alone: inUse
    // blocks it, undetermined does not.
    const std::vector<Case> cases{
        {"in use on a connected display: its label as given, not deletable",
         {Kind::connected, "모니터 A"},
         GeneratedColorProfileFileUse::inUse,
         "모니터 A",
         "모니터 A",
         "현재 사용 중",
         false},
        {"made for a connected display, not in use",
         {Kind::connected, "Studio"},
         GeneratedColorProfileFileUse::notInUse,
         "Studio",
         "Studio",
         std::nullopt,
         true},
        {"made for a display not connected now: kept by the clean-up, deletable one at a time",
         {Kind::notConnected, ""},
         GeneratedColorProfileFileUse::undetermined,
         "지금 연결되지 않은 화면",
         "Display not connected now",
         "사용 여부 확인 불가",
         true},
        {"one of two look-alike displays",
         {Kind::ambiguous, ""},
         GeneratedColorProfileFileUse::undetermined,
         "어느 화면인지 확인 불가",
         "Cannot tell which display",
         "사용 여부 확인 불가",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(generatedColorProfileFileOwnerText(c.owner, Language::korean), c.ownerKorean);
        EXPECT_EQ(generatedColorProfileFileOwnerText(c.owner, Language::english), c.ownerEnglish);
        // An unused file has no state word at all, so the comparison is between optionals and an
        // empty string would fail it.
        EXPECT_EQ(generatedColorProfileFileStateWord(c.use), c.stateWord);
        EXPECT_EQ(generatedColorProfileFileDeleteEnabled(c.use), c.deletable);
    }
}

} // namespace
} // namespace ulvo
