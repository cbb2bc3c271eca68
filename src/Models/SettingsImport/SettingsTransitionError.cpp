/*
 * Maps the kind of an error to its Korean sentence; the two import-target texts end with the
 * display label, and the others are fixed.
 */
#include "Models/SettingsImport/SettingsTransitionError.h"

namespace ulvo {

std::string SettingsTransitionError::errorDescription() const {
    // There is no default label, so a compiler with switch warnings enabled can point out a newly
    // added kind that has no text.
    switch (kind) {
    case Kind::duplicateImportTarget: return "같은 디스플레이가 두 번 선택되었습니다: " + displayLabel;
    case Kind::ambiguousImportTarget:
        return "구분이 불확실한 디스플레이에는 자동으로 연결할 수 없습니다: " + displayLabel;
    case Kind::builtInPresetImmutable: return "기본 프리셋은 수정할 수 없습니다.";
    case Kind::emptyPresetName: return "프리셋 이름을 입력하세요";
    case Kind::customPresetNotFound: return "커스텀 프리셋을 찾지 못했습니다";
    case Kind::builtInSceneImmutable: return "기본 작업 모드는 수정할 수 없습니다.";
    case Kind::emptySceneName: return "작업 모드 이름을 입력하세요";
    case Kind::customSceneNotFound: return "사용자 작업 모드를 찾지 못했습니다";
    case Kind::emptySetupPresetName: return "해상도 프리셋 이름을 입력하세요";
    case Kind::setupPresetNotFound: return "해상도 프리셋을 찾지 못했습니다";
    }
    return {};
}

} // namespace ulvo
