/*
 * Ties the import sections to one model and one store binding. Store changes and the user's
 * choices both end in render(), which first copies the store's values into the model and then lets
 * each section draw from it. The sections' callbacks change the model and mark the binding dirty;
 * they do not touch other sections. Confirming reads the store once more and hands the arguments
 * on only if the model still allows it. The binding is created after the widgets, because its
 * first render uses them.
 */
#include "Views/Settings/Import/SettingsImportPreviewSheet.h"

#include <QFrame>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Models/Settings/SettingsImportPreviewTexts.h"
#include "Models/Settings/SettingsReportPreview.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/DrawnFocusOrder.h"
#include "Views/Components/FocusedButtonReturnKey.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WindowEnvironment.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/Import/SettingsImportChangePlanSection.h"
#include "Views/Settings/Import/SettingsImportFooter.h"
#include "Views/Settings/Import/SettingsImportMappingSection.h"
#include "Views/Settings/Import/SettingsImportModeSection.h"
#include "Views/Settings/Import/SettingsImportStyle.h"
#include "Views/Settings/Import/SettingsImportSummarySection.h"

namespace ulvo {
namespace {

constexpr int importSheetMinimumHeight = 560;

// The scrolling content: as tall as its sections need at the width it has. The sections' own
// minimum heights are measured at their narrowest and would leave empty space below the plan.
class ImportSheetScrollContent final : public QWidget {
public:
    // Gives up the height and keeps the width: a hint of 700 by 1200 becomes 700 by 0. The scroll
    // area can then take the height from the layout at the actual width. The width must stay,
    // since the horizontal scroll bar is off and content that is too wide could not be reached.
    QSize minimumSizeHint() const override {
        const QSize hint = QWidget::minimumSizeHint();
        return {hint.width(), 0};
    }
};

// Shared by the constructor and readStore(), so the model is given the same set of values both
// times.
LocalHotKeyImportState importSheetLocalHotKeyState(const ViewContext& context) {
    const auto& state = context.state();
    return SettingsImportPreviewTexts::localHotKeyState(
        state.sceneHotKeysEnabled.value(), state.emergencyRecoveryHotKeyEnabled.value(),
        state.emergencyRecoveryHotKeyCombination.value(), state.brightnessHotKeysEnabled.value(),
        state.brightnessHotKeyScope.value(), state.language.value());
}

} // namespace

// The model is filled from the store in the initializer list, so it is complete before a section
// is made. The widgets follow from top to bottom, and the binding comes last.
SettingsImportPreviewSheet::SettingsImportPreviewSheet(const ViewContext& context, SettingsImportDraft draft,
                                                       std::function<void()> onCancel, ConfirmHandler onConfirm,
                                                       QWidget* parent)
    : QWidget(parent), context_(context),
      model_(std::move(draft), context.state().displays.value(), context.state().displayAliasesByKey.value(),
             importSheetLocalHotKeyState(context)),
      onCancel_(std::move(onCancel)), onConfirm_(std::move(onConfirm)) {
    setObjectName(QStringLiteral("SettingsImportPreviewSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(20, 20, 20, 20);
    headerColumn->setSpacing(6);
    title_ = makeSettingsImportLabel(header);
    subtitle_ = makeSettingsImportLabel(header);
    headerColumn->addWidget(title_);
    headerColumn->addWidget(subtitle_);
    column->addWidget(header);
    dividers_[0] = makeSettingsImportDivider(context_, this);
    column->addWidget(dividers_[0]);

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes straight to the controls of its content, which it scrolls into view: as a Tab stop
    // of its own it took the focus when the sheet opened and showed no sign of it.
    scroll_->setFocusPolicy(Qt::NoFocus);
    // Made without a parent; setWidget() below hands it to the scroll area, which then owns it.
    auto* content = new ImportSheetScrollContent;
    content->setBackgroundRole(QPalette::Window);
    content->setAutoFillBackground(true);
    scroll_->viewport()->setBackgroundRole(QPalette::Window);
    scroll_->viewport()->setAutoFillBackground(true);
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(20, 20, 20, 20);
    contentColumn->setSpacing(16);
    modeSection_ = new SettingsImportModeSection(
        context_,
        [this](SettingsImportMode mode) {
            // The model changes before the render is requested, so the sections affected by the
            // mode are drawn from the new one. binding_ is still null while this lambda is made,
            // so it may run only after construction, as a press does.
            model_.setMode(mode);
            binding_->markDirty();
        },
        content);
    summarySection_ = new SettingsImportSummarySection(context_, content);
    mappingSection_ = new SettingsImportMappingSection(context_,
                                                       {[this](const std::string& imported, const std::string& choice) {
                                                            model_.setTarget(imported, choice);
                                                                                                            binding_->markDirty();
                                                        },
                                                        [this](bool on) {
                                                            model_.setSwitchSelectionToMappedDisplay(on);
                                                                                                            binding_->markDirty();
                                                        }},
                                                       content);
    changePlanSection_ = new SettingsImportChangePlanSection(context_, content);
    contentColumn->addWidget(modeSection_);
    contentColumn->addWidget(summarySection_);
    contentColumn->addWidget(mappingSection_);
    contentColumn->addWidget(changePlanSection_);
    // Takes up spare height when the sections are shorter than the viewport, so they stay together
    // at the top.
    contentColumn->addStretch(1);
    scroll_->setWidget(content);
    column->addWidget(scroll_, 1);

    dividers_[1] = makeSettingsImportDivider(context_, this);
    column->addWidget(dividers_[1]);
    // The handlers look up the members at the press and are not copied into the footer, so a
    // handler set later through setConfirmHandler() takes effect. The import press goes through
    // confirm() and its checks first.
    footer_ = new SettingsImportFooter(
        context_, [this] { onCancel_(); }, [this] { confirm(); }, this);
    footer_->setContentsMargins(20, 20, 20, 20);
    column->addWidget(footer_);

    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    const auto& state = context_.state();
    // These are the values that readStore() passes to the model. A further store value read there
    // needs a watch as well, or a change to it would show only at the next render made for another
    // reason.
    binding_->watch(state.displays);
    binding_->watch(state.displayAliasesByKey);
    binding_->watch(state.sceneHotKeysEnabled);
    binding_->watch(state.emergencyRecoveryHotKeyEnabled);
    binding_->watch(state.emergencyRecoveryHotKeyCombination);
    binding_->watch(state.brightnessHotKeysEnabled);
    binding_->watch(state.brightnessHotKeyScope);
    // Renders before the constructor returns, so the texts, the rows and the minimum size are in
    // place when the sheet is first shown.
    binding_->renderNow();
}

// binding_ is declared last and so is destroyed first, before the model that its render callback
// reads.
SettingsImportPreviewSheet::~SettingsImportPreviewSheet() = default;

int SettingsImportPreviewSheet::renderCount() const {
    return binding_->renderCount();
}

// Refreshes what comes from the store and sets neither the mode, the row choices nor the switch.
// Both render() and confirm() start with it.
void SettingsImportPreviewSheet::readStore() {
    const auto& state = context_.state();
    model_.setVisibleDisplays(state.displays.value());
    model_.setDisplayAliasesByKey(state.displayAliasesByKey.value());
    model_.setLocalHotKeyState(importSheetLocalHotKeyState(context_));
}

void SettingsImportPreviewSheet::keyPressEvent(QKeyEvent* event) {
    // Return presses the button the user moved the focus to (Cancel, say); elsewhere it imports.
    if (pressFocusedButtonOnReturn(*this, *event)) return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // click() takes the same path as the mouse, through confirm(). While the button is
        // disabled the key is still accepted below, so it does not travel on to a parent widget
        // that might act on it.
        if (footer_->importButton().isEnabled()) footer_->importButton().click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SettingsImportPreviewSheet::focusNextPrevChild(bool next) {
    // Qt's own focus order is the fallback when the drawn order yields no move.
    if (moveFocusAsDrawn(*this, next)) return true;
    return QWidget::focusNextPrevChild(next);
}

void SettingsImportPreviewSheet::confirm() {
    // Read at the press: a change of displays since the last render must not slip through.
    readStore();
    // The button may have been enabled for a state that is gone. If a chosen display was unplugged
    // after the last render and the model now refuses, nothing is handed on, and the immediate
    // render shows the current displays and warnings.
    if (!model_.canConfirm()) {
        binding_->renderNow();
        return;
    }
    // The arguments are built after readStore(), so they match the store as it is at the press.
    if (onConfirm_) onConfirm_(model_.confirmArguments());
}

void SettingsImportPreviewSheet::render() {
    readStore();
    // The sheet paints the window's background itself, so it reads the same wherever it is shown.
    applyScreenBackground(*this, context_);
    // Set again on every render because the width follows the text size. The cast drops any
    // fraction, so 780.5 becomes 780.
    setMinimumSize(static_cast<int>(SettingsReportPreview::minimumSheetWidth(context_.textSize())),
                   importSheetMinimumHeight);
    title_->setText(context_.text("설정 가져오기 미리보기"));
    setWindowTitle(title_->text()); // the title of the sheet that shows it
    styleSettingsImportLabel(*title_, context_, FontStyle::title3, FontWeight::semibold, false);
    subtitle_->setText(context_.text("가져올 내용과 화면 연결을 확인하세요."));
    styleSettingsImportLabel(*subtitle_, context_, FontStyle::callout, std::nullopt, true);
    // The dividers are coloured through their palette, which does not follow the theme by itself,
    // so the border tint is looked up again here.
    for (auto* divider : dividers_) {
        QPalette palette = divider->palette();
        palette.setColor(QPalette::Window, settingsImportTint(context_, SettingsImportTint::border));
        divider->setPalette(palette);
    }
    modeSection_->render(model_.mode());
    summarySection_->render(model_);
    // Absent, not merely disabled, while only the common settings are imported; its choices stay.
    mappingSection_->setVisible(model_.mode() == SettingsImportMode::fullWithDisplayMapping);
    // Rendered even while hidden, so its rows exist and are up to date as soon as the mode brings
    // it back.
    mappingSection_->render(model_);
    changePlanSection_->render(model_);
    footer_->render(model_.canConfirm());
}

} // namespace ulvo
