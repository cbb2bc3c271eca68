/*
 * Checks the Korean texts and the button style that belong to each destructive action kind, and
 * their English translations. confirmationCopy turns a kind and an optional target name into a
 * title, a confirm button title and a message, confirmationStyle maps the kind to a style, and
 * localizedString translates the finished Korean text. Two tests walk
 * destructiveActionKindAllCases, so a kind added to that list is covered without touching them.
 */
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Models/Language.h"
#include "Models/Components/DestructiveActionCopy.h"

namespace ulvo {
namespace {

using ActionKind = DestructiveActionKind;
using ActionStyle = DestructiveConfirmationStyle;

// The target is trimmed before it goes into the title, so "  야간 작업 \n" shows as ‘야간 작업’. A name of
// spaces alone counts as no name, and both that and nullopt give the placeholder ‘선택한 항목’.
TEST(DestructiveActionCopyTest, TitlesNameTheTrimmedTargetOrTheSelectedItem) {
    struct Case {
        ActionKind kind;
        std::optional<std::string> target;
        const char* title;
        const char* confirm;
    };
    const Case cases[] = {
        {ActionKind::deleteScene, "  야간 작업 \n", "‘야간 작업’ 작업 모드를 삭제할까요?", "작업 모드 삭제"},
        {ActionKind::deletePreset, std::string("   "), "‘선택한 항목’ 프리셋을 삭제할까요?", "프리셋 삭제"},
        {ActionKind::switchInputSource, std::nullopt, "‘선택한 항목’ 입력으로 전환할까요?", "입력 전환"},
        {ActionKind::deleteColorAdjustment, "LG UltraFine", "‘LG UltraFine’의 저장 색상값을 삭제할까요?",
         "저장 색상값 삭제"},
        {ActionKind::startColorProfileExperiment, "Studio", "‘Studio’에서 색상 프로파일 실험을 시작할까요?",
         "저채도 프로파일 적용"},
        // Kinds whose title names nothing ignore the name.
        {ActionKind::resetAllSettings, "Studio", "모든 Ulvo 설정을 초기화할까요?", "전체 설정 초기화"},
        {ActionKind::deleteProtectedLayout, std::nullopt, "디스플레이 배치 보호 기준을 삭제할까요?", "보호 기준 삭제"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.title);
        const auto copy = confirmationCopy(testCase.kind, testCase.target);
        EXPECT_EQ(copy.title, testCase.title);
        EXPECT_EQ(copy.confirmButtonTitle, testCase.confirm);
        // Messages are long, so the table only requires that there is one; a single message is
        // compared in full after the loop.
        EXPECT_FALSE(copy.message.empty());
    }
    EXPECT_EQ(confirmationCopy(ActionKind::deleteScene, std::nullopt).message,
              "이 사용자 작업 모드만 목록에서 삭제합니다. 저장된 화면 색상값, 모니터 밝기, 입력, 해상도, 색상 "
              "프로파일은 변경하지 않습니다.");
}

TEST(DestructiveActionCopyTest, OnlyDeletionsResetsAndCorrectionRestoresAreDestructive) {
    // These are the exceptions. A kind that isn't listed is expected to be destructive, so a new
    // harmless kind fails the test until it is added here.
    const ActionKind standardKinds[] = {
        ActionKind::switchInputSource,
        ActionKind::replaceProtectedLayout,
        ActionKind::restoreProtectedLayout,
        ActionKind::applyColorProfile,
        ActionKind::generateAndApplyColorProfile,
        ActionKind::changeDisplayMode,
        ActionKind::startColorProfileExperiment,
        ActionKind::restorePreExperimentColorProfile,
    };
    for (const auto kind : destructiveActionKindAllCases) {
        const bool standard =
            std::find(std::begin(standardKinds), std::end(standardKinds), kind) != std::end(standardKinds);
        EXPECT_EQ(confirmationStyle(kind), standard ? ActionStyle::standard : ActionStyle::destructive)
            << confirmationCopy(kind, std::nullopt).confirmButtonTitle;
    }
}

// Every dialog a user can meet reads in English without a Korean word left over, and the
// titles keep the item's name.
TEST(DestructiveActionCopyTest, EveryKindReadsInEnglish) {
    for (const auto kind : destructiveActionKindAllCases) {
        // The name is in Latin letters on purpose: any Hangul in the translation must then come
        // from the copy itself and not from the name.
        const auto copy = confirmationCopy(kind, std::string("Studio Display"));
        for (const auto& text : {copy.title, copy.confirmButtonTitle, copy.message}) {
            const auto english = localizedString(Language::english, text);
            EXPECT_FALSE(EnglishRuntimeLocalization::containsHangulSyllable(english)) << text << " -> " << english;
        }
        // Some titles, such as the one for resetting all settings, name no target. They are
        // skipped here, since there is no name to keep.
        if (copy.title.find("Studio Display") != std::string::npos) {
            EXPECT_NE(localizedString(Language::english, copy.title).find("Studio Display"), std::string::npos)
                << copy.title;
        }
    }
    // The finished title is matched with the name already in it, and the Korean quotes ‘ ’ become
    // “ ” in English.
    EXPECT_EQ(localizedString(Language::english, confirmationCopy(ActionKind::deleteScene, "Night").title),
              "Delete work mode “Night”?");
}

} // namespace
} // namespace ulvo
