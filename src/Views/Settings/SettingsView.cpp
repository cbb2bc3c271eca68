#include "Views/Settings/SettingsView.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QScrollArea>
#include <QVBoxLayout>
#include <utility>

#include "Foundation/MainQueue.h"
#include "Foundation/Published.h"
#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/Settings/SettingsStatusBarModel.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreSettingsOperations.h"
#include "Services/DisplayStore/DisplayStoreShortcutOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/DestructiveConfirmationPresenter.h"
#include "Views/Components/DrawnFocusOrder.h"
#include "Views/Components/FocusedButtonReturnKey.h"
#include "Views/Components/KeyRepeatWatch.h"
#include "Views/Components/PageScrollArea.h"
#include "Views/Components/RecentChangeRecoveryPromptView.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WindowEnvironment.h"
#include "Views/Settings/SettingsAppearanceCard.h"
#include "Views/Settings/SettingsAutomationCard.h"
#include "Views/Settings/SettingsBehaviorCard.h"
#include "Views/Settings/SettingsCardBand.h"
#include "Views/Settings/SettingsDisplayCard.h"
#include "Views/Settings/SettingsRecoveryCard.h"
#include "Views/Settings/SettingsShortcutsCard.h"
#include "Views/Settings/SettingsCardGrid.h"
#include "Views/Settings/SettingsFilesCard.h"
#include "Views/Settings/SettingsSectionCard.h"
#include "Views/Settings/SettingsSheetSlot.h"
#include "Views/Settings/SettingsStatusBar.h"
#include "Views/Settings/SettingsSupportCard.h"

namespace ulvo {

namespace {

// The scrolled content of the window. A scroll area never makes its content shorter than the
// content's minimum size, and the minimum height of wrapped descriptions is their height at their
// narrowest, many lines each: the column ended in blank space (at the largest Korean text about
// two screens of it). Its height is its height for the width it has, which the scroll area asks.
class SettingsScrolledCanvas final : public QWidget {
public:
    QSize minimumSizeHint() const override {
        QSize hint = QWidget::minimumSizeHint();
        if (hasHeightForWidth()) hint.setHeight(0);
        return hint;
    }
};

// After the window's first appearance and after each return to the foreground the login item's
// state is read again: another program (or the desktop's own settings) may have changed it.
constexpr double settingsInitialLaunchStatusDelay = 0.18;
constexpr double settingsActivationLaunchStatusDelay = 0.08;

} // namespace

SettingsView::SettingsView(ViewContext& context, std::function<void()> openMainWindow, QWidget* parent)
    : QWidget(parent), context_(context), openMainWindow_(std::move(openMainWindow)) {
    setObjectName(QStringLiteral("settingsView"));
    confirmation_ = std::make_unique<DestructiveConfirmationCoordinator>(context_.mainQueue());
    presenter_ = new DestructiveConfirmationPresenter(context_, *confirmation_, this);

    diagnosticSheet_ = std::make_unique<SettingsSheetSlot>(context_, *this, "diagnosticPreviewSheet");
    matrixSheet_ = std::make_unique<SettingsSheetSlot>(context_, *this, "compatibilityMatrixPreviewSheet");
    importSheet_ = std::make_unique<SettingsSheetSlot>(context_, *this, "settingsImportSheet");
    diagnosticSheet_->setOnUserDismissed([this] { diagnosticPreview_.reset(); });
    matrixSheet_->setOnUserDismissed([this] { compatibilityMatrixPreview_.reset(); });
    importSheet_->setOnUserDismissed([this] { settingsImportDraft_.reset(); });

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // The toolbar: the one primary action, opening the main window.
    auto* toolbar = new QHBoxLayout();
    toolbar->setContentsMargins(24, 10, 24, 0);
    toolbar->addStretch(1);
    openMainButton_ = new ChipButton(context_, QString(), ChipProminence::neutral, this);
    openMainButton_->setObjectName(QStringLiteral("openMainWindowButton"));
    openMainButton_->setSymbol("macwindow");
    connect(openMainButton_, &QAbstractButton::clicked, this, [this] {
        if (openMainWindow_) openMainWindow_();
    });
    toolbar->addWidget(openMainButton_);
    root->addLayout(toolbar);
    // Escape and Ctrl+W close the window, as they close other programs' settings windows. A sheet,
    // confirmation or file dialog is a window of its own and takes its Escape first (Qt hands no
    // key to a window a modal one holds). The key that closed it, held down, goes on repeating into
    // this window once it has the keyboard back: a repeat closes nothing, only a press of its own.
    keyRepeats_ = new KeyRepeatWatch(this);
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* close = new QShortcut(keys, this);
        connect(close, &QShortcut::activated, this, [this] {
            if (!keyRepeats_->lastPressRepeats()) window()->close();
        });
    }

