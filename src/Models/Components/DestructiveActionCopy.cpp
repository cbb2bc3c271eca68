/*
 * Keeps the wording and button style of each confirmable action in one constant table and checks
 * at compile time that the table matches the list of kinds. The title, the flag for naming the
 * target and the style all come from the row that destructiveActionCopyRow finds for a kind.
 * confirmationCopy joins that row with the name cleaned by confirmationTargetName. The
 * coordinator's request() calls the same name function, so the name it stores equals the one
 * inside the title. Nothing here runs an action or keeps state.
 */
#include "Models/Components/DestructiveActionCopy.h"

#include <string_view>

#include "Models/UnicodeText.h"

namespace ulvo {

namespace {

// One confirmable action: how requesters file it and what its dialog says. A named title is
// "‘" + the item's name + `title`, whose text begins with "’".
struct DestructiveActionCopyRow {
    DestructiveActionKind kind;
    DestructiveConfirmationStyle style;
    // Must agree with how `title` is written. True puts the opening quote and the name in front of
    // it; false uses it as the whole title and ignores the target name.
    bool titleNamesTarget;
    // These views point at string literals, which live as long as the program, so a row owns no
    // memory and the table can be constexpr.
    std::string_view title;
    std::string_view confirmButtonTitle;
    std::string_view message;
};

// A new kind needs a row here at the same position as in destructiveActionKindAllCases, besides
// its entry in the enum. Adjacent literals are joined without a separator, so a message wrapped
// over several lines keeps the space at the end of each piece; dropping it would run two words
// together.
constexpr DestructiveActionCopyRow destructiveActionCopyRows[] = {
    {DestructiveActionKind::deleteScene, DestructiveConfirmationStyle::destructive, true, "’ 작업 모드를 삭제할까요?",
     "작업 모드 삭제",
     "이 사용자 작업 모드만 목록에서 삭제합니다. 저장된 화면 색상값, 모니터 밝기, 입력, 해상도, 색상 프로파일은 "
     "변경하지 않습니다."},
    {DestructiveActionKind::deleteDisplayGroup, DestructiveConfirmationStyle::destructive, true,
     "’ 모니터 묶음을 삭제할까요?", "모니터 묶음 삭제",
     "이 사용자 묶음만 삭제합니다. 밝기 동기화 범위가 이 묶음이면 전체 디스플레이 범위로 되돌리고, 실제 모니터 "
     "밝기·입력·해상도는 변경하지 않습니다."},
    {DestructiveActionKind::deletePreset, DestructiveConfirmationStyle::destructive, true, "’ 프리셋을 삭제할까요?",
     "프리셋 삭제",
     "이 사용자 프리셋만 목록에서 삭제합니다. 현재 화면의 저장 색상값, 모니터 밝기, 입력, 해상도는 변경하지 않습니다."},
    {DestructiveActionKind::switchInputSource, DestructiveConfirmationStyle::standard, true, "’ 입력으로 전환할까요?",
     "입력 전환",
     "모니터의 DDC/CI VCP 0x60(입력 소스 선택) 명령에 저장한 사용자 지정 값을 직접 보냅니다. 화면이 사라지면 모니터의 "
     "물리 버튼이나 리모컨으로 원래 입력을 선택해 복구하세요. 이 동작은 자동화·D-Bus·URL에서 적용되지 않습니다. "
     "저장된 입력 소스 목록, 화면 색감 값, 밝기, 해상도, 색상 프로파일은 변경하지 않습니다."},
    {DestructiveActionKind::deleteSetupPreset, DestructiveConfirmationStyle::destructive, true,
     "’ 데스크 구성을 삭제할까요?", "데스크 구성 삭제",
     "이 데스크 구성만 목록에서 삭제합니다. 현재 화면의 해상도, 배치, 모니터 밝기, 입력, 색 프로파일은 변경하지 "
     "않습니다."},
    {DestructiveActionKind::deleteProfileSchedule, DestructiveConfirmationStyle::destructive, true,
     "’ 프로필 일정을 삭제할까요?", "프로필 일정 삭제",
     "이 일정만 목록에서 삭제합니다. 연결된 작업 모드와 현재 화면 설정은 변경하지 않습니다."},
    {DestructiveActionKind::replaceProtectedLayout, DestructiveConfirmationStyle::standard, false,
     "디스플레이 배치 보호 기준을 바꿀까요?", "보호 기준 바꾸기",
     "기존 보호 기준을 현재 화면 위치로 교체합니다. 실제 화면 위치와 해상도, 밝기, 입력은 변경하지 않습니다."},
    {DestructiveActionKind::restoreProtectedLayout, DestructiveConfirmationStyle::standard, false,
     "보호된 디스플레이 배치로 복원할까요?", "배치 복원",
     "화면 위치가 바뀝니다. 실패하면 이미 옮긴 화면을 원래 위치로 롤백하려고 시도하고, 일부 롤백도 실패하면 현재 "
     "상태를 알려 줍니다. 해상도, 밝기, 입력은 변경하지 않습니다."},
    {DestructiveActionKind::deleteProtectedLayout, DestructiveConfirmationStyle::destructive, false,
     "디스플레이 배치 보호 기준을 삭제할까요?", "보호 기준 삭제",
     "저장된 보호 기준만 삭제합니다. 현재 화면 위치와 해상도, 밝기, 입력은 변경하지 않습니다."},
    {DestructiveActionKind::deleteColorAdjustment, DestructiveConfirmationStyle::destructive, true,
     "’의 저장 색상값을 삭제할까요?", "저장 색상값 삭제",
     "이 화면에 저장된 Ulvo 색감 값만 삭제하고 시스템 기본 화면 색감으로 적용합니다. 해상도, 모니터 밝기, 입력, "
     "색상 프로파일은 변경하지 않습니다."},
    {DestructiveActionKind::restoreOutputColorCorrection, DestructiveConfirmationStyle::destructive, false,
     "화면 출력 색상 보정을 기본값으로 복원할까요?", "출력 색상 보정 복원",
     "Ulvo가 현재 적용한 화면 출력 색 보정만 시스템 기본값으로 되돌립니다. 저장된 색상값은 유지되며, 해상도, 모니터 "
     "밝기, 입력, ICC 색상 프로파일 선택은 변경하지 않습니다."},
    {DestructiveActionKind::restoreDefaultColorProfile, DestructiveConfirmationStyle::destructive, true,
     "’의 기본 프로파일로 복원할까요?", "기본 프로파일 복원",
     "이 디스플레이에 지정한 사용자 색상 프로파일만 지웁니다. Ulvo 화면 색감 값, 해상도, 모니터 밝기, 입력은 "
     "변경하지 않습니다."},
    {DestructiveActionKind::applyColorProfile, DestructiveConfirmationStyle::standard, true, "’ 프로파일을 적용할까요?",
     "프로파일 적용",
     "선택한 ICC 색상 프로파일을 이 디스플레이의 시스템 기본 프로파일로 저장합니다. Ulvo 화면 색감 값, 해상도, "
     "모니터 밝기, 입력은 변경하지 않습니다."},
    {DestructiveActionKind::generateAndApplyColorProfile, DestructiveConfirmationStyle::standard, false,
     "색상 프로파일을 생성해 적용할까요?", "프로파일 생성·적용",
     "현재 채도·색감 강화·색조·흑백 값으로 새 색상 프로파일을 만들고, 이 디스플레이의 시스템 기본 프로파일로 "
     "저장합니다. 저장된 Ulvo 색감 값, 해상도, 모니터 밝기, 입력은 바꾸지 않습니다."},
    {DestructiveActionKind::deleteGeneratedColorProfile, DestructiveConfirmationStyle::destructive, false,
     "생성한 색상 프로파일 파일을 삭제할까요?", "프로파일 파일 삭제",
     "Ulvo가 만든 이 색상 프로파일 파일만 디스크에서 지웁니다. 이 파일이 지금 확인할 수 없는 화면(연결되지 않은 "
     "화면이나 프로파일 정보를 읽지 못한 화면)에 지정돼 있었다면, 그 화면에서 기본 프로파일로 복원해야 할 수 있습니다. "
     "현재 적용된 프로파일 선택, 저장된 Ulvo 색감 값, 해상도, 모니터 밝기는 바꾸지 않습니다."},
    {DestructiveActionKind::deleteUnusedGeneratedColorProfiles, DestructiveConfirmationStyle::destructive, false,
     "사용하지 않는 생성 프로파일 파일을 삭제할까요?", "사용하지 않는 파일 삭제",
     "지금 연결된 화면이 만들었고 현재 사용하지 않는 Ulvo 생성 색상 프로파일 파일만 지웁니다. 사용 중인 파일, "
     "연결되지 않은 화면의 파일, 저장된 Ulvo 색감 값, 해상도, 모니터 밝기는 바꾸지 않습니다."},
    {DestructiveActionKind::changeDisplayMode, DestructiveConfirmationStyle::standard, true, "’ 모드로 바꿀까요?",
     "디스플레이 모드 변경",
     "이 디스플레이의 해상도와 주사율을 선택한 모드로 변경합니다. Ulvo 색감 값, 모니터 밝기, 입력, 색상 "
     "프로파일은 바꾸지 않습니다."},
    {DestructiveActionKind::startColorProfileExperiment, DestructiveConfirmationStyle::standard, true,
     "’에서 색상 프로파일 실험을 시작할까요?", "저채도 프로파일 적용",
     "확인하기 쉬운 저채도 색상 프로파일을 만들어 이 화면에만 적용합니다. 현재 연결이 유지되는 동안 실험 전 "
     "프로파일을 기억합니다. 앱 종료, 화면 재연결, 잠자기 뒤에는 실험 프로파일이 남고 복원 버튼을 사용할 수 없을 수 "
     "있으므로 색상 프로파일 영역에서 원래 프로파일을 다시 선택해야 합니다. Ulvo 저장 색상값, 해상도, 모니터 밝기, "
     "입력은 바꾸지 않습니다."},
    {DestructiveActionKind::restorePreExperimentColorProfile, DestructiveConfirmationStyle::standard, true,
     "’의 실험 전 프로파일로 복원할까요?", "실험 전 프로파일 복원",
     "색상 프로파일 실험을 시작하기 직전에 이 화면에서 사용하던 프로파일을 다시 적용합니다. Ulvo 저장 색상값, 해상도, "
     "모니터 밝기, 입력은 바꾸지 않습니다."},
    {DestructiveActionKind::resetAllSettings, DestructiveConfirmationStyle::destructive, false,
     "모든 Ulvo 설정을 초기화할까요?", "전체 설정 초기화",
     "저장된 색상값, 선택 디스플레이, 사용자 프리셋·작업 모드·묶음·데스크 구성, 프로필 일정, 보호된 배치, SDR/HDR "
     "프로파일 연결, 자동 적용, 모니터 밝기 동기화, 내장 화면 기준 자동 밝기, 조정한 색감 적용과 DDC 실패 시 "
     "소프트웨어 디밍, 전역 작업 모드·밝기·비상 복구 단축키, 밝기·볼륨 미디어 키 상태를 초기화하고, 지금 연결된 화면이 "
     "사용하지 않는 Ulvo 생성 색상 프로파일 파일을 삭제합니다. 해상도, 모니터 밝기, 현재 적용된 색상 프로파일 "
     "선택은 변경하지 않습니다."},
};

// The table takes its size from its rows, so a forgotten or extra row stops the build. Equal sizes
// also keep the index in the check below inside the table.
static_assert(std::size(destructiveActionCopyRows) == destructiveActionKindAllCases.size());

// Compares row and case position by position. As the case list has no duplicates, a match at each
// index also rules out two rows for one kind, of which the lookup would only ever find the first.
constexpr bool destructiveActionRowsFollowTheCases() {
    for (std::size_t index = 0; index < destructiveActionKindAllCases.size(); ++index) {
        if (destructiveActionCopyRows[index].kind != destructiveActionKindAllCases[index]) return false;
    }
    return true;
}
static_assert(destructiveActionRowsFollowTheCases(), "one row per kind, in the order of the cases");

// Searches by kind instead of using the enum's number as an index, so an unexpected value cannot
// read outside the table. The returned reference stays valid because the table is static.
const DestructiveActionCopyRow& destructiveActionCopyRow(DestructiveActionKind kind) {
    for (const auto& row : destructiveActionCopyRows) {
        if (row.kind == kind) return row;
    }
    // Only a value cast from outside the cases gets here; it reads as the first kind.
    return destructiveActionCopyRows[0];
}

// Stands in for a missing name so that a title never shows an empty pair of quotes.
constexpr std::string_view unnamedDestructiveTarget = "선택한 항목";

} // namespace

// Returns strings of its own, copied out of the row, so the caller may keep or change them freely.
DestructiveConfirmationCopy confirmationCopy(DestructiveActionKind kind, const std::optional<std::string>& targetName) {
    const auto& row = destructiveActionCopyRow(kind);
    DestructiveConfirmationCopy copy;
    if (row.titleNamesTarget) {
        // For deletePreset and the name " Night " this gives "‘Night’ 프리셋을 삭제할까요?": the opening
        // quote and the trimmed name come from here, the closing quote from the row's text.
        copy.title = "‘" + confirmationTargetName(targetName) + std::string(row.title);
    } else {
        copy.title = std::string(row.title);
    }
    copy.confirmButtonTitle = std::string(row.confirmButtonTitle);
    copy.message = std::string(row.message);
    return copy;
}

std::string confirmationTargetName(const std::optional<std::string>& targetName) {
    // Trimming comes before the empty check, so a name made only of spaces or line breaks also
    // gets the placeholder, just like a missing one.
    std::string name = targetName ? unicode::trimmingWhitespaceAndNewlines(*targetName) : std::string();
    if (name.empty()) name = std::string(unnamedDestructiveTarget);
    return name;
}

// request() asks this before it stores a target name, so a request whose title names nothing keeps
// that field empty even when the caller passed a name.
bool confirmationTitleNamesTarget(DestructiveActionKind kind) {
    return destructiveActionCopyRow(kind).titleNamesTarget;
}

// Only reads the table. request() takes its style as a separate argument and does not look it up,
// so a caller that wants the table's style has to pass this result on.
DestructiveConfirmationStyle confirmationStyle(DestructiveActionKind kind) {
    return destructiveActionCopyRow(kind).style;
}

} // namespace ulvo
