/*
 * Checks the support summary built for a display: its title, messages, capability rows, wizard
 * steps and technical details. Fixture displays go through Builder::summary, and the results are
 * compared partly with literal texts and partly with the builder's own helper functions. The
 * translation tests then set the English summary against the Korean one, text by text, so the
 * Korean summary serves as the source. Equality and the ordering of control codes are covered
 * last.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/Support/DisplaySupportSummaryBuilder.h"
#include "Models/Support/MonitorCapability.h"
#include "Models/Support/SupportFixtures.h"

namespace ulvo {
namespace {

using Builder = DisplaySupportSummaryBuilder;
using Status = SupportStatus;
using namespace test::support;

// Reduces the rows to one column so that a single comparison checks their number, order and IDs
// together, and a failure prints both lists in full.
std::vector<std::string> rowIDs(const DisplaySupportSummary& summary) {
    std::vector<std::string> ids;
    for (const auto& row : summary.capabilities) {
        ids.push_back(row.id);
    }
    return ids;
}

std::vector<Status> rowStatuses(const DisplaySupportSummary& summary) {
    std::vector<Status> statuses;
    for (const auto& row : summary.capabilities) {
        statuses.push_back(row.status);
    }
    return statuses;
}

TEST(SupportSummary, AssembledForTheFixtureDisplays) {
    struct Case {
        const char* name;
        DisplaySupportSummaryInput input;
        std::string title;
        std::string subtitle;
        Status overallStatus;
        // One status for each row, in the order of the row IDs checked in the loop: software
        // colour, native brightness, direct monitor control, colour profile, identity.
        std::vector<Status> rows;
        bool hasReliableSerial;
    };
    // The cases show which rows decide the overall status. Unavailable monitor control makes the
    // silent monitor limited, but an unavailable colour profile in the last case, or unavailable
    // monitor control on the built-in panel, leaves the display available.
    const std::vector<Case> cases{
        {"built-in panel",
         builtInPanel(),
         "내장 디스플레이",
         "내장 디스플레이",
         Status::available,
         {Status::available, Status::available, Status::unavailable, Status::available, Status::informational},
         false},
        {"answering monitor",
         answeringMonitor(),
         "Studio Panel",
         "외장 디스플레이",
         Status::available,
         {Status::available, Status::informational, Status::available, Status::available, Status::informational},
         true},
        {"silent monitor: unavailable monitor control makes the display limited",
         silentMonitor(),
         "디스플레이 3",
         "외장 디스플레이",
         Status::limited,
         {Status::available, Status::informational, Status::unavailable, Status::available, Status::informational},
         false},
        {"unchecked monitor",
         uncheckedMonitor(),
         "Office Screen",
         "외장 디스플레이",
         Status::needsCheck,
         {Status::available, Status::informational, Status::needsCheck, Status::informational, Status::informational},
         true},
        {"profile unreadable",
         monitorWithoutProfile(),
         "Studio Panel",
         "외장 디스플레이",
         Status::available,
         {Status::available, Status::informational, Status::available, Status::unavailable, Status::informational},
         true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto& input = testCase.input;
        const auto summary = Builder::summary(input);
        EXPECT_EQ(summary.displayID, input.display.id);
        EXPECT_EQ(summary.title, testCase.title);
        EXPECT_EQ(summary.subtitle, testCase.subtitle);
        EXPECT_EQ(summary.overallStatus, testCase.overallStatus);
        // Index 2 is the "monitor-direct-control" row, as the ID check below confirms. The overall
        // message depends on it, so a change in the row order has to be followed here. A missing
        // row makes at() throw.
        const auto monitorRow = summary.capabilities.at(2);
        // Built from the expected status and not from the one in the summary, so a message that
        // belongs to another status fails even when the status itself is right.
        EXPECT_EQ(summary.overallMessage, Builder::overallMessage(testCase.overallStatus, input.display, monitorRow));
        EXPECT_EQ(rowIDs(summary),
                  (std::vector<std::string>{"software-color", "native-brightness", "monitor-direct-control",
                                            "color-profile", "display-identity"}));
        EXPECT_EQ(rowStatuses(summary), testCase.rows);
        EXPECT_EQ(summary.wizardSteps.size(), 4u);
        EXPECT_EQ(summary.technicalDetails,
                  Builder::technicalDetails(input.display, input.ddcBadge, input.ddcSnapshot, input.capabilityEntry,
                                            input.colorProfileState, input.ddcReliability, Language::korean));
        EXPECT_EQ(summary.hasReliableSerial, testCase.hasReliableSerial);
        EXPECT_EQ(summary.ddcReliability, input.ddcReliability);
        EXPECT_EQ(summary.capabilityLine,
                  MonitorCapabilityReport::summaryLine(input.ddcSnapshot, input.display.isBuiltin, Language::korean));
    }
}

// The table test above compares the message with the builder's own function and would accept any
// wording. This one fixes the literal texts for a monitor that does not answer.
TEST(SupportSummary, SilentMonitorGetsTheMessageForAnUnanswerableConnection) {
    const auto summary = Builder::summary(silentMonitor());
    EXPECT_EQ(summary.overallMessage,
              "이 연결에서는 모니터 밝기·대비 같은 모니터 자체 값을 바꿀 수 없어, 화면 색감만 조절합니다.");
    EXPECT_EQ(summary.capabilityLine, "기능 미확인 · 화면 색과 프리셋은 계속 쓸 수 있습니다");
}

TEST(SupportSummary, TitlePrefersANonEmptyAliasOverTheLocalizedName) {
    // One input is changed and reused for all cases. Both alias and language are set again in
    // every round, so no case depends on the one before it.
    auto input = silentMonitor();
    struct Case {
        std::optional<std::string> alias;
        Language language;
        std::string title;
    };
    const std::vector<Case> cases{
        {"왼쪽 모니터", Language::korean, "왼쪽 모니터"},  {"왼쪽 모니터", Language::english, "왼쪽 모니터"},
        {std::string(), Language::korean, "디스플레이 3"}, {std::nullopt, Language::korean, "디스플레이 3"},
        {std::nullopt, Language::english, "Display 3"},
    };
    // An alias is shown as the user wrote it, whatever the language. An empty alias counts as
    // none, so the title falls back to the localized name, "디스플레이 3" or "Display 3".
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.alias.value_or("(none)") + " " + rawValue(testCase.language));
        input.identityDescriptor->alias = testCase.alias;
        input.language = testCase.language;
        EXPECT_EQ(Builder::summary(input).title, testCase.title);
    }
    // Without any descriptor there is no alias to read, and the title must fall back in the same
    // way as with an absent one.
    input.identityDescriptor.reset();
    input.language = Language::korean;
    EXPECT_EQ(Builder::summary(input).title, "디스플레이 3");
}

// Korean is the source language, so localizing to it must give back an equal summary. The English
// test below relies on this when it takes its Korean side from localized().
TEST(SupportSummary, KoreanLocalizationChangesNothing) {
    for (const auto& input : {builtInPanel(), answeringMonitor(), silentMonitor(), uncheckedMonitor()}) {
        const auto summary = Builder::summary(input);
        EXPECT_EQ(summary.localized(Language::korean), summary);
    }
}

// Every user-facing text of the English summary is the localization call's answer for the Korean
// one; identities, statuses, kinds, flags, the title and the capability line are untouched.
void expectTranslated(const SupportAction& korean, const SupportAction& english) {
    EXPECT_EQ(english.kind, korean.kind);
    EXPECT_EQ(english.isEnabled, korean.isEnabled);
    EXPECT_EQ(english.title, localizedString(Language::english, korean.title));
    // Whether a text is present must match before it is read, since an empty optional must not be
    // dereferenced. A failed ASSERT leaves only this helper, and the calling test goes on with its
    // next action.
    ASSERT_EQ(english.detail.has_value(), korean.detail.has_value());
    if (korean.detail) {
        EXPECT_EQ(*english.detail, localizedString(Language::english, *korean.detail));
    }
    ASSERT_EQ(english.disabledReason.has_value(), korean.disabledReason.has_value());
    if (korean.disabledReason) {
        EXPECT_EQ(*english.disabledReason, localizedString(Language::english, *korean.disabledReason));
    }
}

TEST(SupportSummary, EnglishTranslatesEveryTextButTheTitleAndCapabilityLine) {
    for (const auto& fixture : {builtInPanel(), answeringMonitor(), silentMonitor(), uncheckedMonitor()}) {
        SCOPED_TRACE(fixture.display.name);
        const auto korean = Builder::summary(fixture).localized(Language::korean);
        // The loop variable is const, so the English input is a copy that differs from the fixture
        // in its language alone. Whatever differs between the two summaries comes from that.
        auto input = fixture;
        input.language = Language::english;
        const auto english = Builder::summary(input);

        // The title is not run through the translation. In English it is the display's own name,
        // while the Korean title may be a localized one.
        EXPECT_EQ(english.title, fixture.display.name);
        // The capability line is made anew from the snapshot in English. It is compared with a
        // fresh call for that reason, not with a translation of the Korean line.
        EXPECT_EQ(english.capabilityLine, MonitorCapabilityReport::summaryLine(
                                              fixture.ddcSnapshot, fixture.display.isBuiltin, Language::english));
        EXPECT_EQ(english.subtitle, localizedString(Language::english, korean.subtitle));
        EXPECT_EQ(english.overallMessage, localizedString(Language::english, korean.overallMessage));
        EXPECT_EQ(english.overallStatus, korean.overallStatus);
        EXPECT_EQ(english.hasReliableSerial, korean.hasReliableSerial);
        EXPECT_EQ(english.ddcReliability, korean.ddcReliability);

        // The sizes must agree before the rows are paired by index. Otherwise the loop could read
        // past the end of the shorter list.
        ASSERT_EQ(english.capabilities.size(), korean.capabilities.size());
        for (std::size_t index = 0; index < korean.capabilities.size(); ++index) {
            const auto& from = korean.capabilities[index];
            const auto& to = english.capabilities[index];
            // Adds the row ID to the display name already traced, so a failure inside the nested
            // checks tells which text of which display is wrong.
            SCOPED_TRACE(from.id);
            EXPECT_EQ(to.id, from.id);
            EXPECT_EQ(to.status, from.status);
            EXPECT_EQ(to.title, localizedString(Language::english, from.title));
            EXPECT_EQ(to.detail, localizedString(Language::english, from.detail));
            ASSERT_EQ(to.technicalDetail.has_value(), from.technicalDetail.has_value());
            if (from.technicalDetail) {
                EXPECT_EQ(*to.technicalDetail, localizedString(Language::english, *from.technicalDetail));
            }
            ASSERT_EQ(to.actions.size(), from.actions.size());
            for (std::size_t action = 0; action < from.actions.size(); ++action) {
                expectTranslated(from.actions[action], to.actions[action]);
            }
        }
        ASSERT_EQ(english.wizardSteps.size(), korean.wizardSteps.size());
        for (std::size_t index = 0; index < korean.wizardSteps.size(); ++index) {
            const auto& from = korean.wizardSteps[index];
            const auto& to = english.wizardSteps[index];
            SCOPED_TRACE(from.id);
            EXPECT_EQ(to.id, from.id);
            EXPECT_EQ(to.status, from.status);
            EXPECT_EQ(to.title, localizedString(Language::english, from.title));
            EXPECT_EQ(to.detail, localizedString(Language::english, from.detail));
            ASSERT_EQ(to.action.has_value(), from.action.has_value());
            if (from.action) {
                expectTranslated(*from.action, *to.action);
            }
        }
        // The technical details have a separate English builder, so they are compared as a whole
        // with its output and not line by line with the Korean ones.
        EXPECT_EQ(english.technicalDetails,
                  Builder::englishTechnicalDetails(fixture.display, fixture.ddcBadge, fixture.ddcSnapshot,
                                                   fixture.capabilityEntry, fixture.colorProfileState,
                                                   fixture.ddcReliability, Language::english));
    }
}

TEST(SupportSummary, TranslationTouchesNoIdentifierOrFlagAndLeavesAbsentTextsAbsent) {
    // Filled in by hand so that localized() is tested apart from the builder, with optional texts
    // left out and a disabled action that no fixture has to provide.
    DisplaySupportSummary summary;
    summary.displayID = 9;
    // This text has a translation, as it also serves as a subtitle. Finding it unchanged
    // afterwards shows that the title is skipped on purpose and not for want of an English text.
    summary.title = "내장 디스플레이";
    summary.subtitle = "외장 디스플레이";
    summary.capabilityLine = "직접 제어 가능 · 모니터 밝기";
    summary.capabilities = {
        {"software-color",
         "앱 색감 조정",
         "설명",
         Status::available,
         std::nullopt,
         {{SupportActionKind::readOnlyChecklist, "먼저 여기서 시작", std::nullopt, false, std::nullopt}}}};
    summary.technicalDetails = {"읽음"};
    const auto english = summary.localized(Language::english);
    EXPECT_EQ(english.title, "내장 디스플레이");
    EXPECT_EQ(english.capabilityLine, "직접 제어 가능 · 모니터 밝기");
    EXPECT_EQ(english.subtitle, localizedString(Language::english, "외장 디스플레이"));
    EXPECT_EQ(english.technicalDetails, std::vector<std::string>{"Read"});
    const auto& action = english.capabilities.front().actions.front();
    // An absent text must stay absent. Turning it into an empty string would make a view that
    // tests for presence show an empty line.
    EXPECT_FALSE(action.detail.has_value());
    EXPECT_FALSE(action.disabledReason.has_value());
    EXPECT_FALSE(action.isEnabled);
    EXPECT_FALSE(english.capabilities.front().technicalDetail.has_value());
}

TEST(SupportSummary, EqualityIsOrderSensitive) {
    const auto summary = Builder::summary(silentMonitor());
    auto reordered = summary;
    // The swap below needs two entries. It also relies on the first two lines being different,
    // since swapping equal lines would leave the summaries equal.
    ASSERT_GE(reordered.technicalDetails.size(), 2u);
    std::swap(reordered.technicalDetails[0], reordered.technicalDetails[1]);
    EXPECT_NE(reordered, summary);
    auto withoutReliability = summary;
    // The fixture carries a reliability record, so removing it has to break equality. This shows
    // that the optional part takes part in the comparison.
    withoutReliability.ddcReliability.reset();
    EXPECT_NE(withoutReliability, summary);
}

TEST(SupportSummary, ControlCodesListedByAscendingCodeWithUnknownCodesDropped) {
    // Given out of order, the codes come back sorted by number: 0x10 for brightness, 0x60 for the
    // input source, 0x62 for the volume.
    EXPECT_EQ(supportControlCodesInOrder({0x62, 0x10, 0x60}),
              (std::vector<DDCVCPCode>{DDCVCPCode::brightness, DDCVCPCode::inputSource, DDCVCPCode::audioVolume}));
    // 0x05 and 0x00 are no codes known here and disappear without an error. The other three are
    // listed as 0x12, 0x8D, 0xDF.
    EXPECT_EQ(supportControlCodesInOrder({0xDF, 0x05, 0x8D, 0x00, 0x12}),
              (std::vector<DDCVCPCode>{DDCVCPCode::contrast, DDCVCPCode::audioMute, DDCVCPCode::vcpVersion}));
    EXPECT_TRUE(supportControlCodesInOrder({}).empty());
}

} // namespace
} // namespace ulvo
