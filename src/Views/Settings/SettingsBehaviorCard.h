#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

namespace ulvo {

class ViewContext;
class SettingsActionCard;
class SettingsSectionCard;
class SettingsToggleRow;
class StoreBinding;

// The "기본 동작" card: re-applying saved colours at start, launching at login (the switch shows
// the login item's own state, with a pill that says how it stands), applying adjusted colour, and
// an action that makes the main window show its getting-started guide again. Main thread only;
// `context` outlives it.
class SettingsBehaviorCard final : public QWidget {
public:
    // `resetOnboarding` brings the guide back and returns the Korean status text to show.
    SettingsBehaviorCard(ViewContext& context, std::function<std::string()> resetOnboarding, QWidget* parent = nullptr);
    ~SettingsBehaviorCard() override;

    SettingsToggleRow& autoApplyRow() const { return *autoApply_; }
    SettingsToggleRow& launchAtLoginRow() const { return *launchAtLogin_; }
    SettingsToggleRow& colorCorrectionRow() const { return *colorCorrection_; }
    SettingsActionCard& onboardingAction() const { return *onboarding_; }

private:
    void render();

    ViewContext& context_;
    std::function<std::string()> resetOnboarding_;
    SettingsSectionCard* card_;
    SettingsToggleRow* autoApply_;
    SettingsToggleRow* launchAtLogin_;
    SettingsToggleRow* colorCorrection_;
    SettingsActionCard* onboarding_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
