/*
 * Turns a colour-profile error into its Korean user text by visiting the variant, adding the
 * profile's ID or name where the case carries one.
 */
#include "Models/ColorProfileError.h"

#include <type_traits>

namespace ulvo {

std::string ColorProfileError::errorDescription() const {
    return std::visit(
        [](const auto& error) -> std::string {
            using Error = std::decay_t<decltype(error)>;
            if constexpr (std::is_same_v<Error, DisplayUUIDUnavailable>) {
                return "이 디스플레이의 시스템 색상 프로파일 식별자를 찾지 못했습니다.";
            } else if constexpr (std::is_same_v<Error, ProfileNotFound>) {
                return "색상 프로파일을 찾지 못했습니다: " + error.profileID;
            } else if constexpr (std::is_same_v<Error, ProfileURLUnavailable>) {
                return "이 색상 프로파일은 적용할 파일 위치를 제공하지 않습니다: " + error.profileName;
            } else {
                // Makes the last branch valid for WriteFailed alone, so a new alternative in Case
                // stops the build until it gets its own text.
                static_assert(std::is_same_v<Error, WriteFailed>);
                return error.message;
            }
        },
        value);
}

} // namespace ulvo