    scroll_ = makePageScrollArea(this);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* canvas = new SettingsScrolledCanvas();
    auto* centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->setSpacing(0);
    column_ = new QWidget(canvas);
    column_->setMaximumWidth(static_cast<int>(settingsColumnMaximumWidth));
    column_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The column takes the width up to its maximum; what is left is shared by the two sides, so a
    // wide window shows the column centred.
    centring->addStretch(1);
    centring->addWidget(column_, 1000);
    centring->addStretch(1);
    auto* bands = new QVBoxLayout(column_);
    const int horizontal = static_cast<int>(settingsColumnHorizontalPadding);
    const int vertical = static_cast<int>(settingsColumnVerticalPadding);
    bands->setContentsMargins(horizontal, vertical, horizontal, vertical);
    bands->setSpacing(static_cast<int>(settingsBandSpacing));
    scroll_->setWidget(canvas);
    // The scrolled area shows the window's screen background, not the fields' colour.
    scroll_->viewport()->setBackgroundRole(QPalette::Window);
    scroll_->viewport()->setAutoFillBackground(true);
    canvas->setBackgroundRole(QPalette::Window);
    canvas->setAutoFillBackground(true);
    root->addWidget(scroll_, 1);

    // Everyday settings: the masonry of the five frequent cards.
    everydayBand_ = new SettingsCardBand(context_, "일상 설정", column_);
    masonry_ = new QWidget(everydayBand_);
    masonryColumns_ = new QHBoxLayout(masonry_);
    masonryColumns_->setContentsMargins(0, 0, 0, 0);
    masonryColumns_->setSpacing(static_cast<int>(settingsCardSpacing));
    everydayBand_->contentLayout()->addWidget(masonry_);
    appearanceCard_ = new SettingsAppearanceCard(context_, masonry_);
    behaviorCard_ = new SettingsBehaviorCard(
        context_, [this] { return onboardingReset_ ? onboardingReset_() : std::string(); }, masonry_);
    automationCard_ = new SettingsAutomationCard(context_, *confirmation_, masonry_);
    displayCard_ = new SettingsDisplayCard(context_, *confirmation_, masonry_);
    shortcutsCard_ = new SettingsShortcutsCard(context_, masonry_);
    frequentCards_[FrequentSettingsCard::appearance] = appearanceCard_;
    frequentCards_[FrequentSettingsCard::behavior] = behaviorCard_;
    frequentCards_[FrequentSettingsCard::automation] = automationCard_;
    frequentCards_[FrequentSettingsCard::display] = displayCard_;
    frequentCards_[FrequentSettingsCard::shortcuts] = shortcutsCard_;
    bands->addWidget(everydayBand_);

    // Files and support.
    filesBand_ = new SettingsCardBand(context_, "파일과 지원", column_);
    filesGrid_ = new SettingsCardGrid(filesBand_);
    filesBand_->contentLayout()->addWidget(filesGrid_);
    filesGrid_->addCard(new SettingsFilesCard(*this));
    filesGrid_->addCard(new SettingsSupportCard(*this));
    bands->addWidget(filesBand_);

