/*
 * Builds the recovery cards for one display and rebuilds them from scratch on each redraw. A
 * StoreBinding calls render(), which turns the display's recovery snapshot, the correction switch
 * and the language into a SupportRecoverySection, then lays that content out as flat blocks of
 * cards in a fresh body. Each card's button leads back to perform(), which calls the store
 * directly or first hands the call to the confirmation coordinator. Nothing is patched in place,
 * so widgets from one render, including the pointers in buttons_, must not be kept across the
 * next.
 */
#include "Views/MainWindow/Support/SupportRecoverySectionView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Models/Components/DestructiveConfirmationCoordinator.h"
#include "Services/DisplayStore/DisplayStoreColorOperations.h"
#include "Services/DisplayStore/DisplayStoreColorProfileOperations.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/DisplayStoreRecoveryOperations.h"
#include "Services/DisplayStore/DisplayStoreState.h"
#include "Views/Bridge/FocusKeeper.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/AccessibleRole.h"
#include "Views/Components/PanelFrame.h"
#include "Views/Components/SupportChipButton.h"
#include "Views/Components/ViewContext.h"
#include "Views/MainWindow/Support/SupportSymbolView.h"
#include "Views/MainWindow/Support/SupportViewParts.h"

namespace ulvo {

// Sets up the outer layout and the watches before the first renderNow(), because render() puts its
// body into layout_. That first call also fills content_ and buttons_, so content() and button()
// can be used as soon as the constructor returns.
SupportRecoverySectionView::SupportRecoverySectionView(ViewContext& context,
                                                       DestructiveConfirmationCoordinator& confirmations,
                                                       DisplayID displayID, QWidget* parent)
    : QWidget(parent), context_(context), confirmations_(confirmations), displayID_(displayID) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    binding_ = std::make_unique<StoreBinding>(context_.mainQueue(), [this] { render(); });
    const auto& state = context_.state();
    // The watches stand for what render() depends on. An input that render() starts to read
    // without a watch here would leave old cards on screen until something else caused a redraw.
    binding_->watch(state.recoverySnapshots);
    binding_->watch(state.softwareColorCorrectionEnabled);
    binding_->watch(state.displays);
    context_.watchEnvironment(*binding_);
    binding_->renderNow();
}

SupportRecoverySectionView::~SupportRecoverySectionView() = default;

// The display is a plain member and not a watched value, so the redraw has to be asked for here.
// Setting the same display again returns early and keeps the present widgets.
void SupportRecoverySectionView::setDisplayID(DisplayID displayID) {
    if (displayID == displayID_) return;
    displayID_ = displayID;
    binding_->renderNow();
}

// Searches the cards of the latest render in the order they were built: effect cards, restore,
// delete. The result is null for an action without a card, and a pointer found here is good only
// until the next render.
SupportChipButton* SupportRecoverySectionView::button(SupportRecoveryAction action) const {
    for (const auto& [shown, button] : buttons_) {
        if (shown == action) return button;
    }
    return nullptr;
}

// Hands back two things: the block, which the caller must add to its column, and through
// contentLayout the layout to fill. The divider is already the first item, so whatever the caller
// adds lands below it.
QWidget* SupportRecoverySectionView::makeFlatBlock(QWidget* parent, QVBoxLayout*& contentLayout) {
    // An untitled flat card: a divider, then its parts 10 points apart, without a panel of its own.
    auto* block = new QWidget(parent);
    contentLayout = new QVBoxLayout(block);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(10);
    contentLayout->addWidget(makeSupportDivider(context_.color(ThemeToken::border), block));
    return block;
}

