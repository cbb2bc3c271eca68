/*
 * Builds ready-made support buttons with Korean texts, which SupportAction::localized can
 * translate later; the disabled one carries the reason shown beside it.
 */
#include "Models/Support/SupportActions.h"

namespace ulvo::support_actions {

SupportAction startWithSoftwareColor() {
    return {SupportActionKind::readOnlyChecklist, "먼저 여기서 시작", "이 디스플레이의 화면 색감 조정으로 이동합니다.",
            true, std::nullopt};
}

SupportAction reportPreviewInSettings() {
    return {SupportActionKind::openSettingsDiagnostics, "설정 > 지원에서 리포트 미리보기",
            "공유하기 전에 내용을 확인하는 리포트는 설정 창에서 만들 수 있습니다.", false,
            "이 화면은 안내만 표시합니다. 파일 생성은 설정 창에서 명시적으로 실행하세요."};
}

} // namespace ulvo::support_actions
