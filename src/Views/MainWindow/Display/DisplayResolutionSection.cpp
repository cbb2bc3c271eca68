#include "Views/MainWindow/Display/DisplayResolutionSection.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Models/Components/QuillaneDestructiveConfirmationCoordinator.h"
#include "Models/MainWindow/Display/DisplayModeMenuGroup.h"
#include "Models/MainWindow/Display/QuillaneResolutionCard.h"
#include "Services/DisplayStore/DisplayStoreMonitorOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/QuillaneChipButton.h"
#include "Views/Components/QuillaneViewContext.h"
#include "Views/MainWindow/Display/DisplayPageText.h"

namespace ulvo {

namespace {
constexpr int resolutionChipMinimumWidth = 108;
constexpr int resolutionChipSpacing = 8;
} // namespace

DisplayResolutionSection::DisplayResolutionSection(QuillaneViewContext& context,
                                                   QuillaneDestructiveConfirmationCoordinator& confirmations,
                                                   DisplayID displayID, QWidget* parent)
    : QWidget(parent), context_(context), confirmations_(confirmations), displayID_(displayID),
      watchedDisplayID_(displayID) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    intro_ = makeDisplayPageLabel(this, true);
    layout->addWidget(intro_);

    auto* currentRow = new QHBoxLayout;
    currentRow->setSpacing(8);
    currentValue_ = makeDisplayPageLabel(this, false);
    refreshRate_ = makeDisplayPageLabel(this, false);
    currentRow->addWidget(currentValue_, 0, Qt::AlignBottom);
    currentRow->addWidget(refreshRate_, 0, Qt::AlignBottom);
    currentRow->addStretch(1);
    layout->addLayout(currentRow);

    chipArea_ = new QWidget(this);
    chipGrid_ = new QGridLayout(chipArea_);
    chipGrid_->setContentsMargins(0, 0, 0, 0);
    chipGrid_->setHorizontalSpacing(resolutionChipSpacing);
    chipGrid_->setVerticalSpacing(resolutionChipSpacing);
    chipGrid_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    overflow_ = new QPushButton(chipArea_);
    overflow_->setFlat(true);
    overflowMenu_ = new QMenu(overflow_);
    overflow_->setMenu(overflowMenu_);
    layout->addWidget(chipArea_);

    footer_ = new QWidget(this);
    auto* footer = new QHBoxLayout(footer_);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(10);
    note_ = makeDisplayPageLabel(footer_, true);
    footer->addWidget(note_, 1);
    footer->addSpacing(8);
    preview_ = new QuillaneChipButton(context_, QString(), QuillaneChipProminence::neutral, footer_);
    connect(preview_, &QAbstractButton::clicked, this, [this] { previewSelectedResolution(); });
    footer->addWidget(preview_, 0, Qt::AlignVCenter);
    layout->addWidget(footer_);

    modeMenuButton_ = new QPushButton(this);
    modeMenu_ = new QMenu(modeMenuButton_);
    modeMenuButton_->setMenu(modeMenu_);
    layout->addWidget(modeMenuButton_, 0, Qt::AlignLeft);
    modeNote_ = makeDisplayPageLabel(this, true);
    layout->addWidget(modeNote_);

    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    binding_->watch(context_.state().displays);
    context_.watchEnvironment(*binding_);
    if (const auto* display = displayPageSnapshot(context_.state(), displayID_); display && display->currentMode) {
        watchedModeID_ = display->currentMode->id;
    }
    binding_->renderNow();
}

DisplayResolutionSection::~DisplayResolutionSection() = default;

void DisplayResolutionSection::setDisplayID(DisplayID displayID) {
    displayID_ = displayID;
    binding_->renderNow();
}

void DisplayResolutionSection::clearPickOnDisplayChanges(const std::optional<DisplayModeSnapshot>& currentMode) {
    // Another display, or a different current mode however it came about, makes the pick stale.
    const std::optional<std::string> modeID = currentMode ? std::optional(currentMode->id) : std::nullopt;
    if (watchedDisplayID_ != displayID_ || watchedModeID_ != modeID) pendingResolutionLabel_.reset();
    watchedDisplayID_ = displayID_;
    watchedModeID_ = modeID;
}

