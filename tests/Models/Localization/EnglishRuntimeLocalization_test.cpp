#include "Models/Localization/EnglishRuntimeLocalization.h"

#include <memory>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "Models/Localization/EnglishRuntimeTranslationRows.h"

namespace ulvo {
namespace {

struct TranslationCase {
    const char* name;
    std::string korean;
    std::string english;
};

class EnglishRuntimeTranslation : public testing::TestWithParam<TranslationCase> {};

TEST_P(EnglishRuntimeTranslation, TranslatesTheText) {
    EXPECT_EQ(EnglishRuntimeLocalization::translate(GetParam().korean), GetParam().english);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, EnglishRuntimeTranslation,
    testing::Values(
        TranslationCase{"PercentInTemplate", "모니터 밝기 57% 적용됨", "Monitor brightness applied: 57%"},
        TranslationCase{"SingularBeforePlural", "구분 불확실 1개 건너뜀", "1 ambiguous display skipped"},
        TranslationCase{"PluralCount", "구분 불확실 2개 건너뜀", "2 ambiguous displays skipped"},
        TranslationCase{"CountFragment", "3개 디스플레이", "3 displays"}, TranslationCase{"BareCount", "12개", "12"},
        // The message inside the text is translated, then the literal words around it; the
        // captured name stays Korean.
        TranslationCase{"MessageInsideText", "최근 변경: 프리셋 적용됨: 밤", "recent change: Preset applied: 밤"},
        TranslationCase{"QuotedName", "‘작업’ 모드로 바꿀까요?", "Switch to “작업”?"},
        TranslationCase{"PhraseBeforeItsWord", "저장된 모드", "saved mode"},
        // A list of the monitor's answered controls: each control's name whole, none left in Korean.
        TranslationCase{"AnsweredControlsList",
                        "사용 가능: 모니터 대비, 모니터 자체 RGB · 빨강, 모니터 자체 RGB · 파랑",
                        "Available: monitor contrast, monitor RGB · red, monitor RGB · blue"},
        TranslationCase{"WordAlone", "저장", "Save"},
        // A captured value is translated by the later literal rows when they know it.
        TranslationCase{"CapturedValueTranslatedLater", "프리셋 적용됨: 밝기", "Preset applied: brightness"},
        TranslationCase{"TwoCapturesAndLiteralRows",
                        "내장 디스플레이의 색상 조정 변경을 이전 Ulvo 색상값으로 되돌립니다.",
                        "Reverts Built-in Display’s color adjustment change to previous Ulvo color values."},
        TranslationCase{"NumberedDisplayName", "디스플레이 20의 해상도 변경을 이전 화면 구성으로 되돌립니다.",
                        "Reverts Display 20’s resolution change to the previous display configuration."},
        TranslationCase{"CountBeforeLabel", "3개 디스플레이의 색상 조정 변경을 직전 Ulvo 색상값으로 되돌립니다.",
                        "Reverts the recent color adjustment change on 3 displays to previous Ulvo color values."},
        // The longer message wins over the shorter one it contains.
        TranslationCase{
            "ResetWithFailures",
            "모든 Ulvo 설정을 초기화했습니다 · 생성한 색상 프로파일 파일 정리됨: 삭제 2개 · 유지 1개 · 실패 3개",
            "All Ulvo settings were reset · generated color profile files cleaned up: 2 deleted · 1 kept · 3 failed"},
        TranslationCase{"ResetWithoutFailures",
                        "모든 Ulvo 설정을 초기화했습니다 · 생성한 색상 프로파일 파일 정리됨: 삭제 2개 · 유지 1개",
                        "All Ulvo settings were reset · generated color profile files cleaned up: 2 deleted · 1 kept"},
        TranslationCase{"CleanupAlone", "생성한 색상 프로파일 파일 정리됨: 삭제 0개 · 유지 4개",
                        "Generated color profile files cleaned up: 0 deleted · 4 kept"},
        TranslationCase{"SingleDisplayAutomation", "자동화 프리셋 적용됨: 밤 (1개 디스플레이) · 확인 필요",
                        "Automation preset applied: 밤 (1 display) · Needs a check"},
        TranslationCase{"SeveralDisplaysAutomation", "자동화 프리셋 적용됨: 밤 (3개 디스플레이)",
                        "Automation preset applied: 밤 (3 displays)"},
        TranslationCase{"LazyCapturesAroundDot", "색감 동기화됨: 밤 · 낮 (2개 화면)",
                        "Color sync applied: 밤 · 낮 (2 screens)"},
        // The group texts: one and several skipped screens, and a name after the colon.
        TranslationCase{"GroupSyncSkipsOneLookAlike", "구분이 불확실한 화면 1개는 색감 동기화를 건너뜁니다: Studio",
                        "Skipped color sync for 1 screen whose identity is uncertain: Studio"},
        TranslationCase{"GroupSyncSkipsLookAlikes", "구분이 불확실한 화면 3개는 색감 동기화를 건너뜁니다: Studio",
                        "Skipped color sync for 3 screens whose identity is uncertain: Studio"},
        // A failure head with "some" and without it: the longer one is not translated by the shorter.
        TranslationCase{"SomeSyncsFailed", "일부 색감 동기화 실패: Desk", "Some color sync failed: Desk"},
        TranslationCase{"EverySyncFailed", "색감 동기화 실패: Desk, Side", "Color sync failed: Desk, Side"},
        TranslationCase{"SomeWorkModeWritesFailed", "일부 작업 모드 색상 적용 실패: Desk",
                        "Failed to apply some work-mode colors: Desk"},
        TranslationCase{"EveryWorkModeWriteFailed", "작업 모드 색상 적용 실패: Desk",
                        "Failed to apply the work-mode colors: Desk"},
        TranslationCase{"GroupSyncWithoutOthers", "이 묶음에 동기화할 다른 연결 화면이 없습니다: Studio",
                        "No other connected screen in this group to sync: Studio"},
        TranslationCase{"GroupSceneAllLookAlikes",
                        "동일하게 보이는 모니터 2개는 작업 모드 자동 적용을 건너뜁니다: Studio · 모니터 자체 설정 "
                        "변경은 자동 적용하지 않았습니다",
                        "Skipped auto-applying work modes to 2 identical-looking monitors: Studio · Monitor setting "
                        "changes were not applied automatically"},
        // Anchored rows apply to the whole text only; elsewhere the phrase is a literal.
        TranslationCase{"AnchoredWholeText", "밝기 적용 대기…", "brightness apply pending…"},
        TranslationCase{"AnchoredRowSkippedInsideText", "밝기 적용 대기… 잠시", "brightness Apply pending… 잠시"},
        TranslationCase{"EveryMatchIsReplaced", "3개 화면 · 4개 화면", "3 screens · 4 screens"},
        TranslationCase{"DecimalStep", "0.05 단위", "0.05 step"}, TranslationCase{"WholeStep", "5 단위", "5 step"},
        TranslationCase{"ErrorDetailMayBeEmpty", "생성한 색상 프로파일 검증에 실패했습니다.",
                        "Generated color profile verification failed. "},
        TranslationCase{"UncoveredKoreanStays", "알림 창", "알림 창"}, TranslationCase{"NoHangul", "HDMI 2", "HDMI 2"},
        TranslationCase{"Empty", "", ""},
        // Jamo are not syllables.
        TranslationCase{"JamoOnly", "ㅎㅎ", "ㅎㅎ"},
        // Texts composed of fixed parts where one part is missing: each part is translated alone,
        // so no Korean is left in an English sentence.
        TranslationCase{"LabPreviewWithoutRecommendation",
                        "추천 HiDPI: 추천 HiDPI 없음 · 최대 해상도: 1920×1080 · 75 Hz",
                        "Recommended HiDPI: No recommended HiDPI · Maximum resolution: 1920×1080 · 75 Hz"},
        TranslationCase{"LabPreviewWithoutMaximum", "추천 HiDPI: 1512×982 · 최대 해상도: 최대 해상도 없음",
                        "Recommended HiDPI: 1512×982 · Maximum resolution: No maximum resolution"},
        TranslationCase{"LabPreviewWithoutEither", "추천 HiDPI: 추천 HiDPI 없음 · 최대 해상도: 최대 해상도 없음",
                        "Recommended HiDPI: No recommended HiDPI · Maximum resolution: No maximum resolution"},
        TranslationCase{"DefaultHotKeyTargetIsNotBrokenIntoWords", "선택한 디스플레이", "Selected display"},
        // The kinds of change a journal entry's undo sentence names.
        TranslationCase{"PresetChangeToUndo", "Studio의 프리셋 변경을 이전 Ulvo 색상값으로 되돌립니다.",
                        "Reverts Studio’s preset change to previous Ulvo color values."},
        TranslationCase{"GroupSyncChangeToUndo",
                        "2개 디스플레이의 그룹 색감 동기화 변경을 직전 Ulvo 색상값으로 되돌립니다.",
                        "Reverts the recent group color sync change on 2 displays to previous Ulvo color values."},
        // A mode switch or arrangement goes back to the display configuration, not to colour values.
        TranslationCase{"ModeSwitchToUndo", "Studio의 해상도 변경을 이전 화면 구성으로 되돌립니다.",
                        "Reverts Studio’s resolution change to the previous display configuration."},
        TranslationCase{"ArrangementOfSeveralToUndo",
                        "2개 디스플레이의 화면 배치 변경을 이전 화면 구성으로 되돌립니다.",
                        "Reverts the arrangement change on 2 displays to the previous display configuration."},
        TranslationCase{"InvalidUTF8WithoutHangulIsKeptByteForByte", "HDMI\xff 2", "HDMI\xff 2"}),
    [](const testing::TestParamInfo<TranslationCase>& info) { return std::string(info.param.name); });

// The name of a preset or work mode in the texts the recovery journal keeps in Korean: one the
// program ships is shown by its English name; any other name is copied as it is, like every
// captured value, and stays Korean unless a later row translates it.
INSTANTIATE_TEST_SUITE_P(
    ColorRecordNames, EnglishRuntimeTranslation,
    testing::Values(
        TranslationCase{"AutomationPresetOneDisplay", "자동화 프리셋 적용됨: 야간 (1개 디스플레이)",
                        "Automation preset applied: Night (1 display)"},
        TranslationCase{"AutomationPresetSeveralDisplays", "자동화 프리셋 적용됨: 블루 오버레이 완화 (3개 디스플레이)",
                        "Automation preset applied: Blue Overlay Relief (3 displays)"},
        // "기본" is also a word the literal rows translate ("default").
        TranslationCase{"AutomationPresetSavedOnly",
                        "자동화 프리셋 저장됨: 기본 (1개 디스플레이) · 조정한 색감 적용 꺼짐: 저장만 함",
                        "Automation preset saved: Neutral (1 display) · Applying adjusted color off: saved only"},
        TranslationCase{"AutomationPresetSavedOnSeveral", "자동화 프리셋 저장됨: 밝은 방 (2개 디스플레이)",
                        "Automation preset saved: Bright Room (2 displays)"},
        TranslationCase{"AutomationWorkModeOneDisplay", "자동화 작업 모드 적용됨: 업무 (1개 디스플레이)",
                        "Automation work mode applied: Work (1 display)"},
        TranslationCase{"AutomationWorkModeWithNotes",
                        "자동화 작업 모드 적용됨: 회의 (2개 디스플레이) · 구분 불확실 1개 건너뜀",
                        "Automation work mode applied: Meeting (2 displays) · 1 ambiguous display skipped"},
        TranslationCase{"AutomationWorkModeSavedOnly", "자동화 작업 모드 저장됨: 디자인 (1개 디스플레이)",
                        "Automation work mode saved: Design (1 display)"},
        TranslationCase{"AutomationWorkModeSavedOnSeveral", "자동화 작업 모드 저장됨: 영화 (4개 디스플레이)",
                        "Automation work mode saved: Movie (4 displays)"},
        TranslationCase{"WorkModeOneDisplay", "작업 모드 적용됨: 야간 (1개 디스플레이)",
                        "Work mode applied: Night (1 display)"},
        TranslationCase{"WorkModeSeveralDisplays", "작업 모드 적용됨: 업무 (2개 디스플레이)",
                        "Work mode applied: Work (2 displays)"},
        TranslationCase{"WorkModeSavedOnly",
                        "작업 모드 저장됨: 회의 (1개 디스플레이) · 조정한 색감 적용 꺼짐: 저장만 함",
                        "Work mode saved: Meeting (1 display) · Applying adjusted color off: saved only"},
        TranslationCase{"WorkModeSavedOnSeveral", "작업 모드 저장됨: 디자인 (3개 디스플레이)",
                        "Work mode saved: Design (3 displays)"},
        // A user's own names.
        TranslationCase{"UserPreset", "자동화 프리셋 적용됨: 밤 (1개 디스플레이)",
                        "Automation preset applied: 밤 (1 display)"},
        TranslationCase{"UserPresetHoldingABuiltInName", "자동화 프리셋 적용됨: 야간 작업 (1개 디스플레이)",
                        "Automation preset applied: 야간 작업 (1 display)"},
        // Words a later row knows are translated inside a name as inside any other captured value.
        TranslationCase{"UserPresetNamedAfterAWordOfALaterRow", "자동화 프리셋 적용됨: 밝기 (1개 디스플레이)",
                        "Automation preset applied: brightness (1 display)"},
        TranslationCase{"PresetNamedAfterAWordOfALaterRow", "프리셋 적용됨: 밝기", "Preset applied: brightness"},
        TranslationCase{"UserWorkModeHoldingWordsOfLaterRows",
                        "자동화 작업 모드 적용됨: 기본 작업 모드 3개 (2개 디스플레이)",
                        "Automation work mode applied: default 3 work modes (2 displays)"},
        TranslationCase{"UserWorkModeNamedLikeABuiltInPreset", "작업 모드 적용됨: 코딩 (1개 디스플레이)",
                        "Work mode applied: 코딩 (1 display)"},
        TranslationCase{"UserNameWithReplacementSigns", "작업 모드 적용됨: 야간 $1 \\2 (1개 디스플레이)",
                        "Work mode applied: 야간 $1 \\2 (1 display)"},
        // A private-use character in the text itself: the name is still kept as typed.
        TranslationCase{"UserNameWithAPrivateUseCharacter", "자동화 프리셋 적용됨: \uE001밤 (1개 디스플레이)",
                        "Automation preset applied: \uE001밤 (1 display)"},
        // An English name, as a text composed in English mode carries it, stays.
        TranslationCase{"EnglishBuiltInName", "자동화 프리셋 적용됨: Night (1개 디스플레이)",
                        "Automation preset applied: Night (1 display)"}),
    [](const testing::TestParamInfo<TranslationCase>& info) { return std::string(info.param.name); });

// Every reason a profile can fail verification for, as the status line shows it.
INSTANTIATE_TEST_SUITE_P(
    ProfileVerificationReasons, EnglishRuntimeTranslation,
    testing::Values(
        TranslationCase{"ShorterThanHeader", "생성한 색상 프로파일 검증에 실패했습니다. 프로파일이 헤더보다 짧습니다.",
                        "Generated color profile verification failed. The profile is shorter than its header."},
        TranslationCase{
            "SizeField",
            "생성한 색상 프로파일 검증에 실패했습니다. 프로파일 크기 필드(388바이트)가 데이터 길이(392바이트)와 "
            "다릅니다.",
            "Generated color profile verification failed. The profile's size field (388 bytes) does not "
            "match the length of its data (392 bytes)."},
        TranslationCase{"Version", "생성한 색상 프로파일 검증에 실패했습니다. 지원하지 않는 프로파일 버전(3)입니다.",
                        "Generated color profile verification failed. Profile version 3 is not supported."},
        TranslationCase{"Class",
                        "생성한 색상 프로파일 검증에 실패했습니다. 디스플레이 프로파일이 아닙니다(클래스 'scnr').",
                        "Generated color profile verification failed. It is not a display profile (class 'scnr')."},
        TranslationCase{"ColorSpace",
                        "생성한 색상 프로파일 검증에 실패했습니다. RGB 프로파일이 아닙니다(색 공간 'GRAY').",
                        "Generated color profile verification failed. It is not an RGB profile (color space 'GRAY')."},
        TranslationCase{"ConnectionSpace",
                        "생성한 색상 프로파일 검증에 실패했습니다. 프로파일 연결 공간 'Lab '은 지원하지 않습니다.",
                        "Generated color profile verification failed. The profile connection space 'Lab ' is not "
                        "supported."},
        TranslationCase{"TagTable", "생성한 색상 프로파일 검증에 실패했습니다. 태그 표가 프로파일 끝을 넘습니다.",
                        "Generated color profile verification failed. The tag table runs past the end of the profile."},
        TranslationCase{"TagTwice", "생성한 색상 프로파일 검증에 실패했습니다. 태그 'gXYZ'가 두 번 있습니다.",
                        "Generated color profile verification failed. Tag 'gXYZ' is listed twice."},
        TranslationCase{
            "TagOutside",
            "생성한 색상 프로파일 검증에 실패했습니다. 태그 'bTRC'의 데이터가 프로파일 범위를 벗어납니다.",
            "Generated color profile verification failed. The data of tag 'bTRC' lies outside the profile."},
        TranslationCase{"TagBoundary",
                        "생성한 색상 프로파일 검증에 실패했습니다. 태그 'rTRC'의 위치가 4바이트 경계에 맞지 않습니다.",
                        "Generated color profile verification failed. Tag 'rTRC' does not start on a 4-byte boundary."},
        TranslationCase{"TagTooShort",
                        "생성한 색상 프로파일 검증에 실패했습니다. 태그 'desc'의 데이터가 너무 짧습니다.",
                        "Generated color profile verification failed. The data of tag 'desc' is too short."},
        TranslationCase{"TagsOverlap",
                        "생성한 색상 프로파일 검증에 실패했습니다. 태그 'gXYZ'와 'bXYZ'의 데이터가 겹칩니다.",
                        "Generated color profile verification failed. The data of tags 'gXYZ' and 'bXYZ' overlap."},
        TranslationCase{"RequiredTag", "생성한 색상 프로파일 검증에 실패했습니다. 필수 태그 'gTRC'가 없습니다.",
                        "Generated color profile verification failed. The required tag 'gTRC' is missing."},
        TranslationCase{"TagType",
                        "생성한 색상 프로파일 검증에 실패했습니다. 태그 'rXYZ'에 쓸 수 없는 형식 'curv'입니다.",
                        "Generated color profile verification failed. Tag 'rXYZ' cannot be of type 'curv'."},
        // Little CMS's reason follows in parentheses; a signature may hold an apostrophe or a space.
        TranslationCase{"TagUnreadable",
                        "생성한 색상 프로파일 검증에 실패했습니다. 태그 'desc'를 읽지 못했습니다. (Read error in tag)",
                        "Generated color profile verification failed. Could not read tag 'desc'. (Read error in tag)"},
        TranslationCase{"OddSignature", "생성한 색상 프로파일 검증에 실패했습니다. 태그 'a'b '가 두 번 있습니다.",
                        "Generated color profile verification failed. Tag 'a'b ' is listed twice."},
        // A mode switch's result: it had read "display 모드 change됨: …", translated word by word.
        TranslationCase{"DisplayModeChanged", "디스플레이 모드 변경됨: 1920×1080 · 3840×2160 px · 60 Hz",
                        "Display mode changed: 1920×1080 · 3840×2160 px · 60 Hz"},
        TranslationCase{"CannotConvert",
                        "생성한 색상 프로파일 검증에 실패했습니다. 이 프로파일로는 색을 변환할 수 없습니다.",
                        "Generated color profile verification failed. Colors cannot be converted with this profile."},
        TranslationCase{"CannotDisplayInto",
                        "생성한 색상 프로파일 검증에 실패했습니다. 이 프로파일로 화면에 색을 표시할 수 없습니다(원색 "
                        "행렬을 되돌릴 수 없음). (Couldn't link the profiles)",
                        "Generated color profile verification failed. This profile cannot show colors on a screen (its "
                        "primaries matrix cannot be inverted). (Couldn't link the profiles)"}),
    [](const testing::TestParamInfo<TranslationCase>& info) { return std::string(info.param.name); });

TEST(EnglishRuntimeTranslationRows, HaveTheirCountAndOrder) {
    const auto patterns = englishRuntimePatternRows();
    ASSERT_EQ(patterns.size(), 359u);
    // The lock and folder messages come first, then the hardware-access messages: whole messages
    // that carry a file's path. A folder that cannot be trusted comes before one that cannot be
    // made or opened, whose shorter heads would otherwise take a part of its sentence.
    EXPECT_EQ(patterns.front(), (EnglishRuntimeTranslationRow{R"(잠금 파일 (.+?)을\(를\) 사용할 수 없습니다: 그 폴더 )",
                                                              "Cannot use the lock file $1: its folder "}));
    EXPECT_EQ(patterns[35], (EnglishRuntimeTranslationRow{R"(잠금 파일 (.+?)의 폴더 (.+?)을\(를\) 만들지 못했습니다: )",
                                                          "Cannot create the folder $2 for the lock file $1: "}));
    // The settings file's own words finish the sentences the heads above begin.
    EXPECT_EQ(patterns[73], (EnglishRuntimeTranslationRow{R"(설정 모음 (.+?)을\(를\) 저장하지 못했습니다: )",
                                                          "Cannot save the settings suite $1: "}));
    EXPECT_EQ(patterns[105],
              (EnglishRuntimeTranslationRow{R"((/.+?)에 쓸 권한이 없습니다\.)", "No permission to write $1."}));
    EXPECT_EQ(patterns[124], (EnglishRuntimeTranslationRow{R"((.+)의 (.+) 변경을 이전 Ulvo 색상값으로 되돌립니다\.)",
                                                           "Reverts $1’s $2 change to previous Ulvo color values."}));
    EXPECT_EQ(patterns[190],
              (EnglishRuntimeTranslationRow{R"(모니터 밝기 (\d+)% 적용됨)", "Monitor brightness applied: $1%"}));
    EXPECT_EQ(patterns[356], (EnglishRuntimeTranslationRow{R"((\d+)개)", "$1"}));
    EXPECT_EQ(patterns.back(), (EnglishRuntimeTranslationRow{R"(값 (\d+))", "Value $1"}));

    const auto literals = englishRuntimeLiteralRows();
    ASSERT_EQ(literals.size(), 301u);
    EXPECT_EQ(literals.front(), (EnglishRuntimeTranslationRow{"Ulvo 밝기 알림", "Ulvo brightness alert"}));
    EXPECT_EQ(literals[164].match, "저장된 모드");
    EXPECT_EQ(literals[171], (EnglishRuntimeTranslationRow{"저장", "Save"}));
    EXPECT_EQ(literals.back(), (EnglishRuntimeTranslationRow{"시도", "attempts"}));
}

// A row whose pattern does not compile, or whose template names a group the pattern lacks,
// would silently translate nothing.
TEST(EnglishRuntimeTranslationRows, PatternsCompileAndTemplatesNameTheirGroups) {
    const std::regex groupReference(R"(\$(\d))");
    const std::regex namedGroupReference(R"(\$\{(\w+)\})");
    const std::regex namedGroup(R"(\(\?<\w)");
    // The desktops' rows as well as the interface's own.
    const auto rowsInOrder = englishRuntimePatternRowsInOrder();
    ASSERT_GT(rowsInOrder.size(), englishRuntimePatternRows().size());
    for (std::size_t index = 0; index < rowsInOrder.size(); ++index) {
        const auto& row = rowsInOrder[index];
        SCOPED_TRACE("pattern row " + std::to_string(index + 1));
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError{};
        const auto pattern =
            icu::UnicodeString::fromUTF8(icu::StringPiece(row.match.data(), static_cast<int32_t>(row.match.size())));
        std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(pattern, 0, parseError, status));
        ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(status));
        ASSERT_TRUE(U_SUCCESS(status));
        const std::string replacement(row.replacement);
        for (auto it = std::sregex_iterator(replacement.begin(), replacement.end(), groupReference);
             it != std::sregex_iterator(); ++it) {
            EXPECT_LE(std::stoi((*it)[1].str()), matcher->groupCount()) << replacement;
        }
        // A name group is a preset's or a work mode's, and the template shows it.
        // One rule in every row: groups are numbered, and each value is copied as it is.
        EXPECT_FALSE(std::regex_search(replacement, namedGroupReference)) << replacement;
        EXPECT_FALSE(std::regex_search(std::string(row.match), namedGroup)) << row.match;
        EXPECT_FALSE(EnglishRuntimeLocalization::containsHangulSyllable(row.replacement)) << replacement;
    }
}

