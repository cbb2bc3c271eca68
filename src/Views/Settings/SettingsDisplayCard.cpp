#include "Views/Settings/SettingsDisplayCard.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/Layout/DisplayLayoutRestoreResult.h"
#include "Models/Settings/SettingsDisplayCardRows.h"
#include "Models/Components/DestructiveActionCopy.h"
#include "Models/RecoveryJournal/RecentChangeRecoveryPrompt.h"
#include "Services/DisplayStore/DisplayStoreDeskOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/DrawnFocusOrder.h"
#include "Views/Components/TextLayout.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/SettingCopy.h"
#include "Views/Settings/SettingsLabelStyle.h"
#include "Views/Settings/SettingsSectionCard.h"
#include "Views/Settings/SettingsToggleRow.h"

namespace ulvo {

namespace {
// How far a layout button's label stays from each side of its bezel.
constexpr double settingsLayoutButtonLabelInset = 12;
} // namespace

SettingsDisplayCard::SettingsDisplayCard(ViewContext& context, DestructiveConfirmationCoordinator& confirmation,
                                         QWidget* parent)
    : QWidget(parent), context_(context), confirmation_(confirmation) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    card_ = new SettingsSectionCard(context_, "모니터 동작", Glyph::hardwareDirect, SettingsInk::accent, this);
    outer->addWidget(card_);
    auto* content = card_->contentLayout();
    const DisplayStoreState& state = context_.state();

    sync_ = new SettingsToggleRow(
        context_, settingsSwitchRow<&Preferences::brightnessSyncEnabled>, "모니터 밝기 동기화",
        "Ulvo에서 밝기를 조절할 때 확인된 다른 화면도 맞춥니다. 앱 시작·가져오기 때는 실행하지 않습니다.", card_);
    content->addWidget(sync_);
    adaptive_ = new SettingsToggleRow(
        context_, settingsSwitchRow<&Preferences::adaptiveBrightnessEnabled>, "내장 화면 기준 자동 밝기",
        "내장 화면 밝기가 바뀌면 확인된 외장 화면을 맞춥니다. 작은 변화와 빠른 반복은 건너뜁니다.", card_);
    content->addWidget(adaptive_);
    // Its explanation, status and whether it can be switched follow adjusted colour (render()).
    fallback_ = new SettingsToggleRow(context_, settingsSwitchRow<&Preferences::softwareDimmingFallbackEnabled>,
                                      "DDC 실패 시 소프트웨어 디밍", "", card_);
    content->addWidget(fallback_);

    auto* block = new QVBoxLayout();
    block->setSpacing(8);
    heading_ = new WrappingLabel(card_);
    applyMultilineText(*heading_, Qt::AlignLeft);
    description_ = new WrappingLabel(card_);
    applyMultilineText(*description_, Qt::AlignLeft);
    block->addWidget(heading_);
    block->addWidget(description_);
    // One under the other, each at its own width: side by side, the three longer titles a
    // protected layout brings had widened the card past the window's edge and cut the last one.
    auto* buttons = new QVBoxLayout();
    buttons->setSpacing(6);
    save_ = new QPushButton(card_);
    restore_ = new QPushButton(card_);
    delete_ = new QPushButton(card_);
    for (QPushButton* button : {save_, restore_, delete_}) buttons->addWidget(button, 0, Qt::AlignLeft);
    block->addLayout(buttons);
    drift_ = new WrappingLabel(card_);
    applyMultilineText(*drift_, Qt::AlignLeft);
    block->addWidget(drift_);
    content->addLayout(block);