void DisplayResolutionSection::render() {
    const auto* display = displayPageSnapshot(context_.state(), displayID_);
    const std::optional<DisplayModeSnapshot> currentMode = display ? display->currentMode : std::nullopt;
    const std::vector<DisplayModeSnapshot> modes = display ? display->modes : std::vector<DisplayModeSnapshot>{};
    clearPickOnDisplayChanges(currentMode);
    const auto language = context_.language();
    const auto card = QuillaneResolutionCard::make(currentMode, modes, pendingResolutionLabel_, language);
    const QColor secondary = context_.secondaryLabelColor();

    styleDisplayPageLabel(
        context_, *intro_,
        context_.text("고급 설정입니다. 창 시스템이 보여주는 해상도와 주사율만 직접 선택할 수 있으며, 앱 "
                      "시작 시 자동으로 바꾸지 않습니다."),
        QuillaneFontStyle::caption, secondary);
    styleDisplayPageLabel(context_, *currentValue_, QString::fromStdString(card.currentValue),
                          QuillaneFontStyle::measurementLarge, context_.primaryLabelColor());
    currentValue_->setFont(
        context_.font(QuillaneFontStyle::measurementLarge, QuillaneFontWeight::bold, QuillaneFontDesign::monospaced));
    styleDisplayPageLabel(context_, *refreshRate_, QString::fromStdString(card.refreshRate),
                          QuillaneFontStyle::subheadline, secondary, QuillaneFontWeight::semibold);

    const bool hasOptions = !card.optionLabels.empty();
    chipArea_->setVisible(hasOptions);
    footer_->setVisible(hasOptions);
    if (hasOptions) {
        renderChips(card.optionLabels, DisplayModeMenu::selectedChipLabel(pendingResolutionLabel_, card.currentValue));
        overflowMenu_->clear();
        for (const auto& label : card.overflowOptionLabels) {
            QAction* action = overflowMenu_->addAction(QString::fromStdString(label));
            connect(action, &QAction::triggered, this, [this, label] { pickOverflowLabel(label); });
        }
        overflow_->setVisible(!card.overflowOptionLabels.empty());
        overflow_->setText(QString::fromStdString(DisplayModeMenu::overflowMenuLabel(
                               pendingResolutionLabel_, card.overflowOptionLabels, language)) +
                           QString());
        overflow_->setFont(context_.font(QuillaneFontStyle::callout));
        layOutChips();
        styleDisplayPageLabel(context_, *note_, QString::fromStdString(card.changeNote), QuillaneFontStyle::caption,
                              secondary);
        preview_->setText(QString::fromStdString(card.previewActionTitle));
        preview_->setEnabled(card.pendingMode.has_value());
    }

    modeMenuButton_->setVisible(!modes.empty());
    modeNote_->setVisible(!modes.empty());
    if (!modes.empty()) {
        modeMenuButton_->setText(context_.text("주사율까지 직접 고르기…"));
        modeMenuButton_->setFont(context_.font(QuillaneFontStyle::caption));
        styleDisplayPageLabel(
            context_, *modeNote_,
            context_.text("해상도/주사율은 자동 적용하지 않고 사용자가 명시적으로 선택할 때만 변경합니다."),
            QuillaneFontStyle::caption, secondary);
        renderModeMenu(modes, currentMode);
    }
}

void DisplayResolutionSection::renderChips(const std::vector<std::string>& labels, const std::string& selected) {
    while (chips_.size() > labels.size()) {
        delete chips_.back();
        chips_.pop_back();
    }
    while (chips_.size() < labels.size()) {
        auto* chip = new QuillaneChipButton(context_, QString(), QuillaneChipProminence::neutral, chipArea_);
        chip->setMinimumWidth(resolutionChipMinimumWidth);
        connect(chip, &QAbstractButton::clicked, this, [this, chip] { tapChip(chip->text().toStdString()); });
        chips_.push_back(chip);
    }
    for (std::size_t index = 0; index < labels.size(); ++index) {
        const bool isSelected = labels[index] == selected;
        chips_[index]->setText(QString::fromStdString(labels[index]));
        chips_[index]->setProminence(isSelected ? QuillaneChipProminence::accent : QuillaneChipProminence::neutral);
        QFont font = context_.font(QuillaneFontStyle::callout,
                                   isSelected ? QuillaneFontWeight::bold : QuillaneFontWeight::regular);
        chips_[index]->setFont(font);
    }
}

