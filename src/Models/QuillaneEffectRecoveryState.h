#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "Models/ColorAdjustment.h"
#include "Models/DisplayIdentity.h"
#include "Models/RawValue.h"
#include "Models/UUID.h"

namespace ulvo {

// Whether a display's software colour is in force, turned off for a while by the user, or
// replaced by the unadjusted picture while a compare button is held.
enum class QuillaneEffectRecoveryMode {
    active,
    suspended,
    comparingStock,
};

inline constexpr std::array<QuillaneEffectRecoveryMode, 3> quillaneEffectRecoveryModeAllCases{
    QuillaneEffectRecoveryMode::active,
    QuillaneEffectRecoveryMode::suspended,
    QuillaneEffectRecoveryMode::comparingStock,
};

std::string rawValue(QuillaneEffectRecoveryMode mode);
template <>
std::optional<QuillaneEffectRecoveryMode> fromRawValue<QuillaneEffectRecoveryMode>(std::string_view rawValue);

// The adjustment saved before a display's latest change, or none when the display had no saved
// adjustment then (undoing removes the saved adjustment).
struct QuillanePreviousAdjustment {
    struct None {
        bool operator==(const None&) const = default;
    };
    std::variant<None, ColorAdjustment> value;

    static QuillanePreviousAdjustment none() { return {None{}}; }
    static QuillanePreviousAdjustment of(const ColorAdjustment& adjustment) { return {adjustment}; }

    // The saved adjustment, or null for none.
    const ColorAdjustment* adjustment() const { return std::get_if<ColorAdjustment>(&value); }

    bool operator==(const QuillanePreviousAdjustment&) const = default;
};

// What the interface shows of one display's effect state.
struct QuillaneEffectRecoverySnapshot {
    std::string displayIdentityRawValue;
    QuillaneEffectRecoveryMode mode = QuillaneEffectRecoveryMode::active;
    bool canUndo = false;

    bool operator==(const QuillaneEffectRecoverySnapshot&) const = default;
};

// The handle of one hold-to-compare press.
struct QuillaneTemporaryNeutralComparisonToken {
    UUID id;
    std::string displayIdentityRawValue;

    static QuillaneTemporaryNeutralComparisonToken fresh(std::string displayIdentityRawValue);

    bool operator==(const QuillaneTemporaryNeutralComparisonToken&) const = default;
};

// The run's effect and undo bookkeeping, keyed by the raw value of each display's recovery
// identity (its colour-adjustment storage key), so look-alike displays keep separate entries.
// Held in memory only, on the main thread.
struct QuillaneEffectRecoveryState {
    // Only displays whose mode is not active.
    std::map<std::string, QuillaneEffectRecoveryMode> modesByDisplayIdentity;
    // Displays whose latest change can be undone.
    std::map<std::string, QuillanePreviousAdjustment> undoByDisplayIdentity;

    // Records the mode; active removes the entry.
    void setMode(QuillaneEffectRecoveryMode mode, const DisplayIdentity& identity);

    QuillaneEffectRecoverySnapshot snapshot(const DisplayIdentity& identity) const;

    // Keeps only the entries of displays still visible.
    void reconcileVisibleIdentities(const std::set<std::string>& visibleRawValues);

    bool operator==(const QuillaneEffectRecoveryState&) const = default;
};

} // namespace ulvo

template <>
struct std::hash<ulvo::QuillaneTemporaryNeutralComparisonToken> {
    std::size_t operator()(const ulvo::QuillaneTemporaryNeutralComparisonToken& token) const noexcept;
};
