/*
 * Draws the colour-profile part of a display page by throwing away its widgets and rebuilding them
 * from the store's current state on each render. The user's choice is kept outside the widgets, in
 * the page state's draft map keyed by display, so it outlives a redraw and a switch to another
 * display. Picker and button handlers change that map, report the page-state change and mark the
 * binding dirty, which leads back to render(). Applying and restoring go through the confirmation
 * coordinator, and the store is asked to write inside the confirmed callback.
 */
#include "Views/MainWindow/Display/DisplayColorProfileSection.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "Models/ColorOutput/DisplayProfileModeWorkflowState.h"
#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Models/MainWindow/DisplayDetailFormState.h"
#include "Models/MainWindow/Display/DisplayColorProfileSectionModel.h"
#include "Services/DisplayStore/DisplayStoreColorProfileOperations.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Display/DisplayStateObservationRows.h"
#include "Views/MainWindow/Display/SDRHDRAutoProfileEditor.h"
#include "Views/Bridge/DisplayListProjections.h"

namespace ulvo {

namespace {

// Returns nothing when the display has no entry. An entry that exists counts as a draft whatever
// its text, even when it names the profile already in use, and this is what enables the cancel
// button.
std::optional<std::string> profileSectionDraft(const DisplayDetailFormState& state, DisplayID displayID) {
    const auto found = state.draftProfileIDs.find(displayID);
    if (found == state.draftProfileIDs.end()) return std::nullopt;
    return found->second;
}

} // namespace

DisplayColorProfileSection::DisplayColorProfileSection(DisplayColorSectionEnvironment environment, DisplayID displayID,
                                                       QWidget* parent)
    : QWidget(parent), environment_(environment), displayID_(displayID) {
    content_ = new QVBoxLayout(this);
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(10);
    ViewContext& context = environment_.context;
    // The callback holds a bare this, which works because the section owns the binding. The header
    // declares binding_ last, so it is destroyed before the other members that render() uses.
    // content_ must already exist here, since render() starts by emptying it.
    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    const auto& state = context.state();
    binding_->watch(state.colorProfileStates);
    // Watched through a projection of the display list instead of the list itself, so the
    // projection decides which display changes redraw the section.
    binding_->watch(state.displays, displaysWithoutBrightnessValues);
    binding_->watch(state.displayAliasesByKey);
    binding_->watch(environment_.confirmations.pending());
    context.watchEnvironment(*binding_);
    binding_->renderNow();
}

// Defined here because the header only forward-declares StoreBinding, and unique_ptr needs the
// complete type to delete it.
DisplayColorProfileSection::~DisplayColorProfileSection() = default;

// Setting the same display again does nothing, so an open picker is not torn down for no reason.
// The old display's draft stays in the page state under its own id and is shown again when that
// display returns.
void DisplayColorProfileSection::setDisplayID(DisplayID displayID) {
    if (displayID == displayID_) return;
    displayID_ = displayID;
    binding_->renderNow();
}

// Rebuilds the whole column for displayID_. Nothing in the old widgets is reused, so anything that
// must survive a redraw has to live in the store or the page state.
void DisplayColorProfileSection::render() {
    clearDisplayColorLayout(content_);
    // The old controls are already scheduled for deletion, so the pointers are reset at once.
    // Those that the branch below does not set again stay null, which is what the public accessors
    // promise.
    picker_ = nullptr;
    apply_ = clear_ = refresh_ = restore_ = nullptr;
    ViewContext& context = environment_.context;

    auto* intro = makeDisplayColorText(
        this, context,
        context.text("고급 설정입니다. 시스템이 이 디스플레이의 색을 해석할 때 쓰는 기준이며, 일반적인 밝기/색온도 "
                     "조정과는 별개입니다."),
        FontStyle::caption, true);
    intro->setToolTip(context.text("ICC 색상 프로파일은 앱의 화면 출력 보정이 아니라 시스템이 디스플레이 색을 "
                                   "해석하는 기준입니다. 잘못 보이면 기본 프로파일로 되돌릴 수 있습니다."));
    content_->addWidget(intro);

    // The state may be absent. buildProfileBlock() dereferences it without another test, so
    // showsColorProfileBlock() has to be false for an absent state.
    const auto state = context.facets().colorProfiles.colorProfileState(displayID_);
    if (showsColorProfileBlock(state)) {
        buildProfileBlock();
        content_->addWidget(makeDisplayColorDivider(this, environment_.context));
        content_->addWidget(new SDRHDRAutoProfileEditor(environment_, displayID_, this));
    } else {
        buildEmptyState();
    }
    content_->addWidget(new DisplayStateObservationRows(context, displayID_, this));
}

// Must be called only when the store has a profile state for displayID_; render() checks this
// first. The draft is read again on each build, which is how the new picker and buttons come to
// reflect a choice made in the old ones.
void DisplayColorProfileSection::buildProfileBlock() {
    ViewContext& context = environment_.context;
    DisplayStoreColorProfileOperations& store = context.facets().colorProfiles;
    const DisplayColorProfileState state = *store.colorProfileState(displayID_);
    const auto draft = profileSectionDraft(environment_.pageState, displayID_);
    const Language language = context.language();

    if (const auto current = state.currentProfile()) {
        auto* value = new QWidget(this);
        auto* lines = new QVBoxLayout(value);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        auto* name = makeDisplayColorText(value, context, QString::fromStdString(current->displayName()),
                                          FontStyle::callout, false);
        name->setAlignment(Qt::AlignRight);
        lines->addWidget(name);
        const std::string badges = profileStatusBadgeLine(*current, language);
        // Without badges the second line is left out, so the row does not keep an empty line under
        // the name.
        if (!badges.empty()) {
            auto* badgeLine =
                makeDisplayColorText(value, context, QString::fromStdString(badges), FontStyle::caption, true);
            badgeLine->setAlignment(Qt::AlignRight);
            lines->addWidget(badgeLine);
        }
        content_->addWidget(makeDisplayColorLabelledRow(this, context, context.text("현재 프로파일"), value));
    }

    // Built from the store's workflow state alone. The draft is not passed in, so choosing another
    // profile in the picker does not by itself change this row.
    if (const auto workflow = store.profileModeWorkflowState(displayID_)) {
        auto* value = new QWidget(this);
        auto* lines = new QVBoxLayout(value);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        auto* intent = makeDisplayColorText(
            value, context, context.text(profileDynamicRangePreviewText(workflow->currentProfileIntent)),
            FontStyle::callout, false);
        intent->setAlignment(Qt::AlignRight);
        lines->addWidget(intent);
        auto* basis = makeDisplayColorText(value, context, context.text("프로파일 이름 기준 · 자동 전환 없음"),
                                           FontStyle::caption, true);
        basis->setAlignment(Qt::AlignRight);
        lines->addWidget(basis);
        auto* row = makeDisplayColorLabelledRow(this, context, context.text("SDR/HDR 미리보기"), value);
        row->setToolTip(context.text(
            "프로파일 이름만 보고 SDR/HDR 성격을 추정합니다. 프로파일이나 디스플레이 모드는 바꾸지 않습니다."));
        content_->addWidget(row);
    }

    picker_ = new QComboBox(this);
    setAccessibleChoiceName(*picker_, context.text("프로파일 선택"));
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker_->setMinimumContentsLength(12);
    for (const auto& profile : state.profiles) {
        // The name is what the user sees and the id travels as item data. Selection and drafts go
        // by id, so two profiles with the same display name stay distinct.
        picker_->addItem(QString::fromStdString(profile.displayName()), QString::fromStdString(profile.id));
    }
    // findData gives -1 when the selected id is not in the list, and setCurrentIndex(-1) then
    // leaves the picker with no selection instead of showing a wrong profile.
    picker_->setCurrentIndex(picker_->findData(QString::fromStdString(selectedColorProfileID(state, draft)),
                                               Qt::UserRole, Qt::MatchExactly));
    picker_->setToolTip(
        context.text("먼저 프로파일을 선택한 뒤 ‘적용’을 눌러야 시스템 기본 색상 프로파일로 저장됩니다."));
    // activated is emitted for a user's choice and not for setCurrentIndex, so the selection made
    // during a render never creates a draft. It is also emitted when the user picks the item
    // already selected, which records that profile as a draft.
    QObject::connect(picker_, &QComboBox::activated, this, [this](int index) {
        if (!picker_ || index < 0) return;
        environment_.pageState.draftProfileIDs[displayID_] = picker_->itemData(index).toString().toStdString();
        environment_.didChangePageState();
        // The draft map is not one of the store values watched in the constructor, so the redraw
        // that updates the buttons has to be requested here.
        binding_->markDirty();
    });
    content_->addWidget(makeDisplayColorLabelledRow(this, context, context.text("프로파일 선택"), picker_));

    auto* applyRow = new DisplayColorFlowLayout(8);
    apply_ = new ChipButton(context, context.text("선택한 프로파일 적용…"), ChipProminence::neutral, this);
    apply_->setEnabled(!profileApplyDisabled(state, draft));
    apply_->setToolTip(
        context.text("선택한 ICC 색상 프로파일을 이 디스플레이의 시스템 기본 프로파일로 명시적으로 저장합니다."));
    QObject::connect(apply_, &QAbstractButton::clicked, this, [this] { requestApply(); });
    clear_ = new ChipButton(context, context.text("선택 취소"), ChipProminence::neutral, this);
    clear_->setEnabled(draft.has_value());
    QObject::connect(clear_, &QAbstractButton::clicked, this, [this] {
        environment_.pageState.draftProfileIDs.erase(displayID_);
        environment_.didChangePageState();
        binding_->markDirty();
    });
    // The flow layout moves the second button to a new line when the column is too narrow for
    // both. addLayout then hands the layout to content_, and clearDisplayColorLayout empties and
    // deletes it at the next render.
    applyRow->addWidget(apply_);
    applyRow->addWidget(clear_);
    content_->addLayout(applyRow);

    for (const auto& profile : state.profiles) {
        auto* row = new QWidget(this);
        auto* lines = new QVBoxLayout(row);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        auto* top = new QHBoxLayout;
        top->addWidget(makeDisplayColorText(row, context, QString::fromStdString(profile.displayName()),
                                            FontStyle::callout, false),
                       1);
        if (profile.isCurrent) {
            auto* current = makeDisplayColorText(row, context, context.text("현재"), FontStyle::caption, false,
                                                 FontWeight::semibold);
            // The mark must keep its full width. The name beside it has the stretch and wraps
            // instead, so a long profile name cannot squeeze the mark into several lines.
            current->setWordWrap(false);
            top->addWidget(current, 0, Qt::AlignTop);
        }
        lines->addLayout(top);
        lines->addWidget(makeDisplayColorText(row, context, QString::fromStdString(profileSummary(profile, language)),
                                              FontStyle::caption, true));
        row->setToolTip(QString::fromStdString(profileFileHelp(profile, language)));
        content_->addWidget(row);
    }

    auto* actionRow = new DisplayColorFlowLayout(8);
    refresh_ = new ChipButton(context, context.text("프로파일 정보 새로고침"), ChipProminence::neutral, this);
    QObject::connect(refresh_, &QAbstractButton::clicked, this, [this] {
        // Copied first so that the draft erased below belongs to the display that was refreshed,
        // whatever the store call sets off in between.
        const DisplayID displayID = displayID_;
        environment_.context.facets().colorProfiles.refreshColorProfile(displayID);
        // Cleared even when the refresh fails: the user asked to start over from what is read.
        environment_.pageState.draftProfileIDs.erase(displayID);
        environment_.didChangePageState();
        binding_->markDirty();
    });
    restore_ = new ChipButton(context, context.text("기본 프로파일로 복원…"), ChipProminence::neutral, this);
    restore_->setEnabled(!restoreDefaultColorProfileDisabled(state));
    restore_->setToolTip(context.text(
        "이 디스플레이에 지정한 사용자 색상 프로파일을 지우고, 시스템이 제공하는 기본 프로파일로 되돌립니다."));
    QObject::connect(restore_, &QAbstractButton::clicked, this, [this] { requestRestore(); });
    actionRow->addWidget(refresh_);
    actionRow->addWidget(restore_);
    content_->addLayout(actionRow);
}

// Reads the state again and passes it on as an optional, because this branch also covers a display
// with no state at all. Of the five controls only refresh_ is set here; the others stay null from
// render().
void DisplayColorProfileSection::buildEmptyState() {
    ViewContext& context = environment_.context;
    const auto state = context.facets().colorProfiles.colorProfileState(displayID_);
    content_->addWidget(makeDisplayColorEmptyState(this, context, context.text(colorProfileEmptyStateTitle(state)),
                                                   context.text(colorProfileEmptyStateDescription(state)), 24));
    refresh_ = new ChipButton(context, context.text("프로파일 정보 새로고침"), ChipProminence::neutral, this);
    // Unlike the profile block's button, this one leaves the drafts alone.
    QObject::connect(refresh_, &QAbstractButton::clicked, this,
                     [this] { environment_.context.facets().colorProfiles.refreshColorProfile(displayID_); });
    content_->addWidget(refresh_, 0, Qt::AlignHCenter);
}

// Works from the state and draft at the moment of the click, not from those of the last render. If
// the state has gone or there is no profile to apply, it returns without asking anything.
void DisplayColorProfileSection::requestApply() {
    const DisplayStoreFacets& store = environment_.context.facets();
    const auto state = store.colorProfiles.colorProfileState(displayID_);
    if (!state) return;
    const auto profileID = colorProfileIDToApply(*state, profileSectionDraft(environment_.pageState, displayID_));
    if (!profileID) return;
    const std::string label = store.displays.displayLabel(displayID_);
    const std::string target = profileConfirmationTarget(*profileID, *state, label, environment_.context.language());
    const DisplayID displayID = displayID_;
    // The confirmation can be answered after the section has moved to another display or been
    // destroyed, so the callback takes copies of what it needs and no bare this. If it is asked
    // for display 1 and confirmed while the page shows display 2, the profile is set on 1, the
    // draft of 1 is erased and the draft of 2 stays. The store facets and the page state are held
    // by reference and pointer, so both must outlive the pending request.
    DisplayDetailFormState* pageState = &environment_.pageState;
    const auto didChange = environment_.pageStateDidChange;
    QPointer<DisplayColorProfileSection> self(this);
    environment_.confirmations.request(DestructiveActionKind::applyColorProfile, target,
                                       DestructiveConfirmationStyle::standard,
                                       [&store, pageState, didChange, displayID, id = *profileID, self] {
                                           store.colorProfiles.setColorProfile(id, displayID);
                                           pageState->draftProfileIDs.erase(displayID);
                                           // The notification is a copy and may be empty. It runs
                                           // even when the section is gone, because the page state
                                           // it reports on has changed either way; the redraw
                                           // needs a living section.
                                           if (didChange) didChange();
                                           if (self) self->binding_->markDirty();
                                       });
}

// Follows the pattern of requestApply(), with the same lifetime rules for what the callback
// captures. It needs no profile state, since the store call takes just the display id; the
// button's enabled state is the check that a restore makes sense.
void DisplayColorProfileSection::requestRestore() {
    const DisplayStoreFacets& store = environment_.context.facets();
    const std::string label = store.displays.displayLabel(displayID_);
    const DisplayID displayID = displayID_;
    DisplayDetailFormState* pageState = &environment_.pageState;
    const auto didChange = environment_.pageStateDidChange;
    QPointer<DisplayColorProfileSection> self(this);
    environment_.confirmations.request(DestructiveActionKind::restoreDefaultColorProfile, label,
                                       DestructiveConfirmationStyle::destructive,
                                       [&store, pageState, didChange, displayID, self] {
                                           store.colorProfiles.restoreFactoryColorProfile(displayID);
                                           // A leftover draft would keep the picker on the earlier
                                           // choice, so it is dropped and the picker falls back to
                                           // what the store reports.
                                           pageState->draftProfileIDs.erase(displayID);
                                           if (didChange) didChange();
                                           if (self) self->binding_->markDirty();
                                       });
}

} // namespace ulvo