// Builds one card, a button above its explanation, and records the button in buttons_. The
// explanation doubles as the button's accessible description, so a screen reader gives it together
// with the title.
QWidget* SupportRecoverySectionView::makeActionCard(const SupportRecoveryActionCard& card, QWidget* parent) {
    auto* frame = makeSupportCard(context_, PanelKind::soft, 14, 16, parent);
    frame->contentLayout()->setSpacing(9);
    SupportChipButton::Options options;
    options.symbolName = card.symbolName;
    options.symbolSize = 28;
    options.symbolOnTile = true;
    options.wraps = true;
    options.fontStyle = std::nullopt;
    options.fontWeight = std::nullopt;
    auto* button = new SupportChipButton(context_, QString::fromStdString(card.title), card.prominence, options, frame);
    button->setEnabled(!card.isDisabled);
    button->setToolTip(QString::fromStdString(card.help));
    button->setAccessibleName(QString::fromStdString(card.title));
    button->setAccessibleDescription(QString::fromStdString(card.detail));
    // The action is copied because card refers into content_, which the next render replaces while
    // the old button may still exist. With this as the connection's context, Qt drops the
    // connection when the section is destroyed.
    const auto action = card.action;
    connect(button, &QAbstractButton::clicked, this, [this, action] { perform(action); });
    // Left alignment keeps the button at its own width, while the label below is added without
    // alignment and takes the full width to wrap in.
    frame->contentLayout()->addWidget(button, 0, Qt::AlignLeft);
    frame->contentLayout()->addWidget(makeSupportWrappingLabel(context_, QString::fromStdString(card.detail),
                                                               FontStyle::caption, std::nullopt,
                                                               context_.secondaryLabelColor(), frame));
    buttons_.emplace_back(card.action, button);
    return frame;
}

// Replaces the whole body in a fixed order: state, effect cards if there are any, then the reset
// block with restore, the warning note and delete.
void SupportRecoverySectionView::render() {
    // The body is rebuilt; the focused control's place keeps the focus, and the page does not scroll.
    const FocusKeeper focus(*this);
    // The focus keeper above must exist before the old body is replaced, while the focused control
    // is still in place. As a local it is destroyed when render() returns, after the new body has
    // joined the layout.
    const auto& state = context_.state();
    content_ = SupportRecoverySection::make(context_.facets().recovery.recoverySnapshot(displayID_),
                                            state.softwareColorCorrectionEnabled.value(), context_.language());
    // The recorded buttons belong to the body that is about to be discarded. Without this,
    // button() would find the old ones first, since new entries are appended.
    buttons_.clear();
    auto* column = replaceSupportBody(*this, *layout_, body_, 14);

    QVBoxLayout* stateLayout = nullptr;
    column->addWidget(makeFlatBlock(body_, stateLayout));
    // With a snapshot the state is a card whose symbol and title share one mode colour. Without
    // one, a single line of fallback text takes its place, and the blocks below are still built.
    if (content_.state.hasSnapshot) {
        auto* panel = makeSupportCard(context_, PanelKind::soft, 14, 16, body_);
        panel->contentLayout()->setSpacing(8);
        const QColor modeColor = context_.color(content_.state.colorToken);
        auto* titleRow = new QHBoxLayout();
        titleRow->setSpacing(6);
        auto* symbol =
            new SupportSymbolView(context_, content_.state.symbolName, 16, SupportSymbolView::Look::plain, panel);
        symbol->setColor(modeColor);
        titleRow->addWidget(symbol, 0, Qt::AlignTop);
        // Stretch 1 gives the title all the width the symbol leaves, so a long title wraps beside
        // the symbol, which stays at the top.
        titleRow->addWidget(makeSupportWrappingLabel(context_, QString::fromStdString(content_.state.title),
                                                     FontStyle::subheadline, FontWeight::semibold, modeColor, panel),
                            1);
        panel->contentLayout()->addLayout(titleRow);
        panel->contentLayout()->addWidget(
            makeSupportWrappingLabel(context_, QString::fromStdString(content_.state.detail), FontStyle::caption,
                                     std::nullopt, context_.secondaryLabelColor(), panel));
        stateLayout->addWidget(panel);
    } else {
        stateLayout->addWidget(makeSupportBodyLabel(context_, QString::fromStdString(content_.state.fallbackText),
                                                    context_.secondaryLabelColor(), body_));
    }

    // An empty list skips the block altogether, as makeFlatBlock would otherwise leave a divider
    // with nothing under it.
    if (!content_.effectCards.empty()) {
        QVBoxLayout* effectLayout = nullptr;
        column->addWidget(makeFlatBlock(body_, effectLayout));
        for (const auto& card : content_.effectCards) effectLayout->addWidget(makeActionCard(card, body_));
    }

    QVBoxLayout* resetLayout = nullptr;
    column->addWidget(makeFlatBlock(body_, resetLayout));
    resetLayout->addWidget(makeActionCard(content_.restoreCard, body_));
    const auto& note = content_.irreversibleNote;
    const QColor red = context_.color(note.colorToken);
    // The note sits between the two reset cards, so its warning is read just before the delete
    // button.
    auto* noteBlock = new QWidget(body_);
    auto* noteLayout = new QVBoxLayout(noteBlock);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    noteLayout->setSpacing(8);
    noteLayout->addWidget(makeSupportDivider(context_.color(note.colorToken, note.dividerOpacity), noteBlock));
    auto* noteTitleRow = new QHBoxLayout();
    noteTitleRow->setSpacing(6);
    auto* warning = new SupportSymbolView(context_, note.symbolName, 16, SupportSymbolView::Look::plain, noteBlock);
    warning->setColor(red);
    noteTitleRow->addWidget(warning, 0, Qt::AlignTop);
    auto* noteTitle = makeSupportWrappingLabel(context_, QString::fromStdString(note.title), FontStyle::body,
                                               FontWeight::semibold, red, noteBlock);
    // Marks the title as a heading for assistive technology, which cannot tell that from its
    // weight and colour.
    setAccessibleRole(*noteTitle, AccessibleRole::heading);
    noteTitleRow->addWidget(noteTitle, 1);
    noteLayout->addLayout(noteTitleRow);
    noteLayout->addWidget(makeSupportWrappingLabel(context_, QString::fromStdString(note.text), FontStyle::caption,
                                                   std::nullopt, context_.secondaryLabelColor(), noteBlock));
    resetLayout->addWidget(noteBlock);
    resetLayout->addWidget(makeActionCard(content_.deleteCard, body_));

    // The body goes in only now that it is filled, because replaceSupportBody leaves this step to
    // its caller. A child created under a visible parent stays hidden until it is shown, and
    // adding it to the layout takes care of that.
    layout_->addWidget(body_);
}