    // Reset.
    resetBand_ = new SettingsCardBand(context_, "초기화", column_);
    resetGrid_ = new SettingsCardGrid(resetBand_);
    recoveryCard_ = new SettingsRecoveryCard(context_, *confirmation_);
    resetGrid_->addCard(recoveryCard_);
    resetBand_->contentLayout()->addWidget(resetGrid_);
    bands->addWidget(resetBand_);
    bands->addStretch(1);

    // Colour prompts stay with the panel and the main window's Adjust page, where colour is changed.
    prompt_ = new RecentChangeRecoveryPromptView(context_, false, {}, this);
    prompt_->setObjectName(QStringLiteral("settingsRecoveryPrompt"));
    prompt_->setDisplayConfigurationPromptsOnly(true);
    prompt_->setContentsMargins(16, 8, 16, 8);
    // Keep or Undo gives the keyboard back to the control that made the change, not to the control
    // drawn last before the card (Reset All, whose Space opens the reset confirmation).
    prompt_->setAnswerFocusReturn([this](const RecentChangeRecoveryPrompt& prompt, bool undoing) {
        return displayCard_->controlOfChange(prompt, undoing);
    });
    root->addWidget(prompt_);

    statusBar_ = new SettingsStatusBar(context_, this);
    statusBar_->hide();
    root->addWidget(statusBar_);

    statusModel_ =
        std::make_unique<SettingsStatusBarModel>(context_.mainQueue(), context_.state().statusMessage.value(), [this] {
            const auto& message = statusModel_->visibleMessage();
            statusBar_->setMessage(message.value_or(std::string()));
            statusBar_->setVisible(message.has_value());
        });
    statusFeed_ = std::make_unique<StoreStatusLineFeed>(context_.state(), *statusModel_);

    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            // Only a settings window the user can see comes back to the foreground with the application.
            if (state == Qt::ApplicationActive && isVisible()) applicationBecameActive();
        });
    }

    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

SettingsView::~SettingsView() {
    // The sheets and the status subscription call back into the view: end them first.
    statusFeed_.reset();
    diagnosticSheet_.reset();
    matrixSheet_.reset();
    importSheet_.reset();
}

void SettingsView::render() {
    const auto textSize = context_.textSize();
    const auto layout = settingsCardLayout(textSize);
    arrangeFrequentCards(layout);
    filesGrid_->setColumns(layout.gridColumnCount, layout.gridColumnMinimumWidth);
    resetGrid_->setColumns(1, layout.gridColumnMinimumWidth);
    setMinimumWidth(static_cast<int>(settingsWindowMinimumWidth(textSize)));
    openMainButton_->setText(context_.text("Ulvo 열기"));
    openMainButton_->setToolTip(context_.text("메인 화면을 엽니다."));
    openMainButton_->setAccessibleDescription(context_.text("메인 화면을 엽니다."));
    openMainButton_->updateGeometry();
    applyScreenBackground(*this, context_);
}

void SettingsView::arrangeFrequentCards(const SettingsCardLayout& layout) {
    if (arrangedLayout_ == layout) return;
    arrangedLayout_ = layout;
    for (auto* columnLayout : masonryColumnLayouts_) {
        for (auto& [card, widget] : frequentCards_) columnLayout->removeWidget(widget);
        masonryColumns_->removeItem(columnLayout);
        delete columnLayout;
    }
    masonryColumnLayouts_.clear();
    for (const auto& cards : layout.frequentColumns) {
        auto* columnLayout = new QVBoxLayout();
        columnLayout->setSpacing(static_cast<int>(settingsCardSpacing));
        for (const auto card : cards) columnLayout->addWidget(frequentCards_.at(card));
        // Each column stacks its cards at their natural heights: a tall card pushes nothing in the
        // other column down.
        columnLayout->addStretch(1);
        masonryColumns_->addLayout(columnLayout, 1);
        masonryColumnLayouts_.push_back(columnLayout);
    }
}

bool SettingsView::focusNextPrevChild(bool next) {
    if (moveFocusAsDrawn(*this, next)) return true;
    return QWidget::focusNextPrevChild(next);
}

void SettingsView::keyPressEvent(QKeyEvent* event) {
    if (pressFocusedButtonOnReturn(*this, *event)) return;
    QWidget::keyPressEvent(event);
}

