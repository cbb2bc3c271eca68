#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Models/DisplayID.h"
#include "Models/EffectRecoveryState.h"
#include "Models/Language.h"

namespace ulvo {

// The hold-to-compare control apart from its drawing: while it is held (or toggled on from the
// keyboard) one display shows its picture without the software colour correction. The model asks
// the store to begin a temporary neutral comparison, keeps the token the store returns and hands
// it back to end it. It saves nothing and keeps no other state.
//
// A press, and every movement while it is held, asks the store when no comparison runs: a
// store that refused (no token) is asked again at the next movement, and says again why.
//
// Main thread only; the two functions are called synchronously and must outlive the model.
class HoldToCompareModel {
public:
    using Token = TemporaryNeutralComparisonToken;
    using Begin = std::function<std::optional<Token>(DisplayID)>;
    using End = std::function<void(const std::optional<Token>&)>;

    HoldToCompareModel(Begin begin, End end);

    // Whether this control holds a running comparison.
    bool isComparing() const { return token_.has_value(); }
    const std::optional<Token>& token() const { return token_; }

    // Pointer pressed, and every move while it stays pressed.
    void pointerPressed(DisplayID displayID, bool isEnabled);
    void pointerMoved(DisplayID displayID, bool isEnabled);
    // Pointer released: ends the comparison, however it was started.
    void pointerReleased();
    // Space or Return (key-down only), or the accessibility default action: begins when idle,
    // ends when comparing.
    void toggle(DisplayID displayID, bool isEnabled);
    // The control leaves the screen, or the application is about to become inactive.
    void endComparison();

private:
    void beginIfNeeded(DisplayID displayID, bool isEnabled);

    Begin begin_;
    End end_;
    std::optional<Token> token_;
};

// What the hold-to-compare control shows, for its state and the interface language.
struct HoldToComparePresentation {
    std::string title;
    std::string subtitle;
    std::string accessibilityLabel;
    std::string accessibilityValue;
    std::string accessibilityHint;
    std::string helpText;
    // "eye.fill" while comparing, "eye" otherwise.
    std::string symbolName;
    // The interactive form (enabled, or comparing): focusable, a button with a default action.
    bool isInteractive = false;
    // 1 when enabled, 0.45 otherwise (also while this control's own comparison runs).
    double opacity = 1;

    static HoldToComparePresentation make(bool isComparing, bool isEnabled, Language language);

    bool operator==(const HoldToComparePresentation&) const = default;
};

} // namespace ulvo