// Carries out a card's action for the display selected at the time of the click. The effect and
// undo actions call the store at once, while the two resets only pass a callback to the
// confirmation request. The switch has no default, so a new action needs a case of its own.
void SupportRecoverySectionView::perform(SupportRecoveryAction action) {
    const DisplayStoreFacets& store = context_.facets();
    const DisplayID displayID = displayID_;
    switch (action) {
    case SupportRecoveryAction::resumeEffect: store.recovery.resumeEffect(displayID); break;
    case SupportRecoveryAction::suspendEffect: store.recovery.suspendEffect(displayID); break;
    case SupportRecoveryAction::exitStockComparison: store.recovery.exitStockComparison(displayID); break;
    case SupportRecoveryAction::enterStockComparison: store.recovery.enterStockComparison(displayID); break;
    case SupportRecoveryAction::undoLastChange: store.recovery.undoLastSoftwareAdjustment(displayID); break;
    case SupportRecoveryAction::restoreOutputColorCorrection:
        requestSupportRecoveryConfirmation(confirmations_, action, std::string(),
                                           [&store] { store.colorProfiles.restoreCalibratedColour(); });
        break;
    case SupportRecoveryAction::deleteSavedColorValues:
        requestSupportRecoveryConfirmation(confirmations_, action, store.displays.displayLabel(displayID),
                                           [&store, displayID] { store.color.clearSavedAdjustment(displayID); });
        break;
    }
}

} // namespace ulvo