std::vector<std::vector<QWidget*>> SettingsView::frequentColumnsShown() const {
    std::vector<std::vector<QWidget*>> columns;
    for (const auto* columnLayout : masonryColumnLayouts_) {
        std::vector<QWidget*> widgets;
        for (int index = 0; index < columnLayout->count(); ++index) {
            if (QWidget* widget = columnLayout->itemAt(index)->widget()) widgets.push_back(widget);
        }
        columns.push_back(std::move(widgets));
    }
    return columns;
}

QWidget* SettingsView::frequentCard(FrequentSettingsCard card) const {
    const auto found = frequentCards_.find(card);
    return found == frequentCards_.end() ? nullptr : found->second;
}

int SettingsView::renderCount() const {
    return binding_ ? binding_->renderCount() : 0;
}

std::optional<std::string> SettingsView::visibleStatusMessage() const {
    return statusModel_->visibleMessage();
}

void SettingsView::presentStatusMessage(const std::string& message) {
    context_.facets().displays.assignStatusMessage(message);
    statusModel_->present(message);
}

QString SettingsView::windowTitleText() const {
    return context_.text("Ulvo 설정");
}

void SettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The switches show what is stored, also what a command line or another program saved.
    context_.facets().displays.adoptSavedStateChangedElsewhere();
    // The Shortcuts card shows what became of each hot key: a key another program has let go of
    // since is taken now, so the card does not report it refused.
    context_.facets().shortcuts.retryRefusedGlobalHotKeys();
    if (didDeferInitialLaunchStatusRefresh_) return;
    didDeferInitialLaunchStatusRefresh_ = true;
    // The store outlives every window, and the read is worth doing even if this one closes first.
    DisplayStoreSettingsOperations& store = context_.facets().settings;
    context_.mainQueue().postAfter(settingsInitialLaunchStatusDelay, [&store] { store.refreshLaunchAtLoginStatus(); });
}

void SettingsView::applicationBecameActive() {
    DisplayStoreSettingsOperations& store = context_.facets().settings;
    context_.mainQueue().postAfter(settingsActivationLaunchStatusDelay,
                                   [&store] { store.refreshLaunchAtLoginStatus(); });
}

void SettingsView::setOnboardingReset(std::function<std::string()> reset) {
    onboardingReset_ = std::move(reset);
}

void SettingsView::setDiagnosticPreviewSheetBuilder(DiagnosticPreviewSheetBuilder builder) {
    diagnosticBuilder_ = std::move(builder);
}

void SettingsView::setCompatibilityMatrixPreviewSheetBuilder(CompatibilityMatrixPreviewSheetBuilder builder) {
    matrixBuilder_ = std::move(builder);
}

void SettingsView::setSettingsImportSheetBuilder(SettingsImportSheetBuilder builder) {
    importBuilder_ = std::move(builder);
}

void SettingsView::setDiagnosticPreview(std::optional<DiagnosticReportPreview> preview) {
    diagnosticPreview_ = std::move(preview);
    if (diagnosticPreview_ && diagnosticBuilder_) {
        diagnosticSheet_->present(diagnosticBuilder_(*diagnosticPreview_));
    } else {
        diagnosticSheet_->close();
    }
}

void SettingsView::setCompatibilityMatrixPreview(std::optional<DDCCompatibilityMatrixPreview> preview) {
    compatibilityMatrixPreview_ = std::move(preview);
    if (compatibilityMatrixPreview_ && matrixBuilder_) {
        matrixSheet_->present(matrixBuilder_(*compatibilityMatrixPreview_));
    } else {
        matrixSheet_->close();
    }
}

void SettingsView::setSettingsImportDraft(std::optional<SettingsImportDraft> draft) {
    settingsImportDraft_ = std::move(draft);
    if (settingsImportDraft_ && importBuilder_) {
        importSheet_->present(importBuilder_(*settingsImportDraft_));
    } else {
        importSheet_->close();
    }
}

} // namespace ulvo
