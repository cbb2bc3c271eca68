#pragma once

#include <string>
#include <vector>

#include "Models/Language.h"
#include "Models/RecoveryJournal/RecoveryJournalStatus.h"

namespace ulvo {

// The Korean status texts of presets, scenes (work modes) and group colour sync: a head, then
// notes that each begin with " · ". The store shows them in the interface language.
namespace SceneStatusText {

// Appended when software colour is switched off: the value was stored, the screen shows neutral.
inline constexpr const char* savedOnlyNote = " · 조정한 색감 적용 꺼짐: 저장만 함";
// Appended when a scene records monitor settings, which are never performed.
inline constexpr const char* hardwareNote = " · 모니터 자체 설정 변경은 자동 적용하지 않았습니다";
// The journal's detail for a colour change that could not be saved and so changed nothing.
inline constexpr const char* unsavedChangeJournalDetail =
    "설정을 저장할 수 없어 어떤 화면의 색도 바꾸지 않았습니다. 잠금을 가진 프로그램이 끝난 뒤 다시 시도하세요.";

// The journal's detail for a colour change that no screen took, so that nothing was saved.
inline constexpr const char* unshownChangeJournalDetail =
    "화면이 색상표를 받지 않아 저장된 색상값을 바꾸지 않았습니다. 화면은 이전 색 그대로입니다.";

// A display whose colour tables could not be written: its label, and the write's error as a
// Korean source text.
struct UnshownDisplay {
    std::string label;
    std::string reason;
};

// The status text of a colour change whose tables these displays did not take, so that their
// saved values were left as they were: "화면에 색을 적용하지 못해 저장하지 않았습니다: " and
// "<label>: <reason>" per display, joined by "; ", in `language` (the head and each reason
// translated; labels as they are).
std::string unshownColorChange(const std::vector<UnshownDisplay>& displays, Language language);

std::string presetResult(const std::string& presetName, bool correctionEnabled);

struct SceneOutcome {
    std::string sceneName;
    int appliedCount = 0;
    // Labels of the displays whose screen write failed, in apply order.
    std::vector<std::string> failedLabels;
    int skippedAmbiguousCount = 0;
    bool hasHardwareActions = false;
    bool correctionEnabled = true;
};

// "작업 모드 적용됨: <name> (<n>개 디스플레이)", or the failure head naming the failed displays
// ("일부 ... 실패" when some screen was written, "... 실패" when none was),
// followed by the hardware, look-alike and saved-only notes that apply, in that order.
std::string sceneResult(const SceneOutcome& outcome);

// The text when a scene reached no display because every candidate was a look-alike; `suffix` is
// inserted before the hardware note (empty, or ": " and a group name).
std::string skippedAmbiguousScene(int count, const std::string& suffix, bool hasHardwareActions);

struct GroupColorMatchOutcome {
    std::string groupName;
    // The selection's name key, e.g. "밝기·대비".
    std::string selectionName;
    int syncedCount = 0;
    std::vector<std::string> failedLabels;
    int skippedAmbiguousCount = 0;
    bool correctionEnabled = true;
};

// "색감 동기화됨: <group> · <selection> (<n>개 화면)", or the failure head (as for scenes: "일부"
// only when some screen was written), followed by the
// look-alike and saved-only notes that apply.
std::string groupColorMatchResult(const GroupColorMatchOutcome& outcome);

// How a change that reached at least one screen is journaled: `partial` when a screen failed or a
// look-alike was left out, `applied` otherwise.
RecoveryJournalStatus reachedScreensJournalStatus(bool anyFailed, int skippedAmbiguousCount);

} // namespace SceneStatusText

} // namespace ulvo
