#pragma once

#include <QWidget>
#include <memory>

namespace ulvo {

class DestructiveConfirmationCoordinator;
class DisclosureGroup;
class StatusPill;
class ViewContext;
class SettingsAutomationRecipePanel;
class SettingsProfileScheduleEditor;
class SettingsSectionCard;
class SettingsToggleRow;
class StoreBinding;

// The "자동화" card: the switch that lets outside requests (automation URLs, the command line's
// safe commands) apply saved colour presets and work modes; the ready-made automation examples;
// and the profile schedules behind a title that counts those that will run, with a pill that
// counts those that cannot. Main thread only; `context` and `confirmation` outlive it.
class SettingsAutomationCard final : public QWidget {
public:
    SettingsAutomationCard(ViewContext& context, DestructiveConfirmationCoordinator& confirmation,
                           QWidget* parent = nullptr);
    ~SettingsAutomationCard() override;

    SettingsToggleRow& automationRow() const { return *automation_; }
    DisclosureGroup& recipeGroup() const { return *recipes_; }
    DisclosureGroup& scheduleGroup() const { return *schedules_; }
    StatusPill& problemPill() const { return *problemPill_; }
    SettingsProfileScheduleEditor& scheduleEditor() const { return *editor_; }

private:
    void render();

    ViewContext& context_;
    SettingsSectionCard* card_;
    SettingsToggleRow* automation_;
    SettingsAutomationRecipePanel* recipePanel_;
    DisclosureGroup* recipes_;
    SettingsProfileScheduleEditor* editor_;
    DisclosureGroup* schedules_;
    StatusPill* problemPill_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
