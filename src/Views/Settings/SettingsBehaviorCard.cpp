/*
 * Builds a card of three switch rows and one action. Two rows read their position from the store's
 * state through a getter and send changes to the settings operations through a setter; the first
 * is tied to a preference instead. The binding watches the two values behind those getters and has
 * render() as its callback, which updates the matching rows.
 */
#include "Views/Settings/SettingsBehaviorCard.h"

#include <QVBoxLayout>
#include <utility>

#include "Models/Settings/SettingsLaunchAtLoginRow.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreSettingsOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ViewContext.h"
#include "Views/Settings/SettingsActionCard.h"
#include "Views/Settings/SettingsSectionCard.h"
#include "Views/Settings/SettingsToggleRow.h"

namespace ulvo {

SettingsBehaviorCard::SettingsBehaviorCard(ViewContext& context, std::function<std::string()> resetOnboarding,
                                           QWidget* parent)
    : QWidget(parent), context_(context), resetOnboarding_(std::move(resetOnboarding)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    card_ = new SettingsSectionCard(context_, "기본 동작", Glyph::behavior, SettingsInk::accent, this);
    outer->addWidget(card_);
    auto* content = card_->contentLayout();
    const DisplayStoreState& state = context_.state();
    // The row callbacks below capture this reference and the state's, and use them after the
    // constructor returns, so both must refer to objects that outlive the rows.
    DisplayStoreSettingsOperations& store = context_.facets().settings;

    autoApply_ =
        new SettingsToggleRow(context_, settingsSwitchRow<&Preferences::autoApplyEnabled>, "저장 색상값 자동 적용",
                              "앱을 시작할 때 저장된 화면 색감만 다시 적용합니다.", card_);
    content->addWidget(autoApply_);
    // The switch position is derived from the launch status, not from a saved preference, by the
    // same SettingsLaunchAtLoginRow::make() that render() uses for the pill, so the two agree for
    // a given status.
    launchAtLogin_ = new SettingsToggleRow(
        context_, "로그인 시 자동 실행", "로그인하면 Ulvo가 트레이에 자동으로 나타납니다.",
        [&state] { return SettingsLaunchAtLoginRow::make(state.launchAtLoginStatus.value()).switchOn; },
        [&store](bool on) { store.setLaunchAtLoginEnabled(on); }, card_);
    content->addWidget(launchAtLogin_);
    colorCorrection_ = new SettingsToggleRow(
        context_, "조정한 색감 적용",
        "끄면 원래 색으로 보고 저장값은 유지합니다. DDC 실패 시 소프트웨어 디밍도 다시 켤 때까지 일시 중지됩니다.",
        [&state] { return state.softwareColorCorrectionEnabled.value(); },
        [&store](bool on) { store.setSoftwareColorCorrectionEnabled(on); }, card_);
    content->addWidget(colorCorrection_);
    onboarding_ = new SettingsActionCard(
        context_, "시작 안내 다시 보기",
        "다음에 Ulvo 메인 창을 열 때 시작 안내를 표시합니다. 다른 설정은 바꾸지 않습니다.", ChipProminence::neutral,
        [this] {
            // An empty function makes the click do nothing. Otherwise it runs first, and the text
            // it returns becomes the status message.
            if (resetOnboarding_) context_.facets().displays.assignStatusMessage(resetOnboarding_());
        },
        card_);
    content->addWidget(onboarding_);

    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    binding_->watch(state.launchAtLoginStatus);
    binding_->watch(state.softwareColorCorrectionEnabled);
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

SettingsBehaviorCard::~SettingsBehaviorCard() = default;

void SettingsBehaviorCard::render() {
    const auto launch = SettingsLaunchAtLoginRow::make(context_.state().launchAtLoginStatus.value());
    launchAtLogin_->setStatus(launch.statusKorean, launch.ink);
    // This row has no status to set here; its getter reads the watched value, so it only has to
    // render again.
    colorCorrection_->render();
}

} // namespace ulvo
