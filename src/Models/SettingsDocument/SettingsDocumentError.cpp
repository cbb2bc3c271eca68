/*
 * Turns the alternative held in `value` into one Korean sentence through a generic visitor, with a
 * compile-time branch per type. The reason of an `InvalidData` is left out here; `describedWith`
 * appends it after translating this text.
 */
#include "Models/SettingsDocument/SettingsDocumentError.h"

#include <type_traits>

#include "Models/SettingsDocument/ByteCountText.h"

namespace ulvo {

std::string SettingsDocumentError::errorDescription() const {
    return std::visit(
        [](const auto& error) -> std::string {
            using Error = std::decay_t<decltype(error)>;
            if constexpr (std::is_same_v<Error, UnsupportedAppName>) {
                return "Ulvo 설정 파일이 아닙니다: " + error.name;
            } else if constexpr (std::is_same_v<Error, UnsupportedDocumentVersion>) {
                return "지원하지 않는 설정 파일 버전입니다: " + std::to_string(error.version);
            } else if constexpr (std::is_same_v<Error, FileTooLarge>) {
                return "설정 파일이 너무 큽니다. 최대 " + fileStyleByteCountText(error.maximumBytes) +
                       " 이하의 Ulvo 설정 파일만 가져올 수 있습니다.";
            } else if constexpr (std::is_same_v<Error, UnsafeColorAdjustment>) {
                return "안전 범위를 벗어난 화면 색상값이 있어 가져오기를 중단했습니다: " + error.label;
            } else {
                // The last branch takes whatever type is left, so a new alternative added to
                // `Case` stops the build here instead of being reported as an unreadable file.
                static_assert(std::is_same_v<Error, InvalidData>);
                return "설정 파일을 읽을 수 없습니다.";
            }
        },
        value);
}

} // namespace ulvo
