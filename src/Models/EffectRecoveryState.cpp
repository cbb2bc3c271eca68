/*
 * Keeps the mode and undo entries of each display in two maps that share one key,
 * identity.rawValue. setMode() stores just the modes that differ from active, snapshot() reads a
 * missing mode back as active, and reconcileVisibleIdentities() trims both maps by the same set.
 * The table at the top gives the modes their text form.
 */
#include "Models/EffectRecoveryState.h"

#include "Foundation/RawValueTable.h"
#include "Models/HashCombine.h"

namespace ulvo {

constexpr auto effectRecoveryModeRawValues = rawValueTable<EffectRecoveryMode>({
    {EffectRecoveryMode::active, "active"},
    {EffectRecoveryMode::suspended, "suspended"},
    {EffectRecoveryMode::comparingStock, "comparingStock"},
});
// The build stops when the table and the list of cases disagree, so a new mode has to go into
// both.
static_assert(effectRecoveryModeRawValues.listsExactly(effectRecoveryModeAllCases));

std::string rawValue(EffectRecoveryMode mode) {
    return std::string(effectRecoveryModeRawValues.rawValue(mode));
}

template <>
std::optional<EffectRecoveryMode> fromRawValue<EffectRecoveryMode>(std::string_view rawValue) {
    return effectRecoveryModeRawValues.fromRawValue(rawValue);
}

TemporaryNeutralComparisonToken TemporaryNeutralComparisonToken::fresh(std::string displayIdentityRawValue) {
    return {UUID::random(), std::move(displayIdentityRawValue)};
}

void EffectRecoveryState::setMode(EffectRecoveryMode mode, const DisplayIdentity& identity) {
    if (mode == EffectRecoveryMode::active) {
        modesByDisplayIdentity.erase(identity.rawValue);
    } else {
        modesByDisplayIdentity[identity.rawValue] = mode;
    }
}

EffectRecoverySnapshot EffectRecoveryState::snapshot(const DisplayIdentity& identity) const {
    EffectRecoverySnapshot snapshot;
    snapshot.displayIdentityRawValue = identity.rawValue;
    // A missing entry leaves the snapshot's default mode, active, in place. operator[] would
    // insert an entry and cannot be called on a const map.
    if (const auto mode = modesByDisplayIdentity.find(identity.rawValue); mode != modesByDisplayIdentity.end()) {
        snapshot.mode = mode->second;
    }
    // An entry holding PreviousAdjustment::none() counts too: undoing then means removing the
    // saved adjustment.
    snapshot.canUndo = undoByDisplayIdentity.count(identity.rawValue) != 0;
    return snapshot;
}

void EffectRecoveryState::reconcileVisibleIdentities(const std::set<std::string>& visibleRawValues) {
    // An empty set clears both maps, and a display that leaves the set loses its undo along with
    // its mode.
    std::erase_if(modesByDisplayIdentity, [&](const auto& entry) { return visibleRawValues.count(entry.first) == 0; });
    std::erase_if(undoByDisplayIdentity, [&](const auto& entry) { return visibleRawValues.count(entry.first) == 0; });
}

} // namespace ulvo

std::size_t std::hash<ulvo::TemporaryNeutralComparisonToken>::operator()(
    const ulvo::TemporaryNeutralComparisonToken& token) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, token.id);
    ulvo::hashCombine(seed, token.displayIdentityRawValue);
    return seed;
}
