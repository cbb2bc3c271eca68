#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ulvo {

// One hot key the system would not register.
struct GlobalHotKeyRegistrationFailure {
    std::string bindingID;
    // The combination as the user sees it (HotKeyCombination::displayLabel).
    std::string hotKeyLabel;
    // The platform's status code.
    std::int32_t statusCode = 0;

    // "<label> 등록 실패(<status>)", the status in decimal with its sign: "Super+Shift+L 등록 실패(-9878)".
    std::string message() const;

    bool operator==(const GlobalHotKeyRegistrationFailure&) const = default;
};

// The result of one registration pass of one family of hot keys (work modes, emergency recovery,
// brightness).
struct GlobalHotKeyRegistrationSummary {
    int requestedCount = 0;
    int registeredCount = 0;
    std::vector<GlobalHotKeyRegistrationFailure> failures;
    bool isEnabled = false;

    bool operator==(const GlobalHotKeyRegistrationSummary&) const = default;
};

} // namespace ulvo