// Every phrase is replaced whole before the words it contains: a phrase that contained an
// earlier one would never be found, because the earlier row has already rewritten it.
TEST(EnglishRuntimeTranslationRows, LiteralPhrasesNeverContainAnEarlierPhrase) {
    const auto literals = englishRuntimeLiteralRows();
    std::set<std::string_view> seen;
    for (std::size_t index = 0; index < literals.size(); ++index) {
        SCOPED_TRACE("literal row " + std::to_string(index + 1));
        EXPECT_TRUE(seen.insert(literals[index].match).second) << literals[index].match;
        EXPECT_TRUE(EnglishRuntimeLocalization::containsHangulSyllable(literals[index].match));
        EXPECT_FALSE(literals[index].replacement.empty());
        EXPECT_FALSE(EnglishRuntimeLocalization::containsHangulSyllable(literals[index].replacement));
        for (std::size_t earlier = 0; earlier < index; ++earlier) {
            EXPECT_EQ(literals[index].match.find(literals[earlier].match), std::string_view::npos)
                << literals[index].match << " contains row " << earlier + 1 << ", " << literals[earlier].match;
        }
    }
}

// A row is tried only on texts that hold its required text, so a required text must be in every
// match: what a group, a class, an optional or repeated character or an alternative may leave out
// is never part of it, and a pattern too unusual to read has none (it is tried on every text).
TEST(EnglishRuntimeTranslation, ARowsRequiredTextIsWhatEveryMatchHolds) {
    const struct {
        std::string_view pattern;
        std::string required;
    } cases[] = {
        {R"~((/.+?)에 쓸 권한이 없습니다\.)~", "에 쓸 권한이 없습니다."},
        {R"~(값 (\d+))~", "값 "},
        {R"~((.+) 화면 색감 복구 실패)~", " 화면 색감 복구 실패"},
        {R"~(작업 모드 저장됨: (?<workMode>.+) \((\d+)개 디스플레이\)(.*))~", "작업 모드 저장됨: "},
        {R"~(\d+개 화면)~", "개 화면"},
        {"abcd?e", "abc"},
        {"ab*cdef", "cdef"},
        {"xy+z", "x"},
        {"ab{2}cde", "cde"},
        {"(a|b)cd", "cd"},
        {"ab|cd", ""},
        {"x[가-힣]+yz", "yz"},
        {"[]가]나다", "나다"},
        {R"~(\p{Hangul}abc)~", ""},
        {R"~(\x41bcd)~", ""},
        {"(?i)abc", ""},
        {"a.b^cd$", "cd"},
        {"(abc", ""},
        {"", ""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(EnglishRuntimeLocalization::requiredText(testCase.pattern), testCase.required) << testCase.pattern;
    }
}

TEST(EnglishRuntimeTranslation, RecognisesHangulSyllablesOnly) {
    EXPECT_TRUE(EnglishRuntimeLocalization::containsHangulSyllable("가"));
    EXPECT_TRUE(EnglishRuntimeLocalization::containsHangulSyllable("HDMI 힣"));
    EXPECT_FALSE(EnglishRuntimeLocalization::containsHangulSyllable("ㄱ ㅏ \u3130 \uD7A4"));
    EXPECT_FALSE(EnglishRuntimeLocalization::containsHangulSyllable("Display 3"));
}

} // namespace
} // namespace ulvo
