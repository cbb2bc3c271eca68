#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ulvo {

// One enabled binding that the platform did not register.
struct GlobalHotKeyRegistrationFailure {
    std::string bindingID;
    // The binding's combination as HotKeyCombination::displayLabel shows it.
    std::string hotKeyLabel;
    // The platform's refusal status (0 when it reported success but gave no registration).
    std::int32_t statusCode = 0;

    // "<label> 등록 실패(<status>)", the status in decimal with its sign: "⌘⇧L 등록 실패(-9878)".
    std::string message() const;

    bool operator==(const GlobalHotKeyRegistrationFailure&) const = default;
};

// The result of one registration pass, or the store's summary of one hot-key family.
struct GlobalHotKeyRegistrationSummary {
    std::int64_t requestedCount = 0;
    std::int64_t registeredCount = 0;
    // One entry per enabled binding that was not registered, in binding order.
    std::vector<GlobalHotKeyRegistrationFailure> failures;
    // True for every summary a registrar returns; false for a family the user switched off.
    bool isEnabled = false;

    bool operator==(const GlobalHotKeyRegistrationSummary&) const = default;
};

} // namespace ulvo
