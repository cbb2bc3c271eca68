/*
 * Guards emergency recovery behind a two-step confirmation and supplies its texts. A request moves
 * the phase from idle to arming, a delayed task on the main queue moves it to ready, and
 * takeRunPermission then grants one run and returns to idle. The change callback fires when the
 * phase changes, so the owner can redraw. The text functions hold no state and take readiness as
 * an argument.
 */
#include "Models/Panel/MenuPanelEmergencyRecovery.h"

#include <utility>

namespace ulvo {

MenuPanelEmergencyRecoveryConfirmation::MenuPanelEmergencyRecoveryConfirmation(MainQueue& mainQueue,
                                                                               std::function<void()> onChange)
    : mainQueue_(mainQueue), onChange_(std::move(onChange)) {}

// The delayed task captures `this`, so it is cancelled before the members go away.
MenuPanelEmergencyRecoveryConfirmation::~MenuPanelEmergencyRecoveryConfirmation() {
    armingTask_.cancel();
}

MenuPanelEmergencyRecoveryConfirmation::Phase MenuPanelEmergencyRecoveryConfirmation::phase() const {
    if (!confirming_) return Phase::idle;
    return ready_ ? Phase::ready : Phase::arming;
}

void MenuPanelEmergencyRecoveryConfirmation::requestConfirmation() {
    setConfirming(true);
}

void MenuPanelEmergencyRecoveryConfirmation::clear() {
    setConfirming(false);
}

// Grants a run once per confirmation: clear() drops ready_ before true is returned, so a second
// call gets false. The change callback has therefore already run, with the phase idle, when the
// caller sees the permission.
bool MenuPanelEmergencyRecoveryConfirmation::takeRunPermission() {
    if (!ready_) return false;
    clear();
    return true;
}

void MenuPanelEmergencyRecoveryConfirmation::setConfirming(bool confirming) {
    // Taken before the flags change, so that clearing an idle confirmation notifies nobody.
    const Phase before = phase();
    const bool changed = confirming_ != confirming;
    confirming_ = confirming;
    ready_ = false;
    // Must come after confirming_ is set, because restartArming reads it to decide whether to
    // start a new delay or only cancel the old one.
    if (changed) restartArming();
    if (phase() != before) notify();
}

void MenuPanelEmergencyRecoveryConfirmation::restartArming() {
    armingTask_.cancel();
    armingTask_ = {};
    if (!confirming_) return;
    armingTask_ = mainQueue_.postAfter(armingDelaySeconds, [this] {
        // The task has fired, so its handle is dropped first; the flags are then checked again, so
        // ready_ becomes true only while a confirmation is open.
        armingTask_ = {};
        if (!confirming_ || ready_) return;
        ready_ = true;
        notify();
    });
}

void MenuPanelEmergencyRecoveryConfirmation::notify() {
    if (onChange_) onChange_();
}

namespace MenuPanelEmergencyRecoveryText {

std::string idleAccessibilityValue(const std::string& hotKeyLabel, Language language) {
    // An empty label means there is no shortcut to announce, so the sentence about it is left out
    // instead of being read with a gap.
    if (hotKeyLabel.empty()) return std::string(choosing(language, "확인이 필요합니다.", "Confirmation required."));
    if (language == Language::english) return "Shortcut " + hotKeyLabel + ". Confirmation required.";
    return "단축키 " + hotKeyLabel + ". 확인이 필요합니다.";
}

std::string startHelp(const std::string& hotKeyLabel, Language language) {
    if (language == Language::english) {
        const std::string help = "Restore every connected screen to safe brightness and default colors.";
        return hotKeyLabel.empty() ? help : help + " Shortcut: " + hotKeyLabel;
    }
    const std::string help = "모든 연결된 화면을 안전한 밝기와 기본 화면 색감으로 되돌립니다.";
    return hotKeyLabel.empty() ? help : help + " 단축키: " + hotKeyLabel;
}

std::string confirmationAccessibilityValue(bool ready, Language language) {
    if (ready) {
        return std::string(choosing(
            language,
            "준비됨. 복구 실행은 모든 화면을 안전한 밝기와 기본 색감으로 되돌리고 자동 적용, 자동 밝기, 소프트웨어 "
            "디밍 대체, 프로필 일정, SDR/HDR 자동 전환을 끄기로 합니다. 취소할 수도 있습니다.",
            "Ready. Run recovery restores all screens to safe brightness and default colors and turns off automatic "
            "apply, adaptive brightness, software-dimming fallback, profile schedules, and automatic SDR/HDR "
            "switching. You can also cancel."));
    }
    return std::string(choosing(language,
                                "확인 준비 중입니다. 잠시 후 복구 실행을 사용할 수 있으며 지금 취소할 수 있습니다.",
                                "Preparing confirmation. Wait briefly, then Run recovery becomes available. Cancel is "
                                "available now."));
}

std::string runHelp(Language language) {
    return std::string(choosing(language, "지금 비상 복구를 실행합니다.", "Run emergency recovery now."));
}

std::string confirmationTitle(Language language) {
    return std::string(choosing(language, "비상 복구", "Emergency recovery"));
}

// The ready text names the same five automatic features as confirmationAccessibilityValue, so a
// change to that list belongs in both places.
std::string_view confirmationCopyKorean(bool ready) {
    if (ready) {
        return "모든 화면을 안전 밝기와 기본 색감으로 되돌리고, 자동 적용·자동 밝기·소프트웨어 디밍 대체·프로필 "
               "일정·SDR/HDR 자동 전환을 끄기로 합니다.";
    }
    return "잠시 후 같은 자리의 ‘복구 실행’을 눌러 확인하세요.";
}

} // namespace MenuPanelEmergencyRecoveryText
} // namespace ulvo
