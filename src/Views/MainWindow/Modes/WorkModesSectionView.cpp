/*
 * Draws the work modes as a grid of cards and turns clicks on them into calls on the store's
 * presets facet or changes to the form's state. A StoreBinding calls render() when a watched value
 * changes, and rebuild() then throws the old cards away and makes new ones from the store and the
 * form state. Handlers do not touch the cards' structure: they change the form state, call
 * formStateDidChange(), and leave the redrawing to the binding. Drafts and open forms therefore
 * live in the form state, not in the widgets, and survive a rebuild. A resize creates nothing; it
 * only moves the existing cells to other columns.
 */
#include "Views/MainWindow/Modes/WorkModesSectionView.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "Views/Bridge/InterfaceText.h"
#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/DisplayIdentity.h"
#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Models/MainWindow/Modes/ModesRenameDrafts.h"
#include "Models/MainWindow/Modes/WorkModeCards.h"
#include "Models/Presets/SoftwareColorChoiceAvailability.h"
#include "Services/DisplayStore/DisplayStorePresetOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/FocusKeeper.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/StatusMarkerView.h"
#include "Views/Components/FocusRing.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/DisplayDetailForm.h"
#include "Views/MainWindow/Modes/ModesRoundedPanel.h"
#include "Views/MainWindow/Modes/ModesRowButton.h"
#include "Views/MainWindow/Modes/ModesViewStyling.h"
#include "Views/MainWindow/Modes/SavedColorAdjustment.h"
#include "Views/Bridge/DisplayListProjections.h"

