/*
 * Builds the Korean text for each reason a custom input source can be refused, adding the value's
 * decimal and hexadecimal label where the reason carries a value.
 */
#include "Models/DDC/CustomDDCInputSourceValidationError.h"

#include "Foundation/Overloaded.h"
#include "Models/DDC/CustomDDCInputSource.h"

namespace ulvo {

std::string CustomDDCInputSourceValidationError::errorDescription() const {
    // std::visit needs a handler for each alternative and one common return type, so the plain
    // literals are wrapped in std::string.
    return std::visit(
        Overloaded{
            [](const BuiltInRawValue& error) {
                return "기본 입력 소스와 같은 값은 추가할 수 없습니다: " +
                       CustomDDCInputSource::rawValueLabel(error.rawValue);
            },
            [](const DuplicateRawValue& error) {
                return "이미 저장된 사용자 지정 입력 값입니다: " + CustomDDCInputSource::rawValueLabel(error.rawValue);
            },
            [](const EmptyName&) { return std::string("사용자 지정 입력 이름을 입력하세요"); },
            [](const InvalidRawValue&) { return std::string("입력 소스 값은 10진수 또는 16진수(0x)로 입력하세요"); },
            [](const RawValueOutOfRange&) { return std::string("입력 소스 값은 0부터 255 사이여야 합니다"); },
        },
        value);
}

} // namespace ulvo
