#include "Views/MainWindow/Display/DisplayResolutionSection.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <vector>

#include "Views/Bridge/InterfaceText.h"
#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/MainWindow/Display/DisplayModeMenuGroup.h"
#include "Models/MainWindow/Display/ResolutionCard.h"
#include "Models/RecoveryJournal/RecentChangeRecoveryPrompt.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/DrawnFocusOrder.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Display/DisplayPageText.h"
#include "Views/Bridge/DisplayListProjections.h"

namespace ulvo {

namespace {
constexpr int resolutionChipMinimumWidth = 108;

// Whether the desktop draws `mode` at another size than its pixels (a scale other than 1).
bool isScaledResolutionMode(const DisplayModeSnapshot& mode) {
    return mode.pixelWidth != mode.width || mode.pixelHeight != mode.height;
}
constexpr int resolutionChipSpacing = 8;

// Where the chips and the overflow button go at a width: as many columns as chips as wide as the
// widest chip fit (a bold label or a large text size needs more than the minimum, and a chip
// held to the minimum was cut at both ends). The overflow button's label is longer than a chip's:
// held to one column, the grid grew wider than the card and was squeezed, which cut the label. It
// takes the rest of the last row, or a row of its own when the rest is too narrow for it.
struct ResolutionChipPlacement {
    int columns = 1;
    int overflowRow = 0;
    int overflowColumn = 0;
};

ResolutionChipPlacement placeResolutionChips(const std::vector<ChipButton*>& chips, const QPushButton* overflow,
                                             bool hasOverflow, int width) {
    int cell = resolutionChipMinimumWidth;
    for (const auto* chip : chips) cell = std::max(cell, chip->sizeHint().width());
    const int available = std::max(width, cell);
    ResolutionChipPlacement placement;
    placement.columns = std::max(1, (available + resolutionChipSpacing) / (cell + resolutionChipSpacing));
    const int count = static_cast<int>(chips.size());
    placement.overflowRow = count / placement.columns;
    placement.overflowColumn = count % placement.columns;
    const int rest = (placement.columns - placement.overflowColumn) * cell +
                     (placement.columns - placement.overflowColumn - 1) * resolutionChipSpacing;
    if (hasOverflow && placement.overflowColumn > 0 && rest < overflow->sizeHint().width()) {
        ++placement.overflowRow;
        placement.overflowColumn = 0;
    }
    return placement;
}

// The chip grid tells its page how tall it is at any width: it takes more rows at a narrower
// width, and a page that only learnt that once the grid had been placed again at its new width
// first squeezed everything below the grid for another round of layout.
class ResolutionChipGridLayout final : public QGridLayout {
public:
    using QGridLayout::QGridLayout;
    std::function<int(int)> heightAtWidth;

    bool hasHeightForWidth() const override { return static_cast<bool>(heightAtWidth); }
    // Never less than the rows placed now: the page may ask at a width it then does not give
    // (its columns side by side or stacked are decided once laid out), and a grid squeezed under
    // its rows cut its chips.
    int heightForWidth(int width) const override {
        return heightAtWidth ? std::max(heightAtWidth(width), QGridLayout::minimumSize().height()) : -1;
    }
};
} // namespace

DisplayResolutionSection::DisplayResolutionSection(ViewContext& context,
                                                   DestructiveConfirmationCoordinator& confirmations,
                                                   DisplayID displayID, QWidget* parent)
    : QWidget(parent), context_(context), confirmations_(confirmations), displayID_(displayID),
      watchedDisplayID_(displayID) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    intro_ = makeDisplayPageLabel(this, true);
    layout->addWidget(intro_);

    auto* currentRow = new QHBoxLayout;
    currentRow_ = currentRow;
    currentRow->setSpacing(8);
    currentValue_ = makeDisplayPageLabel(this, false);
    refreshRate_ = makeDisplayPageLabel(this, false);
    currentRow->addWidget(currentValue_, 0, Qt::AlignBottom);
    currentRow->addWidget(refreshRate_, 0, Qt::AlignBottom);
    currentRow->addStretch(1);
    layout->addLayout(currentRow);
    scaledMode_ = makeDisplayPageLabel(this, true);
    scaledMode_->setObjectName(QStringLiteral("scaledModeLabel"));
    layout->addWidget(scaledMode_);

