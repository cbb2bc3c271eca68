/*
 * Builds the status texts shown after a colour change by joining a head and the notes that apply.
 * The head depends on whether a display failed and, if so, on whether another one succeeded. Each
 * note brings its own separator, so it can simply be appended. Only the text for unshown changes
 * is translated here; the other functions return Korean text.
 */
#include "Models/Scenes/SceneStatusText.h"
#include "Foundation/TextJoining.h"

namespace ulvo::SceneStatusText {

namespace {

// Returns an empty text for a count below 1, so callers append the result without a check. A count
// of 2 gives " · 구분 불확실 2개 건너뜀".
std::string lookAlikeSkippedNote(int count) {
    return count >= 1 ? " · 구분 불확실 " + std::to_string(count) + "개 건너뜀" : std::string();
}

} // namespace

std::string unshownColorChange(const std::vector<UnshownDisplay>& displays, Language language) {
    std::vector<std::string> parts;
    for (const auto& display : displays) {
        // Without a reason the label stands alone, with no colon left hanging. Display A with
        // reason R and display B without one become "A: R; B".
        parts.push_back(display.reason.empty() ? display.label
                                               : display.label + ": " + localizedString(language, display.reason));
    }
    return localizedString(language, "화면에 색을 적용하지 못해 저장하지 않았습니다") + ": " + joinedTexts(parts, "; ");
}

std::string presetResult(const std::string& presetName, bool correctionEnabled) {
    if (correctionEnabled) {
        return "프리셋 적용됨: " + presetName;
    }
    return "프리셋 저장됨: " + presetName + savedOnlyNote;
}

std::string sceneResult(const SceneOutcome& outcome) {
    std::string text;
    if (!outcome.failedLabels.empty()) {
        // A single failure drops the scene name and the count from the text. With 2 displays
        // applied and A and B failed, it begins "일부 작업 모드 색상 적용 실패: A, B".
        text =
            std::string(outcome.appliedCount > 0 ? "일부 작업 모드 색상 적용 실패: " : "작업 모드 색상 적용 실패: ") +
            joinedTexts(outcome.failedLabels, ", ");
    } else {
        text = std::string(outcome.correctionEnabled ? "작업 모드 적용됨" : "작업 모드 저장됨") + ": " +
               outcome.sceneName + " (" + std::to_string(outcome.appliedCount) + "개 디스플레이)";
    }
    if (outcome.hasHardwareActions) {
        text += hardwareNote;
    }
    text += lookAlikeSkippedNote(outcome.skippedAmbiguousCount);
    // Depends only on the switch, so this note can also follow a failure head.
    if (!outcome.correctionEnabled) {
        text += savedOnlyNote;
    }
    return text;
}

std::string skippedAmbiguousScene(int count, const std::string& suffix, bool hasHardwareActions) {
    std::string text =
        "동일하게 보이는 모니터 " + std::to_string(count) + "개는 작업 모드 자동 적용을 건너뜁니다" + suffix;
    if (hasHardwareActions) {
        text += hardwareNote;
    }
    return text;
}

std::string groupColorMatchResult(const GroupColorMatchOutcome& outcome) {
    std::string text;
    if (!outcome.failedLabels.empty()) {
        text = std::string(outcome.syncedCount > 0 ? "일부 색감 동기화 실패: " : "색감 동기화 실패: ") +
               joinedTexts(outcome.failedLabels, ", ");
    } else {
        text = std::string(outcome.correctionEnabled ? "색감 동기화됨" : "색감 동기화 저장됨") + ": " +
               outcome.groupName + " · " + outcome.selectionName + " (" + std::to_string(outcome.syncedCount) +
               "개 화면)";
    }
    text += lookAlikeSkippedNote(outcome.skippedAmbiguousCount);
    if (!outcome.correctionEnabled) {
        text += savedOnlyNote;
    }
    return text;
}

RecoveryJournalStatus reachedScreensJournalStatus(bool anyFailed, int skippedAmbiguousCount) {
    // Looks only at whether something failed, not at how much. A change that reached no screen
    // would come out as partial too, so the caller must deal with that case first.
    return anyFailed || skippedAmbiguousCount >= 1 ? RecoveryJournalStatus::partial : RecoveryJournalStatus::applied;
}

} // namespace ulvo::SceneStatusText
