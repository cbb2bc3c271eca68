/*
 * Builds a settings card in two stages. The constructor creates a switch row, a collapsible group
 * of recipes and a collapsible group around the schedule editor, leaving the group titles and the
 * problem pill empty. render() then fills those from the current schedules, custom scenes,
 * language and theme. The binding has render() as its callback for the watched state, and one
 * direct renderNow() gives the first result.
 */
#include "Views/Settings/SettingsAutomationCard.h"

#include <QVBoxLayout>

#include "Models/Schedules/ProfileScheduleProblemFormatter.h"
#include "Models/Settings/ProfileScheduleEditor.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/StatusPill.h"
#include "Views/Components/ViewContext.h"
#include "Views/Settings/SettingsAutomationRecipePanel.h"
#include "Views/Settings/SettingsLabelStyle.h"
#include "Views/Settings/SettingsProfileScheduleEditor.h"
#include "Views/Settings/SettingsSectionCard.h"
#include "Views/Settings/SettingsToggleRow.h"

namespace ulvo {

SettingsAutomationCard::SettingsAutomationCard(ViewContext& context, DestructiveConfirmationCoordinator& confirmation,
                                               QWidget* parent)
    : QWidget(parent), context_(context) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    card_ = new SettingsSectionCard(context_, "자동화", Glyph::automation, SettingsInk::accent, this);
    outer->addWidget(card_);
    auto* content = card_->contentLayout();
    content->setSpacing(8);
    const DisplayStoreState& state = context_.state();

    automation_ = new SettingsToggleRow(
        context_, settingsSwitchRow<&Preferences::urlPresetAutomationEnabled>, "D-Bus·URL 자동화",
        "저장된 색감 프리셋·작업 모드만 적용합니다. 밝기·입력·해상도는 바꾸지 않습니다. 끄면 외부 링크의 적용 요청을 "
        "차단합니다.",
        card_);
    content->addWidget(automation_);

    // The panel gets no parent here; adding it to the holder's layout reparents it. The holder
    // exists to put 6 pixels above the panel inside the group.
    recipePanel_ = new SettingsAutomationRecipePanel(context_);
    auto* recipeHolder = new QWidget();
    auto* recipeColumn = new QVBoxLayout(recipeHolder);
    recipeColumn->setContentsMargins(0, 6, 0, 0);
    recipeColumn->addWidget(recipePanel_);
    recipes_ = new DisclosureGroup(context_, QString(), recipeHolder, false, card_);
    recipes_->setTitleStyle(FontStyle::caption);
    content->addWidget(recipes_);

    editor_ = new SettingsProfileScheduleEditor(context_, confirmation);
    schedules_ = new DisclosureGroup(context_, QString(), editor_, false, card_);
    schedules_->setTitleStyle(FontStyle::caption);
    // The pill ends the group's title row; a narrow card shortens the title, never covers it.
    problemPill_ = new StatusPill(QString(), QColor());
    schedules_->setTitleAccessory(problemPill_);
    content->addWidget(schedules_);

    // Comes last because render() dereferences both groups and the pill, so they must exist before
    // renderNow(). The two watched values are the ones the schedule counts are computed from.
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    binding_->watch(state.profileSchedules);
    binding_->watch(state.customScenes);
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

// Defaulted here, where StoreBinding is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
SettingsAutomationCard::~SettingsAutomationCard() = default;

void SettingsAutomationCard::render() {
    const auto language = context_.language();
    const auto& state = context_.state();
    recipes_->setTitle(context_.text("D-Bus·URL 자동화 예시"));
    const auto counts = ProfileScheduleEditor::counts(state.profileSchedules.value(), state.customScenes.value());
    schedules_->setTitle(QString::fromStdString(ProfileScheduleEditor::disclosureTitle(counts.active, language)));
    // With 0 problems the pill is hidden, although its text and colours are still set below; with
    // 2 it appears in the title row.
    problemPill_->setVisible(counts.problems > 0);
    const QColor warning = context_.color(ThemeToken::warning);
    problemPill_->setText(QString::fromStdString(ProfileScheduleProblemFormatter::label(counts.problems, language)));
    problemPill_->setTint(warning);
    styleSettingsLabel(*problemPill_, context_.font(FontStyle::caption2, FontWeight::semibold), warning);
    const QFont groupFont = context_.font(FontStyle::caption, FontWeight::semibold);
    recipes_->setFont(groupFont);
    schedules_->setFont(groupFont);
}

} // namespace ulvo