    chipArea_ = new QWidget(this);
    auto* chipGrid = new ResolutionChipGridLayout(chipArea_);
    chipGrid_ = chipGrid;
    chipGrid_->setContentsMargins(0, 0, 0, 0);
    chipGrid_->setHorizontalSpacing(resolutionChipSpacing);
    chipGrid_->setVerticalSpacing(resolutionChipSpacing);
    chipGrid_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    overflow_ = new QPushButton(chipArea_);
    overflow_->setFlat(true);
    overflowMenu_ = new QMenu(overflow_);
    overflow_->setMenu(overflowMenu_);
    layout->addWidget(chipArea_);
    chipGrid->heightAtWidth = [this](int width) {
        const bool hasOverflow = overflow_->isVisibleTo(chipArea_);
        const auto placement = placeResolutionChips(chips_, overflow_, hasOverflow, width);
        const int count = static_cast<int>(chips_.size());
        int chipHeight = 0;
        for (const auto* chip : chips_) chipHeight = std::max(chipHeight, chip->sizeHint().height());
        const int chipRows = (count + placement.columns - 1) / placement.columns;
        int height = chipRows * chipHeight + std::max(0, chipRows - 1) * resolutionChipSpacing;
        if (hasOverflow) {
            const int overflowHeight = overflow_->sizeHint().height();
            if (placement.overflowRow < chipRows) {
                height += std::max(0, overflowHeight - chipHeight);
            } else {
                height += (chipRows > 0 ? resolutionChipSpacing : 0) + overflowHeight;
            }
        }
        return height;
    };

    footer_ = new QWidget(this);
    auto* footer = new QHBoxLayout(footer_);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(10);
    note_ = makeDisplayPageLabel(footer_, true);
    footer->addWidget(note_, 1);
    footer->addSpacing(8);
    preview_ = new ChipButton(context_, QString(), ChipProminence::neutral, footer_);
    connect(preview_, &QAbstractButton::clicked, this, [this] { previewSelectedResolution(); });
    footer->addWidget(preview_, 0, Qt::AlignVCenter);
    layout->addWidget(footer_);

    // A chip like the preview button above it, which opens the menu under itself when pressed:
    // by the pointer, Space or Return, or a screen reader's press.
    modeMenuButton_ = new ChipButton(context_, QString(), ChipProminence::neutral, this);
    modeMenuButton_->setObjectName(QStringLiteral("resolution-mode-menu"));
    modeMenuButton_->setLabelFont(FontStyle::caption);
    setAccessibleRole(*modeMenuButton_, AccessibleRole::menuButton);
    modeMenu_ = new QMenu(modeMenuButton_);
    connect(modeMenuButton_, &QAbstractButton::clicked, this, [this] {
        modeMenu_->popup(modeMenuButton_->mapToGlobal(QPoint(0, modeMenuButton_->height())));
    });
    layout->addWidget(modeMenuButton_, 0, Qt::AlignLeft);
    modeNote_ = makeDisplayPageLabel(this, true);
    layout->addWidget(modeNote_);

    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    binding_->watch(context_.state().displays, displaysWithoutBrightnessValues);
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
    if (watchedDisplayID_ != displayID_) {
        focusChipLabel_.reset();
        answeredSwitch_.reset();
    }
    watchedDisplayID_ = displayID_;
    watchedModeID_ = modeID;
}

