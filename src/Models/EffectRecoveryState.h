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
enum class EffectRecoveryMode {
    active,
    suspended,
    comparingStock,
};

inline constexpr std::array<EffectRecoveryMode, 3> effectRecoveryModeAllCases{
    EffectRecoveryMode::active,
    EffectRecoveryMode::suspended,
    EffectRecoveryMode::comparingStock,
};

std::string rawValue(EffectRecoveryMode mode);
template <>
std::optional<EffectRecoveryMode> fromRawValue<EffectRecoveryMode>(std::string_view rawValue);

// The adjustment saved before a display's latest change, or none when the display had no saved
// adjustment then (undoing removes the saved adjustment).
struct PreviousAdjustment {
    struct None {
        bool operator==(const None&) const = default;
    };
    std::variant<None, ColorAdjustment> value;

    static PreviousAdjustment none() { return {None{}}; }
    static PreviousAdjustment of(const ColorAdjustment& adjustment) { return {adjustment}; }

    // The saved adjustment, or null for none.
    const ColorAdjustment* adjustment() const { return std::get_if<ColorAdjustment>(&value); }

    bool operator==(const PreviousAdjustment&) const = default;
};

// What the interface shows of one display's effect state.
struct EffectRecoverySnapshot {
    std::string displayIdentityRawValue;
    EffectRecoveryMode mode = EffectRecoveryMode::active;
    bool canUndo = false;

    bool operator==(const EffectRecoverySnapshot&) const = default;
};

// The handle of one hold-to-compare press.
struct TemporaryNeutralComparisonToken {
    UUID id;
    std::string displayIdentityRawValue;

    static TemporaryNeutralComparisonToken fresh(std::string displayIdentityRawValue);

    bool operator==(const TemporaryNeutralComparisonToken&) const = default;
};

// The run's effect and undo bookkeeping, keyed by the raw value of each display's recovery
// identity (its colour-adjustment storage key), so look-alike displays keep separate entries.
// Held in memory only, on the main thread.
struct EffectRecoveryState {
    // Only displays whose mode is not active.
    std::map<std::string, EffectRecoveryMode> modesByDisplayIdentity;
    // Displays whose latest change can be undone.
    std::map<std::string, PreviousAdjustment> undoByDisplayIdentity;

    // Records the mode; active removes the entry.
    void setMode(EffectRecoveryMode mode, const DisplayIdentity& identity);

    EffectRecoverySnapshot snapshot(const DisplayIdentity& identity) const;

    // Keeps only the entries of displays still visible.
    void reconcileVisibleIdentities(const std::set<std::string>& visibleRawValues);

    bool operator==(const EffectRecoveryState&) const = default;
};

} // namespace ulvo

template <>
struct std::hash<ulvo::TemporaryNeutralComparisonToken> {
    std::size_t operator()(const ulvo::TemporaryNeutralComparisonToken& token) const noexcept;
};