void DisplayResolutionSection::layOutChips() {
    while (chipGrid_->count() > 0) delete chipGrid_->takeAt(0);
    // A column as wide as the widest chip needs: a bold label or a large text size needs more
    // than the minimum, and a chip held to the minimum was cut at both ends.
    int cell = resolutionChipMinimumWidth;
    for (const auto* chip : chips_) cell = std::max(cell, chip->sizeHint().width());
    const int available = std::max(width(), cell);
    const int columns = std::max(1, (available + resolutionChipSpacing) / (cell + resolutionChipSpacing));
    int index = 0;
    for (auto* chip : chips_) {
        chipGrid_->addWidget(chip, index / columns, index % columns);
        ++index;
    }
    if (!overflow_->isVisibleTo(chipArea_)) return;
    // The overflow button's label is longer than a chip's: held to one column, the grid grew wider
    // than the card and was squeezed, which cut the label. It takes the rest of the last row, or a
    // row of its own when the rest is too narrow for it.
    int row = index / columns;
    int column = index % columns;
    const int rest = (columns - column) * cell + (columns - column - 1) * resolutionChipSpacing;
    if (column > 0 && rest < overflow_->sizeHint().width()) {
        ++row;
        column = 0;
    }
    chipGrid_->addWidget(overflow_, row, column, 1, columns - column, Qt::AlignLeft);
}

void DisplayResolutionSection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->oldSize().width() != event->size().width()) layOutChips();
}

void DisplayResolutionSection::renderModeMenu(const std::vector<DisplayModeSnapshot>& modes,
                                              const std::optional<DisplayModeSnapshot>& currentMode) {
    modeMenu_->clear();
    const auto addEntry = [this, &currentMode](QMenu& menu, const DisplayModeSnapshot& mode, const std::string& title) {
        QAction* action = menu.addAction(QString::fromStdString(title));
        action->setEnabled(DisplayModeMenu::isEntryEnabled(mode, currentMode));
        connect(action, &QAction::triggered, this, [this, mode] { chooseMode(mode); });
    };
    for (const auto& group : DisplayModeMenu::menuGroups(modes)) {
        if (group.modes.size() == 1) {
            addEntry(*modeMenu_, group.modes.front(), group.modes.front().label());
            continue;
        }
        QMenu* submenu = modeMenu_->addMenu(QString::fromStdString(group.title));
        for (const auto& mode : group.modes) addEntry(*submenu, mode, DisplayModeMenuGroup::menuItemLabel(mode));
    }
}

bool DisplayResolutionSection::tapChip(const std::string& label) {
    const auto* display = displayPageSnapshot(context_.state(), displayID_);
    if (!display) return false;
    const auto card = QuillaneResolutionCard::make(display->currentMode, display->modes, pendingResolutionLabel_,
                                                   context_.language());
    if (std::find(card.optionLabels.begin(), card.optionLabels.end(), label) == card.optionLabels.end()) return false;
    pendingResolutionLabel_ = DisplayModeMenu::pickAfterChipTap(pendingResolutionLabel_, card.currentValue, label);
    binding_->renderNow();
    return true;
}

void DisplayResolutionSection::pickOverflowLabel(const std::string& label) {
    pendingResolutionLabel_ = label;
    binding_->renderNow();
}

void DisplayResolutionSection::previewSelectedResolution() {
    const auto* display = displayPageSnapshot(context_.state(), displayID_);
    if (!display) return;
    const auto language = context_.language();
    const auto card =
        QuillaneResolutionCard::make(display->currentMode, display->modes, pendingResolutionLabel_, language);
    if (!card.pendingMode) return;
    const auto target = DisplayModeMenu::resolutionPreviewTarget(display->currentMode, *card.pendingMode, language);
    DisplayStoreMonitorOperations& store = context_.facets().monitors;
    const DisplayID id = displayID_;
    const DisplayModeSnapshot mode = *card.pendingMode;
    QPointer<DisplayResolutionSection> self(this);
    (void)confirmations_.request(QuillaneDestructiveActionKind::changeDisplayMode, target,
                                 QuillaneDestructiveConfirmationStyle::standard, [&store, id, mode, self] {
                                     store.setMode(mode, id);
                                     // Cleared whether or not the switch succeeded: the store reports it.
                                     if (self) {
                                         self->pendingResolutionLabel_.reset();
                                         self->binding_->markDirty();
                                     }
                                 });
}

void DisplayResolutionSection::chooseMode(const DisplayModeSnapshot& mode) {
    const auto* display = displayPageSnapshot(context_.state(), displayID_);
    const std::optional<DisplayModeSnapshot> currentMode = display ? display->currentMode : std::nullopt;
    const auto target = DisplayModeMenu::modeMenuTarget(currentMode, mode, context_.language());
    DisplayStoreMonitorOperations& store = context_.facets().monitors;
    const DisplayID id = displayID_;
    (void)confirmations_.request(QuillaneDestructiveActionKind::changeDisplayMode, target,
                                 QuillaneDestructiveConfirmationStyle::standard,
                                 [&store, id, mode] { store.setMode(mode, id); });
}

} // namespace ulvo