void DisplayResolutionSection::render() {
    const auto* display = displayPageSnapshot(context_.state(), displayID_);
    const std::optional<DisplayModeSnapshot> currentMode = display ? display->currentMode : std::nullopt;
    const std::vector<DisplayModeSnapshot> modes = display ? display->modes : std::vector<DisplayModeSnapshot>{};
    clearPickOnDisplayChanges(currentMode);
    const auto language = context_.language();
    const auto card = ResolutionCard::make(currentMode, modes, pendingResolutionLabel_, language);
    const QColor secondary = context_.secondaryLabelColor();

    styleDisplayPageLabel(
        context_, *intro_,
        context_.text("고급 설정입니다. 창 시스템이 보여주는 해상도와 주사율만 직접 선택할 수 있으며, 앱 "
                      "시작 시 자동으로 바꾸지 않습니다."),
        FontStyle::caption, secondary);
    styleDisplayPageLabel(context_, *currentValue_, QString::fromStdString(card.currentValue),
                          FontStyle::measurementLarge, context_.primaryLabelColor());
    currentValue_->setFont(context_.font(FontStyle::measurementLarge, FontWeight::bold, FontDesign::monospaced));
    styleDisplayPageLabel(context_, *refreshRate_, QString::fromStdString(card.refreshRate), FontStyle::subheadline,
                          secondary, FontWeight::semibold);
    // A rate stands at the foot of the large value; the dash of an unknown rate stands at its
    // middle, where it reads as a dash: at the foot it looked like an underscore.
    const bool rateKnown = currentMode && ResolutionCard::roundedRate(currentMode->refreshRate) > 0;
    currentRow_->setAlignment(refreshRate_, rateKnown ? Qt::AlignBottom : Qt::AlignVCenter);
    // The value above is in points; a scaled display's mode also has its pixel size, which is what
    // the desktop's own display settings and tools list.
    const bool scaled = currentMode && isScaledResolutionMode(*currentMode);
    scaledMode_->setVisible(scaled);
    if (scaled) {
        styleDisplayPageLabel(context_, *scaledMode_, QString::fromStdString(currentMode->label()),
                              FontStyle::subheadline, secondary, FontWeight::medium);
    }

    const bool hasOptions = !card.optionLabels.empty();
    chipArea_->setVisible(hasOptions);
    footer_->setVisible(hasOptions);
    if (hasOptions) {
        renderChips(card.optionLabels, DisplayModeMenu::selectedChipLabel(pendingResolutionLabel_, card.currentValue),
                    currentMode, modes);
        overflowMenu_->clear();
        for (const auto& label : card.overflowOptionLabels) {
            QAction* action = overflowMenu_->addAction(withoutMnemonic(QString::fromStdString(label)));
            connect(action, &QAction::triggered, this, [this, label] { pickOverflowLabel(label); });
        }
        overflow_->setVisible(!card.overflowOptionLabels.empty());
        overflow_->setText(QString::fromStdString(DisplayModeMenu::overflowMenuLabel(
                               pendingResolutionLabel_, card.overflowOptionLabels, language)) +
                           QString());
        overflow_->setFont(context_.font(FontStyle::callout));
        layOutChips();
        // The switch the user confirmed is drawn now: its chip, which has the keyboard, is brought
        // into view again where the new layout put it.
        if (focusChipLabel_ && currentMode && ResolutionCard::resolutionLabel(*currentMode) == *focusChipLabel_) {
            focusChipAfterSwitch(*focusChipLabel_);
            focusChipLabel_.reset();
        }
        // Undone, the display shows its earlier mode and the chips are drawn for it: the chip the
        // answer gave the keyboard to (which the redrawing may have taken it from) has it again.
        if (answeredSwitch_ && answeredSwitch_->modeID != watchedModeID_) {
            focusChipAfterSwitch(answeredSwitch_->chipLabel);
            answeredSwitch_.reset();
        }
        styleDisplayPageLabel(context_, *note_, QString::fromStdString(card.changeNote), FontStyle::caption, secondary);
        preview_->setText(QString::fromStdString(card.previewActionTitle));
        preview_->setEnabled(card.pendingMode.has_value());
        // Tab goes from a chosen chip on to the button that previews it, as the section reads:
        // the chips are made after the buttons below them, and Tab had passed those by.
        QWidget* previous = nullptr;
        for (QWidget* next : std::vector<QWidget*>(chips_.begin(), chips_.end())) {
            if (previous) QWidget::setTabOrder(previous, next);
            previous = next;
        }
        for (QWidget* next : {static_cast<QWidget*>(overflow_), static_cast<QWidget*>(preview_),
                              static_cast<QWidget*>(modeMenuButton_)}) {
            if (previous) QWidget::setTabOrder(previous, next);
            previous = next;
        }
    }

    modeMenuButton_->setVisible(!modes.empty());
    modeNote_->setVisible(!modes.empty());
    if (!modes.empty()) {
        modeMenuButton_->setText(context_.text("주사율까지 직접 고르기…"));
        // A menu button is named for screen readers by its accessible name, not its drawn title.
        modeMenuButton_->setAccessibleName(modeMenuButton_->text());
        styleDisplayPageLabel(
            context_, *modeNote_,
            context_.text("해상도/주사율은 자동 적용하지 않고 사용자가 명시적으로 선택할 때만 변경합니다."),
            FontStyle::caption, secondary);
        renderModeMenu(modes, currentMode);
    }
}

