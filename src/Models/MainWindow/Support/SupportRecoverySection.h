#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Models/Components/ChromeStyle.h"
#include "Models/EffectRecoveryState.h"
#include "Models/Language.h"
#include "Models/Theme/ThemeTokens.h"

namespace ulvo {

class DestructiveConfirmationCoordinator;

// What a recovery card's button asks of the store for the page's display.
enum class SupportRecoveryAction {
    resumeEffect,
    suspendEffect,
    exitStockComparison,
    enterStockComparison,
    undoLastChange,
    // The two reset actions: both ask for a confirmation first.
    restoreOutputColorCorrection,
    deleteSavedColorValues,
};

// One action card of the recovery section: a chip button with a badge icon and a caption under it.
struct SupportRecoveryActionCard {
    SupportRecoveryAction action = SupportRecoveryAction::suspendEffect;
    // Texts in the interface language.
    std::string title;
    std::string detail;
    // The button's tooltip: the card's own help, else its detail.
    std::string help;
    std::string symbolName;
    ChipProminence prominence = ChipProminence::neutral;
    bool isDisabled = false;
    // Drawn and announced as a destructive button.
    bool isDestructive = false;

    bool operator==(const SupportRecoveryActionCard&) const = default;
};

// The first block: the display's effect state, or a note that it could not be read.
struct SupportRecoveryStateBlock {
    // False when the store could not resolve the display: only `fallbackText` is shown.
    bool hasSnapshot = false;
    std::string title;
    std::string symbolName;
    std::string detail;
    // The state label's colour: the mode's own in the warm theme, which the precision theme draws
    // in its primary text colour for every mode.
    ThemeToken colorToken = ThemeToken::textPrimary;
    std::string fallbackText;

    bool operator==(const SupportRecoveryStateBlock&) const = default;
};

// The warning between the two reset actions.
struct SupportRecoveryIrreversibleNote {
    std::string title;
    std::string symbolName;
    std::string text;
    // The warning red of the theme.
    ThemeToken colorToken = ThemeToken::destructive;
    double dividerOpacity = 0.55;

    bool operator==(const SupportRecoveryIrreversibleNote&) const = default;
};

// Everything the recovery section of the support page shows for one display, in one language:
// the state, the three effect cards (only while the store knows the display's effect state), and
// the two reset actions around their warning. Pure; rebuilt on every change of the store.
struct SupportRecoverySection {
    SupportRecoveryStateBlock state;
    // Empty without a snapshot; otherwise the switch-off or resume card, the comparison card and
    // the undo card, in this order.
    std::vector<SupportRecoveryActionCard> effectCards;
    SupportRecoveryActionCard restoreCard;
    SupportRecoveryIrreversibleNote irreversibleNote;
    SupportRecoveryActionCard deleteCard;

    static SupportRecoverySection make(const std::optional<EffectRecoverySnapshot>& snapshot,
                                       bool softwareColorCorrectionEnabled, Language language);

    bool operator==(const SupportRecoverySection&) const = default;
};

// The token the state label of `mode` is drawn in: success while active, warning while suspended,
// accent while comparing.
ThemeToken supportRecoveryModeColorToken(EffectRecoveryMode mode);

// Why the comparison card is (or would be) unavailable, or what it does: the first that holds of
// "correction off", "already suspended", the plain explanation. In the interface language.
std::string supportStockComparisonHelp(bool softwareColorCorrectionEnabled, bool isSuspended, Language language);

// Files the confirmation of a reset action with the window's coordinator: the restore of the
// output colour correction (all displays) or the deletion of the saved values of the display
// named `displayLabel`. `perform` runs only when the user confirms. Nothing is filed while another
// confirmation is pending; returns whether this one was. Any other action files nothing.
bool requestSupportRecoveryConfirmation(DestructiveConfirmationCoordinator& coordinator, SupportRecoveryAction action,
                                        const std::string& displayLabel, std::function<void()> perform);

} // namespace ulvo
