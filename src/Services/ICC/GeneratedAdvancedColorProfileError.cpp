/*
 * Gives each kind of profile failure its user-facing Korean sentence and compares two failures;
 * the verification message counts only for the kind that carries it.
 */
#include "Services/ICC/GeneratedAdvancedColorProfileError.h"

namespace ulvo {

std::string GeneratedAdvancedColorProfileError::errorDescription() const {
    switch (kind) {
    case Case::profileVerificationFailed: return "생성한 색상 프로파일 검증에 실패했습니다. " + verificationMessage;
    case Case::neutralAdjustment: return "채도·색감 강화·색조·흑백이 기본값이라 만들 프로파일이 없습니다.";
    case Case::profileCreationFailed: return "생성한 색상 프로파일을 시스템이 읽지 못했습니다.";
    case Case::profileDataCopyFailed: return "색상 프로파일 파일을 만들지 못했습니다.";
    case Case::profileFileNotFound: return "삭제할 생성 색상 프로파일 파일을 찾지 못했습니다.";
    case Case::unsupportedProfileFileName: return "Ulvo가 만든 색상 프로파일 파일이 아니어서 삭제하지 않았습니다.";
    case Case::profileFileRemovalFailed: return "생성한 색상 프로파일 파일을 삭제하지 못했습니다.";
    }
    // Reached only when kind holds a value outside the enumerators; all seven have a return above.
    return {};
}

bool GeneratedAdvancedColorProfileError::operator==(const GeneratedAdvancedColorProfileError& other) const {
    if (kind != other.kind) {
        return false;
    }
    // A message left on another kind is ignored.
    return kind != Case::profileVerificationFailed || verificationMessage == other.verificationMessage;
}

} // namespace ulvo