void DisplayResolutionSection::renderChips(const std::vector<std::string>& labels, const std::string& selected,
                                           const std::optional<DisplayModeSnapshot>& currentMode,
                                           const std::vector<DisplayModeSnapshot>& modes) {
    while (chips_.size() > labels.size()) {
        delete chips_.back();
        chips_.pop_back();
    }
    while (chips_.size() < labels.size()) {
        auto* chip = new ChipButton(context_, QString(), ChipProminence::neutral, chipArea_);
        chip->setMinimumWidth(resolutionChipMinimumWidth);
        // Checkable so that a screen reader says which resolution is chosen. Its checked state
        // follows the selection alone: a press or an assistive tool's toggle picks as a tap does,
        // and the render sets the state back to the selection (quietly, so as not to pick again).
        chip->setCheckable(true);
        connect(chip, &QAbstractButton::toggled, this, [this, chip] {
            if (!tapChip(chip->text().toStdString())) binding_->renderNow();
        });
        chips_.push_back(chip);
    }
    for (std::size_t index = 0; index < labels.size(); ++index) {
        const bool isSelected = labels[index] == selected;
        chips_[index]->setText(QString::fromStdString(labels[index]));
        chips_[index]->setProminence(isSelected ? ChipProminence::accent : ChipProminence::neutral);
        {
            const QSignalBlocker quiet(chips_[index]);
            chips_[index]->setChecked(isSelected);
        }
        QFont font = context_.font(FontStyle::callout, isSelected ? FontWeight::bold : FontWeight::regular);
        chips_[index]->setFont(font);
        // A chip names points; on a scaled display it also tells the mode it would switch to,
        // pixels included (the current resolution's chip, the current mode).
        const auto mode = currentMode && ResolutionCard::resolutionLabel(*currentMode) == labels[index]
                              ? currentMode
                              : ResolutionCard::resolvePendingMode(currentMode, modes, labels[index], {});
        const QString detail =
            mode && isScaledResolutionMode(*mode) ? QString::fromStdString(mode->label()) : QString();
        chips_[index]->setToolTip(detail);
        chips_[index]->setAccessibleDescription(detail);
    }
}

void DisplayResolutionSection::layOutChips() {
    const bool hasOverflow = overflow_->isVisibleTo(chipArea_);
    const auto placement = placeResolutionChips(chips_, overflow_, hasOverflow, width());
    const int columns = placement.columns;
    const int count = static_cast<int>(chips_.size());
    const int overflowRow = placement.overflowRow;
    const int overflowColumn = placement.overflowColumn;
    // Placing the same grid again would only ask the page for another round of layout at every
    // change of width (the page's own layout resizes this section).
    const auto isPlacedAt = [this](QWidget* widget, int row, int column, int columnSpan) {
        const int index = chipGrid_->indexOf(widget);
        if (index < 0) return false;
        int placedRow = 0, placedColumn = 0, rowSpan = 0, placedSpan = 0;
        chipGrid_->getItemPosition(index, &placedRow, &placedColumn, &rowSpan, &placedSpan);
        return placedRow == row && placedColumn == column && placedSpan == columnSpan;
    };
    bool unchanged = chipGrid_->count() == count + (hasOverflow ? 1 : 0);
    for (int index = 0; unchanged && index < count; ++index) {
        unchanged = isPlacedAt(chips_[index], index / columns, index % columns, 1);
    }
    if (unchanged && hasOverflow)
        unchanged = isPlacedAt(overflow_, overflowRow, overflowColumn, columns - overflowColumn);
    if (unchanged) return;

    while (chipGrid_->count() > 0) delete chipGrid_->takeAt(0);
    for (int index = 0; index < count; ++index) chipGrid_->addWidget(chips_[index], index / columns, index % columns);
    if (hasOverflow) {
        chipGrid_->addWidget(overflow_, overflowRow, overflowColumn, 1, columns - overflowColumn, Qt::AlignLeft);
    }
}

void DisplayResolutionSection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->oldSize().width() != event->size().width()) layOutChips();
}

