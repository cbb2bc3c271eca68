#include "Models/ChangePlans/QuillaneChangePlanSideEffectPolicy.h"

namespace ulvo {

std::string rawValue(QuillaneChangePlanSideEffectPolicy value) {
    switch (value) {
    case QuillaneChangePlanSideEffectPolicy::previewOnly:
        return "previewOnly";
    case QuillaneChangePlanSideEffectPolicy::requiresConfirmation:
        return "requiresConfirmation";
    case QuillaneChangePlanSideEffectPolicy::executesImmediately:
        return "executesImmediately";
    }
    return "previewOnly";
}

template <>
std::optional<QuillaneChangePlanSideEffectPolicy> fromRawValue<QuillaneChangePlanSideEffectPolicy>(std::string_view rawValue) {
    for (const auto value : quillaneChangePlanSideEffectPolicyAllCases) {
        if (ulvo::rawValue(value) == rawValue) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace ulvo