    connect(save_, &QPushButton::clicked, this, [this] { saveLayout(); });
    connect(restore_, &QPushButton::clicked, this, [this] {
        DisplayStoreDeskOperations& target = context_.facets().desk;
        QPointer<SettingsDisplayCard> self(this);
        confirmation_.request(DestructiveActionKind::restoreProtectedLayout, std::nullopt,
                              DestructiveConfirmationStyle::standard, [&target, self] {
                                  (void)target.restoreProtectedDisplayLayout();
                                  if (!self) return;
                                  // The offer to undo it names this card's button as its origin.
                                  const auto& prompt = self->context_.state().recentChangeRecoveryPrompt.value();
                                  self->restorePromptID_ =
                                      prompt && prompt->undoesDisplayConfiguration ? std::optional(prompt->id)
                                                                                    : std::nullopt;
                                  self->restoreTakesFocusBack_ = false;
                              });
    });
    connect(delete_, &QPushButton::clicked, this, [this] {
        DisplayStoreDeskOperations& target = context_.facets().desk;
        confirmation_.request(DestructiveActionKind::deleteProtectedLayout, std::nullopt,
                              DestructiveConfirmationStyle::destructive,
                              [&target] { target.clearProtectedDisplayLayout(); });
    });

    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    binding_->watch(state.softwareDimmingFallbackEnabled);
    binding_->watch(state.softwareColorCorrectionEnabled);
    binding_->watch(state.protectedDisplayLayout);
    binding_->watch(state.displays);
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

SettingsDisplayCard::~SettingsDisplayCard() = default;

QWidget* SettingsDisplayCard::controlOfChange(const RecentChangeRecoveryPrompt& prompt, bool undoing) {
    if (!restorePromptID_ || *restorePromptID_ != prompt.id) return nullptr;
    const auto takes = [](QWidget* control) { return control->isVisible() && control->isEnabled(); };
    if (takes(restore_)) return restore_;
    // Restored, nothing has moved and Restore Layout is disabled: the button above it holds the
    // keyboard until the undo has moved the displays back and Restore Layout can take it.
    restoreTakesFocusBack_ = undoing;
    return takes(save_) ? save_ : nullptr;
}

void SettingsDisplayCard::returnFocusToRestore() {
    if (!restoreTakesFocusBack_ || !restore_->isVisible() || !restore_->isEnabled()) return;
    restoreTakesFocusBack_ = false;
    // After the render: a render keeps the focus where it found it.
    QTimer::singleShot(0, this, [this] {
        // Only from where the answer left it: a user who moved on keeps the focus where they put it.
        // The window's own focus: a desktop that moves the displays back may take the keyboard from
        // the window meanwhile, and the window gives it back to Restore Layout when it is active again.
        if (window()->focusWidget() != save_ || !restore_->isVisible() || !restore_->isEnabled()) return;
        restore_->setFocus(Qt::OtherFocusReason);
        scrollFocusedControlIntoView(*restore_);
    });
}

void SettingsDisplayCard::saveLayout() {
    DisplayStoreDeskOperations& store = context_.facets().desk;
    if (!context_.state().protectedDisplayLayout.value()) {
        store.saveProtectedDisplayLayout();
        return;
    }
    confirmation_.request(DestructiveActionKind::replaceProtectedLayout, std::nullopt,
                          DestructiveConfirmationStyle::standard, [&store] { store.saveProtectedDisplayLayout(); });
}

void SettingsDisplayCard::render() {
    const auto& state = context_.state();
    const auto fallback = SettingsDimmingFallbackRow::make(state.softwareColorCorrectionEnabled.value(),
                                                           state.softwareDimmingFallbackEnabled.value());
    fallback_->copy().setTexts("DDC 실패 시 소프트웨어 디밍", fallback.detailKorean);
    fallback_->setStatus(fallback.statusKorean, fallback.ink);
    fallback_->setEnabled(fallback.enabled);

    const bool saved = state.protectedDisplayLayout.value().has_value();
    const auto drift = saved ? context_.facets().desk.protectedDisplayLayoutDrift().size() : 0;
    const auto layout =
        SettingsProtectedLayoutBlock::make(saved, static_cast<std::int64_t>(drift), context_.language());
    heading_->setText(context_.text("디스플레이 배치 보호"));
    styleSettingsLabel(*heading_, context_.font(FontStyle::caption, FontWeight::semibold),
                       context_.primaryLabelColor());
    description_->setText(context_.text(layout.descriptionKorean));
    styleSettingsLabel(*description_, context_.font(FontStyle::caption2), context_.secondaryLabelColor());
    save_->setText(context_.text(layout.saveLabelKorean));
    save_->setToolTip(context_.text(layout.saveHelpKorean));
    restore_->setText(context_.text("배치 복원"));
    restore_->setVisible(layout.showsBaselineActions);
    restore_->setEnabled(layout.restoreEnabled);
    restore_->setToolTip(context_.text(layout.restoreHelpKorean));
    delete_->setText(context_.text("보호 기준 삭제"));
    delete_->setVisible(layout.showsBaselineActions);
    QPalette deletePalette = delete_->palette();
    deletePalette.setColor(QPalette::ButtonText, context_.color(ThemeToken::destructive));
    delete_->setPalette(deletePalette);
    const QFont buttonFont = context_.font(FontStyle::caption);
    for (QPushButton* button : {save_, restore_, delete_}) {
        button->setFont(buttonFont);
        button->setMinimumHeight(static_cast<int>(context_.buttonMinimumHeight()));
        // The style's own margin left a Korean label a pixel or two from the border: the label keeps
        // a clear inset inside the bezel at every text size.
        const double label = QFontMetricsF(buttonFont).horizontalAdvance(button->text());
        button->setMinimumWidth(static_cast<int>(std::ceil(label + 2 * settingsLayoutButtonLabelInset)));
    }
    drift_->setVisible(layout.showsBaselineActions);
    drift_->setText(QString::fromStdString(layout.driftSummary));
    styleSettingsLabel(*drift_, context_.font(FontStyle::caption2), context_.secondaryLabelColor());
    returnFocusToRestore();
}

} // namespace ulvo