void DisplayResolutionSection::renderModeMenu(const std::vector<DisplayModeSnapshot>& modes,
                                              const std::optional<DisplayModeSnapshot>& currentMode) {
    modeMenu_->clear();
    const auto addEntry = [this, &currentMode](QMenu& menu, const DisplayModeSnapshot& mode, const std::string& title) {
        QAction* action = menu.addAction(withoutMnemonic(QString::fromStdString(title)));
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
    const auto card =
        ResolutionCard::make(display->currentMode, display->modes, pendingResolutionLabel_, context_.language());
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
    const auto card = ResolutionCard::make(display->currentMode, display->modes, pendingResolutionLabel_, language);
    if (!card.pendingMode) return;
    const auto target = DisplayModeMenu::resolutionPreviewTarget(display->currentMode, *card.pendingMode, language);
    DisplayStoreDisplayOperations& store = context_.facets().displays;
    const DisplayID id = displayID_;
    const DisplayModeSnapshot mode = *card.pendingMode;
    // The resolution shown before the switch: Undo gives it back, and the keyboard goes to its chip.
    const std::optional<std::string> shownBefore =
        display->currentMode ? std::optional(ResolutionCard::resolutionLabel(*display->currentMode)) : std::nullopt;
    QPointer<DisplayResolutionSection> self(this);
    (void)confirmations_.request(DestructiveActionKind::changeDisplayMode, target,
                                 DestructiveConfirmationStyle::standard, [&store, id, mode, shownBefore, self] {
                                     store.setMode(mode, id);
                                     // Cleared whether or not the switch succeeded: the store reports it.
                                     if (self) {
                                         self->pendingResolutionLabel_.reset();
                                         self->binding_->markDirty();
                                         self->confirmedSwitch_ =
                                             ConfirmedSwitch{id, ResolutionCard::resolutionLabel(mode), shownBefore};
                                         self->answeredSwitch_.reset();
                                         self->focusChipLabel_ = ResolutionCard::resolutionLabel(mode);
                                         self->focusChipAfterSwitch(*self->focusChipLabel_);
                                     }
                                 });
}

void DisplayResolutionSection::focusChipAfterSwitch(const std::string& label) {
    // The Preview button the dialog came from is disabled once nothing is picked, and the switch
    // redraws the page: the keyboard goes back to the resolution the user chose, in view, wherever
    // the page's chips are by then.
    QWidget* page = window();
    context_.mainQueue().post([page = QPointer<QWidget>(page), label] {
        if (!page) return;
        // Behind the showing and laying out of what the render made.
        QTimer::singleShot(0, page.data(), [page, label] {
            for (auto* chip : page->findChildren<ChipButton*>()) {
                auto* area = chip->parentWidget();
                if (!area || !dynamic_cast<DisplayResolutionSection*>(area->parentWidget()) || !chip->isVisible() ||
                    !chip->isEnabled() || chip->text().toStdString() != label)
                    continue;
                if (QApplication::focusWidget() != chip) chip->setFocus(Qt::OtherFocusReason);
                scrollFocusedControlIntoView(*chip);
                return;
            }
        });
    });
}

void DisplayResolutionSection::chooseMode(const DisplayModeSnapshot& mode) {
    const auto* display = displayPageSnapshot(context_.state(), displayID_);
    const std::optional<DisplayModeSnapshot> currentMode = display ? display->currentMode : std::nullopt;
    const auto target = DisplayModeMenu::modeMenuTarget(currentMode, mode, context_.language());
    DisplayStoreDisplayOperations& store = context_.facets().displays;
    const DisplayID id = displayID_;
    QPointer<DisplayResolutionSection> self(this);
    (void)confirmations_.request(DestructiveActionKind::changeDisplayMode, target,
                                 DestructiveConfirmationStyle::standard, [&store, id, mode, self] {
                                     store.setMode(mode, id);
                                     if (self) self->confirmedSwitch_ = ConfirmedSwitch{id, std::nullopt, std::nullopt};
                                 });
}

QWidget* DisplayResolutionSection::controlOfSwitch(const RecentChangeRecoveryPrompt& prompt, bool undoing) {
    if (!confirmedSwitch_ || confirmedSwitch_->displayID != displayID_ || !prompt.undoesDisplayConfiguration)
        return nullptr;
    const bool ofThisDisplay =
        std::any_of(prompt.targets.begin(), prompt.targets.end(),
                    [this](const RecentChangeRecoveryTarget& target) { return target.displayID == displayID_; });
    if (!ofThisDisplay) return nullptr;
    if (!confirmedSwitch_->chipLabel) return modeMenuButton_;
    const auto chipOf = [this](const std::string& label) -> ChipButton* {
        for (ChipButton* chip : chips_)
            if (chip->text().toStdString() == label) return chip;
        return nullptr;
    };
    ChipButton* chosen = chipOf(*confirmedSwitch_->chipLabel);
    if (!undoing || !confirmedSwitch_->shownBeforeLabel) return chosen;
    // Undo gives back the resolution shown before: the keyboard goes to its chip, the one drawn as
    // current once the display is read again. Until the chips are drawn for it, the chip stands
    // where it is now, or the chosen one does when it is not drawn yet.
    answeredSwitch_ = AnsweredSwitch{*confirmedSwitch_->shownBeforeLabel, watchedModeID_};
    ChipButton* given = chipOf(*confirmedSwitch_->shownBeforeLabel);
    return given && given->isEnabled() ? given : chosen;
}

} // namespace ulvo