namespace ulvo {

namespace {

constexpr int workModeCellMinimumWidth = 132;
constexpr int workModeCellSpacing = 8;

// As many columns as cells of `cellWidth` fit in `width`, at least one.
int workModeGridColumns(int width, int cellWidth) {
    // n cells have only n - 1 gaps between them, so one gap is added to the width before dividing.
    // With cells of 132, a width of 412 gives 420 / 140 = 3 columns, while 411 gives 419 / 140 =
    // 2. A width of 0 gives 8 / 140 = 0, which the maximum lifts to 1, so placeCells() can divide
    // by the result.
    return std::max(1, (width + workModeCellSpacing) / (cellWidth + workModeCellSpacing));
}

} // namespace

// Makes the widgets that stay for the section's whole life: the reason line, the grid and the
// footnote. They must exist before the first render at the end, because rebuild() uses all three
// without a null check.
WorkModesSectionView::WorkModesSectionView(DisplayDetailForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(10);
    unavailableReason_ = makeModesWrappedLabel(this);
    unavailableReason_->setObjectName(QStringLiteral("work-modes-unavailable-reason"));
    unavailableReason_->hide();
    root->addWidget(unavailableReason_);
    grid_ = new QGridLayout;
    grid_->setSpacing(workModeCellSpacing);
    root->addLayout(grid_);
    footnote_ = makeModesWrappedLabel(this);
    root->addWidget(footnote_);

    const auto& state = form_.context().state();
    // The binding is the last member declared, so it is destroyed before the other members that
    // its callback reaches through `this`.
    binding_ = std::make_unique<StoreBinding>(form_.context().mainQueue(), [this] { render(); });
    form_.context().watchEnvironment(*binding_);
    binding_->watch(state.customScenes);
    binding_->watch(state.customDisplayGroups);
    // The display list is watched through a projection, not whole. rebuild() reads each display's
    // id and identity from the list, so the projection must keep whatever those depend on.
    binding_->watch(state.displays, displaysWithoutBrightnessValues);
    binding_->watch(state.colorAdjustments);
    binding_->watch(state.softwareColorUnavailableReasons);
    // The form state is a plain structure that the binding cannot watch itself. This revision
    // stands in for it, which is why handlers call formStateDidChange() after a change that must
    // be drawn.
    binding_->watch(form_.formStateRevision());
    binding_->renderNow();
}

// Defined here and not in the header, because the header only declares StoreBinding and a
// unique_ptr needs the complete type to delete it.
WorkModesSectionView::~WorkModesSectionView() = default;

// The pointer belongs to a menu button inside a card, so it holds only until the next rebuild. An
// unknown id gives null.
QMenu* WorkModesSectionView::cardMenu(const std::string& sceneID) const {
    for (const auto& [id, menu] : menus_) {
        if (id == sceneID) return menu;
    }
    return nullptr;
}

void WorkModesSectionView::render() {
    // A name field that has just opened takes the keyboard focus, so the user types the name at once.
    rebuildFocusingOpenedTextField([this] { rebuild(); }, renameField_, namingField_);
}

// The order of the steps matters: the old cells go first, then the two unavailable reasons are
// worked out, then the cards that read those reasons are made, and only then can the column width
// be measured.
void WorkModesSectionView::rebuild() {
    // Lives until the end of the function, so its destructor runs after the new cells have been
    // placed.
    const FocusKeeper keepFocus(*this);
    auto& context = form_.context();
    // Detaching a cell takes it out of this widget's children at once, so findChild() cannot
    // return a control of an old card that has the same object name as its replacement. The
    // deletion itself waits for the event loop, since a button in the cell may still be delivering
    // the click that led here.
    for (QWidget* cell : cells_) {
        grid_->removeWidget(cell);
        cell->hide();
        cell->setParent(nullptr);
        cell->deleteLater();
    }
    // None of these pointers own anything; they point into the cells just discarded and must be
    // cleared together with them. The field and button pointers stay null unless a form is built
    // again below.
    cells_.clear();
    applyButtons_.clear();
    cards_.clear();
    menus_.clear();
    renameField_ = nullptr;
    renameSave_ = nullptr;
    namingField_ = nullptr;
    namingSave_ = nullptr;

    // What is saved for each connected display now decides which card reads as applied.
    std::map<std::string, std::optional<ColorAdjustment>> savedAdjustments;
    std::vector<DisplayID> visible;
    for (const auto& display : context.state().displays.value()) {
        // Every connected display gets an entry, even when nothing is saved for it. The key is the
        // display's identity, not its id, so two displays with the same identity would share one
        // entry and the later one would win.
        savedAdjustments[DisplayIdentity::of(display).rawValue] = savedColorAdjustment(context.state(), display.id);
        visible.push_back(display.id);
    }
    // A work mode writes software colour only: where no connected display takes colour tables the
    // cards cannot apply, and the line above them says why in the words of the display's sliders.
    const auto& withoutTables = context.state().softwareColorUnavailableReasons.value();
    // Both reasons are members because addApplyRow() and makeCardMenu() read them while the cards
    // are being built. They must be set before the first makeCard() call, or the cards would
    // follow the previous rebuild's answer.
    workModesUnavailable_ = QString::fromStdString(SoftwareColorChoiceAvailability::workModeUnavailableLine(
                                                       withoutTables, visible, form_.displayID(), context.language())
                                                       .value_or(""));
    // Narrower than the reason above: it concerns the form's own display alone and only governs
    // the menu entry that applies to that display. The cards can stay enabled while that entry is
    // disabled.
    thisDisplayUnavailable_ = QString::fromStdString(
        SoftwareColorChoiceAvailability::presetUnavailableLine(withoutTables, form_.displayID(), context.language())
            .value_or(""));
    unavailableReason_->setVisible(!workModesUnavailable_.isEmpty());
    styleModesLabel(*unavailableReason_, workModesUnavailable_, context, FontStyle::caption, std::nullopt,
                    context.secondaryLabelColor());
    const auto cards = workModeCards(context.state().customScenes.value(), context.language(), savedAdjustments);
    for (const auto& card : cards) {
        auto* panel = makeCard(card);
        // cells_ is everything the grid lays out, in order. cards_ leaves out the add card, which
        // is appended to cells_ last and so always takes the final place.
        cells_.push_back(panel);
        cards_.push_back(panel);
    }
    addCard_ = makeAddCard();
    cells_.push_back(addCard_);
    // Every column is as wide as the widest cell needs, at least the cards' own minimum: a naming
    // form that needs more than a card would otherwise take its width from the other columns and
    // squeeze their cards below their minimum.
    cellWidth_ = workModeCellMinimumWidth;
    // If a naming form needs 180, every column counts as 180, and a section 420 wide gets 428 /
    // 188 = 2 columns instead of the 3 it has with cells of 132.
    for (QWidget* cell : cells_) cellWidth_ = std::max(cellWidth_, cell->minimumSizeHint().width());
    // The width may still change once the section is laid out; resizeEvent() then recomputes the
    // columns from the cellWidth_ stored here.
    columns_ = workModeGridColumns(width(), cellWidth_);
    placeCells();

    // The label itself is kept across rebuilds, but its text and colour come from the context and
    // are set again each time.
    styleModesLabel(*footnote_,
                    context.text("사용자 작업 모드는 현재 연결된 디스플레이들의 앱 색감 값만 저장합니다. 모니터 "
                                 "밝기·입력·해상도는 자동 저장·실행하지 않습니다."),
                    context, FontStyle::caption, std::nullopt, context.secondaryLabelColor());
}

// Each card keeps a copy of its work mode for its actions.
ModesRoundedPanel* WorkModesSectionView::makeCard(const WorkModeCard& card) {
    auto& context = form_.context();
    const DisplayScene scene = card.scene;
    auto* panel = new ModesRoundedPanel(ModesRoundedPanel::Direction::vertical, QMargins(11, 9, 11, 9), 6, this);
    panel->setObjectName(QString::fromStdString("work-mode-card-" + scene.id));
    panel->contentLayout()->setSpacing(4);
    const QColor fill = context.color(ThemeToken::panelFill, 0.5, 0.62);
    // The strong border says that the work mode carries monitor settings, and nothing else: the
    // applied one says so with its badge.
    if (card.hasHardwareSteps) {
        panel->setColors(fill, context.color(ThemeToken::textPrimary, 0.9, 0.85), 1.8);
    } else {
        panel->setColors(fill, context.color(ThemeToken::border, 0.6), 1);
    }
    panel->setAccessibleName(QString::fromStdString(card.accessibilityLabel));
    auto& state = form_.formState();
    // A short-lived wrapper that works directly on the two form state members it is given. Each
    // handler below builds its own, and what it changes stays after the wrapper is gone.
    ModesRenameDrafts drafts(state.editingSceneID, state.sceneRenameDrafts);
    // Both conditions are needed: a work mode that is not custom keeps its apply row even if its
    // id is the one being edited.
    if (card.isCustom && drafts.isEditing(scene.id)) {
        addRenameForm(*panel, scene);
    } else {
        addApplyRow(*panel, card);
    }
    return panel;
}

// The rename form a custom work mode's card shows instead of its name while it is renamed.
void WorkModesSectionView::addRenameForm(ModesRoundedPanel& card, const DisplayScene& scene) {
    auto& context = form_.context();
    auto* panel = &card;
    auto& state = form_.formState();
    ModesRenameDrafts drafts(state.editingSceneID, state.sceneRenameDrafts);
    auto* field = new QLineEdit(panel);
    field->setObjectName(QStringLiteral("work-mode-naming-field"));
    field->setObjectName(QStringLiteral("work-mode-rename-field"));
    field->setPlaceholderText(context.text("작업 모드 이름"));
    field->setAccessibleName(field->placeholderText());
    field->setMaximumWidth(220);
    // setText() does not emit textEdited, so filling the field here does not write a draft.
    field->setText(QString::fromStdString(drafts.text(scene.id, scene.name)));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    auto* save = new QPushButton(context.text("저장"), panel);
    auto* cancel = new QPushButton(context.text("취소"), panel);
    // Said with the work mode they rename: every rename form has its own "저장" and "취소".
    const QString sceneName = QString::fromStdString(scene.displayName(context.language()));
    save->setAccessibleName(accessibleNameForItem(save->text(), sceneName, context.language()));
    cancel->setAccessibleName(accessibleNameForItem(cancel->text(), sceneName, context.language()));
    save->setEnabled(drafts.canCommit(scene.id, scene.name));
    // Typing stores the draft but does not call formStateDidChange(): a rebuild at each key would
    // replace the field under the user's cursor. The save button is therefore updated directly, by
    // the same canCommit() rule used when the form is built.
    connect(field, &QLineEdit::textEdited, panel, [this, scene, save](const QString& text) {
        auto& formState = form_.formState();
        ModesRenameDrafts edits(formState.editingSceneID, formState.sceneRenameDrafts);
        edits.write(scene.id, text.toStdString());
        save->setEnabled(edits.canCommit(scene.id, scene.name));
    });
    connect(save, &QPushButton::clicked, panel, [this, scene] {
        auto& formState = form_.formState();
        ModesRenameDrafts edits(formState.editingSceneID, formState.sceneRenameDrafts);
        // A refused rename keeps the form open with its draft; the status message says why.
        if (form_.context().facets().presets.renameCustomScene(scene, edits.text(scene.id, scene.name))) {
            // Ends the editing after a successful rename and drops the draft, so the next rebuild
            // draws the apply row again.
            edits.cancel(scene.id);
        }
        form_.formStateDidChange();
        // The button with this name is made only by addApplyRow(). After a refused rename the card
        // still shows its form, so the lookup finds no such button.
        focusAfterRenderOn(QString::fromStdString("work-mode-more-" + scene.id));
    });
    // The rename field has no submit action: Return does not save; Escape cancels.
    cancelOnEscape(*field, *cancel);
    connect(cancel, &QPushButton::clicked, panel, [this, scene] {
        auto& formState = form_.formState();
        ModesRenameDrafts(formState.editingSceneID, formState.sceneRenameDrafts).cancel(scene.id);
        // Announced before the focus is asked for, since the target button does not exist until
        // the rebuild has replaced this form with the apply row.
        form_.formStateDidChange();
        focusAfterRenderOn(QString::fromStdString("work-mode-more-" + scene.id));
    });
    panel->contentLayout()->addWidget(field);
    panel->contentLayout()->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    panel->contentLayout()->addLayout(buttons);
    // One pointer is enough for all cards, because the form state holds a single id being edited.
    renameField_ = field;
    renameSave_ = save;
}

// The card's apply button (name, marker, badge, reach) and its "더 보기" menu.
void WorkModesSectionView::addApplyRow(ModesRoundedPanel& card, const WorkModeCard& content) {
    auto& context = form_.context();
    auto* panel = &card;
    const DisplayScene scene = content.scene;
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    // This one flag drives the name's colour, the description, the tooltip and the enabled state,
    // so a card that cannot apply also says why.
    const bool unavailable = !workModesUnavailable_.isEmpty();
    auto* apply = new ModesRowButton(ModesRowButton::Direction::vertical, panel);
    apply->contentLayout()->setSpacing(4);
    // The name and the "적용됨" badge start at the card's top corners, where the focus ring curves
    // in: they keep the ring's room and as much again.
    apply->contentLayout()->setContentsMargins(focusRingContentRoom, focusRingContentRoom, focusRingContentRoom,
                                               focusRingContentRoom);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(5);
    auto* name = makeModesWrappedLabel(apply);
    // A card that cannot apply is drawn in the muted colour, name included.
    styleModesLabel(*name, QString::fromStdString(content.name), context, FontStyle::caption, FontWeight::semibold,
                    unavailable ? context.color(ThemeToken::textMuted) : context.primaryLabelColor());
    apply->adopt(name);
    // The name alone stretches, which pushes the marker and the badge to the right edge and lets a
    // long name wrap before it reaches them.
    nameRow->addWidget(name, 1);
    if (content.marker) {
        auto* marker = new StatusMarkerView(context, *content.marker, context.color(ThemeToken::textMuted), 8, apply);
        marker->setObjectName(QStringLiteral("work-mode-marker"));
        apply->adopt(marker);
        nameRow->addWidget(marker, 0, Qt::AlignVCenter);
    }
    if (content.isActive) {
        auto* badge = makeModesLabel(apply);
        badge->setObjectName(QStringLiteral("work-mode-active-badge"));
        styleModesLabel(*badge, QString::fromStdString(content.activeBadge), context, FontStyle::caption2,
                        FontWeight::semibold, context.color(ThemeToken::accentText));
        apply->adopt(badge);
        nameRow->addWidget(badge, 0, Qt::AlignVCenter);
    }
    apply->contentLayout()->addLayout(nameRow);
    auto* reach = makeModesWrappedLabel(apply);
    styleModesLabel(*reach, QString::fromStdString(content.reachLabel), context, FontStyle::caption2,
                    FontWeight::regular, context.color(ThemeToken::textMuted));
    apply->adopt(reach);
    apply->contentLayout()->addWidget(reach);
    apply->setAccessibleName(QString::fromStdString(content.accessibilityLabel));
    apply->setAccessibleDescription(unavailable ? workModesUnavailable_ : context.text("현재 연결된 모든 화면에 적용"));
    apply->setToolTip(unavailable ? workModesUnavailable_ : context.text("현재 연결된 모든 화면에 적용"));
    apply->setEnabled(!unavailable);
    // The work mode is captured by value because `content` refers to a list that is gone once
    // rebuild() returns. No displays are captured: the facet is given only the work mode.
    connect(apply, &QAbstractButton::clicked, apply,
            [this, scene] { form_.context().facets().presets.applySceneToVisibleDisplays(scene); });
    row->addWidget(apply, 1, Qt::AlignTop);
    // A card that shows its rename form adds no button, so positions here need not match cards_.
    // With three cards and the second being renamed, applyButtons_[1] belongs to the third card.
    applyButtons_.push_back(apply);

    auto* menuButton = makeModesMoreButton(context, QString::fromStdString(content.menuAccessibilityLabel), panel);
    menuButton->setAccessibleDescription(QString::fromStdString(content.menuAccessibilityHint));
    // The id in the name makes the button findable after a rebuild; the rename handlers build the
    // same string to return the focus here. Change both together.
    menuButton->setObjectName(QString::fromStdString("work-mode-more-" + scene.id));
    // The button is the menu's parent because setMenu() does not take ownership. The menu is thus
    // deleted along with its card.
    auto* menu = makeCardMenu(scene, menuButton);
    menuButton->setMenu(menu);
    menus_.emplace_back(scene.id, menu);
    row->addWidget(menuButton, 0, Qt::AlignTop);
    panel->contentLayout()->addLayout(row);
}

// Turns the item list from workModeCardMenu() into actions, in the list's order. Every connection
// has the menu button as its context, so it ends when a rebuild deletes the button. The handlers
// copy the work mode, since `scene` is a reference to the caller's local.
QMenu* WorkModesSectionView::makeCardMenu(const DisplayScene& scene, QWidget* menuButton) {
    auto& context = form_.context();
    auto* menu = new QMenu(menuButton);
    for (const auto& item : workModeCardMenu(scene, context.state().customDisplayGroups.value())) {
        switch (item.kind) {
        case WorkModeCardMenuItem::Kind::applyToDisplay: {
            // Software colour only, like the card: not offered to a display without colour tables.
            QAction* action = menu->addAction(withoutMnemonic(context.text(item.title)));
            action->setEnabled(thisDisplayUnavailable_.isEmpty());
            action->setToolTip(thisDisplayUnavailable_);
            // The display id is read when the entry is chosen, not when the menu is built.
            connect(action, &QAction::triggered, menuButton,
                    [this, scene] { form_.context().facets().presets.applyScene(scene, form_.displayID()); });
            break;
        }
        case WorkModeCardMenuItem::Kind::applyToGroup: {
            QMenu* groups = menu->addMenu(context.text(item.title));
            // Follows the reason for the cards, not the one for this display: a group may hold
            // other displays, so the submenu can be enabled while the entry for this display is
            // not.
            groups->menuAction()->setEnabled(workModesUnavailable_.isEmpty());
            // Each entry copies its group, because the item list lasts only as long as this
            // function. A change to the groups is watched by the binding and leads to new menus.
            for (const auto& group : item.groups) {
                // Group names are the user's own, shown as stored.
                connect(groups->addAction(withoutMnemonic(QString::fromStdString(group.name))), &QAction::triggered,
                        menuButton,
                        [this, scene, group] { form_.context().facets().presets.applyScene(scene, group); });
            }
            break;
        }
        case WorkModeCardMenuItem::Kind::divider: menu->addSeparator(); break;
        case WorkModeCardMenuItem::Kind::rename: {
            QAction* action = menu->addAction(withoutMnemonic(context.text(item.title)));
            action->setToolTip(context.text(item.help));
            // Only marks the work mode as being edited, starting from its present name. The
            // rebuild that follows makes makeCard() choose the rename form, and render() gives the
            // new field the focus.
            connect(action, &QAction::triggered, menuButton, [this, scene] {
                auto& formState = form_.formState();
                ModesRenameDrafts(formState.editingSceneID, formState.sceneRenameDrafts).begin(scene.id, scene.name);
                form_.formStateDidChange();
            });
            break;
        }
        case WorkModeCardMenuItem::Kind::remove:
            connect(
                menu->addAction(withoutMnemonic(context.text(item.title))), &QAction::triggered, menuButton,
                [this, scene] {
                    // The answer may come after this section is gone, so the callback holds the
                    // form, which outlives the section, and not `this`.
                    DisplayDetailForm* form = &form_;
                    // The work mode is captured by value: a list that changes before the
                    // answer still deletes this one, by id.
                    form_.confirmations().request(
                        DestructiveActionKind::deleteScene, scene.name, DestructiveConfirmationStyle::destructive,
                        [form, scene] {
                            form->context().facets().presets.deleteCustomScene(scene);
                            auto& formState = form->formState();
                            // Drops a rename that may be open for the deleted work mode, so that
                            // no draft or editing id is left for a card that no longer exists.
                            ModesRenameDrafts(formState.editingSceneID, formState.sceneRenameDrafts).cancel(scene.id);
                            form->formStateDidChange();
                        });
                });
            break;
        }
    }
    return menu;
}

// Builds one of two shapes, chosen by isNamingNewWorkMode: a dashed "+" button, or the form that
// names a new work mode. The handlers only change the form state, and the next rebuild swaps one
// shape for the other.
QWidget* WorkModesSectionView::makeAddCard() {
    auto& context = form_.context();
    auto& state = form_.formState();
    auto* panel = new ModesRoundedPanel(ModesRoundedPanel::Direction::vertical, QMargins(0, 0, 0, 0), 6, this);
    panel->setObjectName(QStringLiteral("new-work-mode-card"));
    if (!state.isNamingNewWorkMode) {
        panel->setColors(Qt::transparent, context.color(ThemeToken::border, 0.7), 1);
        panel->setDashes({4, 3});
        auto* plus = new ModesRowButton(ModesRowButton::Direction::vertical, panel);
        auto* label = makeModesLabel(plus);
        styleModesLabel(*label, QStringLiteral("+"), context, FontStyle::subheadline, FontWeight::semibold,
                        context.primaryLabelColor());
        label->setAlignment(Qt::AlignCenter);
        plus->contentLayout()->setContentsMargins(0, 14, 0, 14);
        plus->contentLayout()->addWidget(label);
        plus->adopt(label);
        plus->setToolTip(context.text("현재 연결된 화면들의 앱 색감 값을 새 작업 모드로 저장합니다."));
        plus->setAccessibleName(context.text("새 작업 모드 추가"));
        plus->setObjectName(QStringLiteral("work-mode-add"));
        connect(plus, &QAbstractButton::clicked, plus, [this] {
            form_.formState().isNamingNewWorkMode = true;
            form_.formStateDidChange();
        });
        panel->contentLayout()->addWidget(plus);
        return panel;
    }
    panel->setColors(context.color(ThemeToken::panelFill, 0.5, 0.62), Qt::transparent, 0);
    // The panel was made without margins so that the "+" button fills all of it. The form needs
    // the same margins as an ordinary card.
    panel->contentLayout()->setContentsMargins(11, 9, 11, 9);
    panel->contentLayout()->setSpacing(6);
    auto* field = new QLineEdit(panel);
    field->setObjectName(QStringLiteral("work-mode-naming-field"));
    field->setPlaceholderText(context.text("새 작업 모드 이름"));
    field->setAccessibleName(field->placeholderText());
    // The name typed so far comes from the form state, so a rebuild caused by something else, such
    // as a display being connected, does not lose it.
    field->setText(QString::fromStdString(state.newSceneName));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    auto* save = new QPushButton(context.text("저장"), panel);
    auto* cancel = new QPushButton(context.text("취소"), panel);
    save->setAccessibleName(accessibleNameForItem(save->text(), field->placeholderText(), context.language()));
    cancel->setAccessibleName(accessibleNameForItem(cancel->text(), field->placeholderText(), context.language()));
    save->setEnabled(canSaveNewName(state.newSceneName));
    // As in the rename form, typing updates the state and the save button without announcing a
    // change, so the field is not rebuilt while in use.
    connect(field, &QLineEdit::textEdited, panel, [this, save](const QString& text) {
        form_.formState().newSceneName = text.toStdString();
        save->setEnabled(canSaveNewName(form_.formState().newSceneName));
    });
    connect(save, &QPushButton::clicked, panel, [this] {
        auto& formState = form_.formState();
        // Must come before the name is cleared, since it is given the form state's own string.
        form_.context().facets().presets.saveCustomScene(formState.newSceneName);
        // Closed whatever the store did: its status message tells.
        formState.newSceneName.clear();
        formState.isNamingNewWorkMode = false;
        form_.formStateDidChange();
        focusAfterRenderOn(QStringLiteral("work-mode-add"));
    });
    // Only the buttons act: Return in the field does nothing; Escape cancels.
    cancelOnEscape(*field, *cancel);
    connect(cancel, &QPushButton::clicked, panel, [this] {
        auto& formState = form_.formState();
        // The typed name is dropped, so the form opens empty next time.
        formState.newSceneName.clear();
        formState.isNamingNewWorkMode = false;
        form_.formStateDidChange();
        focusAfterRenderOn(QStringLiteral("work-mode-add"));
    });
    panel->contentLayout()->addWidget(field);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    panel->contentLayout()->addLayout(buttons);
    // Set only in this branch; both stay null while the "+" button is shown.
    namingField_ = field;
    namingSave_ = save;
    return panel;
}

// Once the form that closed has been drawn away, the keyboard goes on at the control named
// `objectName`: the card's "더 보기" after a rename, the "+" card after naming a new work mode.
void WorkModesSectionView::focusAfterRenderOn(const QString& objectName) {
    // The lookup is passed as a function, not as a widget, because the target is created by a
    // rebuild that has not happened yet. It gives null when no control has that name.
    focusAfterRender(form_.context().mainQueue(), *this,
                     [this, objectName] { return findChild<QWidget*>(objectName); });
}

// Lays the existing cells out again by columns_, without making or deleting any. Both rebuild()
// and resizeEvent() end here, after setting columns_.
void WorkModesSectionView::placeCells() {
    for (QWidget* cell : cells_) grid_->removeWidget(cell);
    // A QGridLayout does not drop columns once it has had them. Going from 4 columns to 2 without
    // this reset, the two empty ones would keep their stretch and take up half the width.
    for (int column = 0; column < grid_->columnCount(); ++column) grid_->setColumnStretch(column, 0);
    for (std::size_t index = 0; index < cells_.size(); ++index) {
        // Cells fill the rows from the left: with 3 columns, index 4 goes to row 1, column 1.
        const int row = static_cast<int>(index) / columns_;
        const int column = static_cast<int>(index) % columns_;
        grid_->addWidget(cells_[index], row, column, Qt::AlignTop);
    }
    // Equal stretch goes to every column, filled or not. Two cells in a grid of three columns keep
    // a third of the width each instead of widening.
    for (int column = 0; column < columns_; ++column) {
        grid_->setColumnStretch(column, 1);
    }
}

void WorkModesSectionView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Cells move only when the count changes: with cells of 132, widths from 412 to 551 all give 3
    // columns, and 552 gives 4. An open name form stays the same widget throughout.
    const int columns = workModeGridColumns(event->size().width(), cellWidth_);
    if (columns != columns_) {
        columns_ = columns;
        placeCells();
    }
}

} // namespace ulvo
