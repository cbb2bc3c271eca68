/*
 * Turns an error's kind and optional payload into the Korean text for the user; kinds that name
 * something end with the payload, the rest ignore it.
 */
#include "Models/Automation/AutomationURLError.h"

namespace ulvo {

std::string AutomationURLError::errorDescription() const {
    const std::string text = payload.value_or(std::string());
    switch (kind) {
    // A missing scheme is a case of its own, so it is shown as "없음" (none) rather than as an empty
    // ending.
    case Kind::unsupportedScheme: return "지원하지 않는 URL 스킴입니다: " + payload.value_or("없음");
    case Kind::unknownCommand: return "알 수 없는 자동화 명령입니다: " + text;
    case Kind::duplicateQueryKey: return "중복된 URL 옵션입니다: " + text;
    case Kind::unknownQueryKey: return "알 수 없는 URL 옵션입니다: " + text;
    case Kind::unexpectedPath: return "자동화 URL 경로를 인식하지 못했습니다: " + text;
    case Kind::unknownScope: return "지원하지 않는 자동화 범위입니다: " + text;
    case Kind::missingCommand: return "자동화 명령이 필요합니다.";
    case Kind::missingPreset: return "적용할 프리셋을 지정하세요.";
    case Kind::missingScene: return "적용할 작업 모드를 지정하세요.";
    case Kind::missingTarget: return "URL 자동화는 display 또는 scope=all-visible을 명시해야 합니다.";
    case Kind::conflictingTargets: return "display와 all-visible 범위는 함께 사용할 수 없습니다.";
    case Kind::malformedURL: return "자동화 URL 형식이 올바르지 않습니다.";
    case Kind::urlTooLong: return "자동화 URL이 너무 깁니다.";
    }
    // Reached only if kind holds a value that is not an enumerator; the switch has no default,
    // which lets compilers warn about an unhandled one.
    return "자동화 URL 형식이 올바르지 않습니다.";
}

} // namespace ulvo
