#include "Models/SettingsImport/QuillaneSettingsImportMode.h"

namespace ulvo {

std::string rawValue(QuillaneSettingsImportMode mode) {
    switch (mode) {
    case QuillaneSettingsImportMode::fullWithDisplayMapping:
        return "fullWithDisplayMapping";
    case QuillaneSettingsImportMode::globalOnly:
        return "globalOnly";
    }
    return "fullWithDisplayMapping";
}

template <>
std::optional<QuillaneSettingsImportMode> fromRawValue<QuillaneSettingsImportMode>(std::string_view rawValue) {
    for (const auto mode : quillaneSettingsImportModeAllCases) {
        if (ulvo::rawValue(mode) == rawValue) {
            return mode;
        }
    }
    return std::nullopt;
}

} // namespace ulvo
