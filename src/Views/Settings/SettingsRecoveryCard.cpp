/*
 * Builds a danger-inked section card with a warning line and one destructive action, whose press
 * goes through the confirmation coordinator before the store is touched. The constructor wires the
 * widgets once; render() then restyles and retranslates the warning alone. The press, the
 * confirmed reset and the status line all work on the store facets taken from the context.
 */
#include "Views/Settings/SettingsRecoveryCard.h"

#include <QVBoxLayout>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/Settings/SettingsResetOutcome.h"
#include "Models/Components/DestructiveActionCopy.h"
#include "Services/DisplayStore/DisplayStoreConfigurationOperations.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Services/DisplayStore/DisplayStoreStateSource.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/TextLayout.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/SettingsActionCard.h"
#include "Views/Settings/SettingsLabelStyle.h"
#include "Views/Settings/SettingsSectionCard.h"

namespace ulvo {

SettingsRecoveryCard::SettingsRecoveryCard(ViewContext& context, DestructiveConfirmationCoordinator& confirmation,
                                           QWidget* parent)
    : QWidget(parent), context_(context), confirmation_(confirmation) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    card_ = new SettingsSectionCard(context_, "안전 복구", Glyph::recovery, SettingsInk::danger, this);
    outer->addWidget(card_);
    warning_ = new WrappingLabel(card_);
    applyMultilineText(*warning_, Qt::AlignLeft);
    card_->contentLayout()->addWidget(warning_);
    reset_ = new SettingsActionCard(
        context_, "전체 초기화", "모든 디스플레이의 저장값과 앱 설정을 지웁니다.", ChipProminence::destructive,
        [this] {
            const DisplayStoreFacets& store = context_.facets();
            // The confirmed closure holds the facets by reference and not the card, so the facets
            // must still exist when it runs, while the card need not.
            confirmation_.request(DestructiveActionKind::resetAllSettings, std::nullopt,
                                  DestructiveConfirmationStyle::destructive, [&store] {
                                      // The reset runs first because the replacement is chosen
                                      // from the status message it leaves behind. Without a
                                      // replacement, that message stays as it is.
                                      store.configuration.resetAllSettings();
                                      const auto& state = store.stateSource.state();
                                      if (auto replacement = SettingsResetOutcome::statusReplacement(
                                              state.statusMessage.value(), state.language.value())) {
                                          store.displays.assignStatusMessage(std::move(*replacement));
                                      }
                                  });
        },
        card_);
    card_->contentLayout()->addWidget(reset_);
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    // The warning has no text until its first render, which needs the label created above.
    binding_->renderNow();
}

// Defined here because the header only forward-declares StoreBinding, and unique_ptr needs the
// complete type to delete it.
SettingsRecoveryCard::~SettingsRecoveryCard() = default;

void SettingsRecoveryCard::render() {
    warning_->setText(context_.text("아래 작업은 저장된 색상값이나 앱 설정을 지우며 되돌릴 수 없습니다."));
    styleSettingsLabel(*warning_, context_.font(FontStyle::caption), context_.secondaryLabelColor());
}

} // namespace ulvo
