#pragma once

#include <functional>
#include <string>

#include "Foundation/MainQueue.h"
#include "Models/Language.h"

namespace ulvo {

// The panel's two-step confirmation of the emergency recovery: a first press only asks, and the
// button that runs the recovery appears 0.7 s later, so a double click or a stray press never
// resets every display. Three phases: idle, arming (asked, waiting) and ready.
//
// The arming wait is a main-queue task that is cancelled and started again whenever "confirming"
// changes, so a wait begun for an earlier request can never make a later one ready, and every
// recovery needs two presses at least 0.7 s apart. Main thread only; `mainQueue` must outlive it.
// Destroying it cancels the wait.
class MenuPanelEmergencyRecoveryConfirmation {
public:
    enum class Phase { idle, arming, ready };

    static constexpr double armingDelaySeconds = 0.7;

    // `onChange` runs after every change of the phase (the view redraws there).
    explicit MenuPanelEmergencyRecoveryConfirmation(MainQueue& mainQueue, std::function<void()> onChange = {});
    ~MenuPanelEmergencyRecoveryConfirmation();
    MenuPanelEmergencyRecoveryConfirmation(const MenuPanelEmergencyRecoveryConfirmation&) = delete;
    MenuPanelEmergencyRecoveryConfirmation& operator=(const MenuPanelEmergencyRecoveryConfirmation&) = delete;

    Phase phase() const;
    bool isConfirming() const { return confirming_; }
    bool isReady() const { return ready_; }

    // The idle row's start button: asks for confirmation and starts the arming wait.
    void requestConfirmation();
    // Cancel, Escape, the panel closing or losing focus, a footer action: back to idle. No wait
    // that is under way can make it ready afterwards.
    void clear();
    // The run button: true only when ready, and then the interaction is back to idle and the
    // caller runs the recovery; false (and nothing changes) before the arming wait has passed.
    bool takeRunPermission();

private:
    void setConfirming(bool confirming);
    void restartArming();
    void notify();

    MainQueue& mainQueue_;
    std::function<void()> onChange_;
    bool confirming_ = false;
    bool ready_ = false;
    ScheduledTask armingTask_;
};

// Texts of the emergency recovery row chosen by the language directly (English for english,
// Korean otherwise); `hotKeyLabel` is shown verbatim, and an empty one (a desktop that keeps its
// keys from programs, where the shortcut cannot work) leaves the shortcut out.
namespace MenuPanelEmergencyRecoveryText {

// The idle row's accessibility value: "단축키 Super+Shift+L. 확인이 필요합니다." /
// "Shortcut Super+Shift+L. Confirmation required."
std::string idleAccessibilityValue(const std::string& hotKeyLabel, Language language);
// The start button's hover help, ending in the shortcut.
std::string startHelp(const std::string& hotKeyLabel, Language language);
// The confirmation row's accessibility value for the arming or the ready phase.
std::string confirmationAccessibilityValue(bool ready, Language language);
// The run button's hover help.
std::string runHelp(Language language);
// The confirmation's title: "비상 복구" / "Emergency recovery" (a heading, not the lower-case name
// used inside sentences).
std::string confirmationTitle(Language language);
// The confirmation copy's second line as a Korean source text (localized by the view).
std::string_view confirmationCopyKorean(bool ready);

} // namespace MenuPanelEmergencyRecoveryText
} // namespace ulvo
