/*
 * Keeps each display's effect mode and undo availability, and reports them as snapshots. A missing
 * mode entry means active, a rule that setMode and snapshot must share. Both maps use the
 * identity's raw value as key, and reconciling prunes them together against the visible displays.
 */
#include "Models/QuillaneEffectRecoveryState.h"

#include "Foundation/RawValueTable.h"
#include "Models/HashCombine.h"

namespace ulvo {

constexpr auto quillaneEffectRecoveryModeRawValues = rawValueTable<QuillaneEffectRecoveryMode>({
    {QuillaneEffectRecoveryMode::active, "active"},
    {QuillaneEffectRecoveryMode::suspended, "suspended"},
    {QuillaneEffectRecoveryMode::comparingStock, "comparingStock"},
});
static_assert(quillaneEffectRecoveryModeRawValues.listsExactly(quillaneEffectRecoveryModeAllCases));

std::string rawValue(QuillaneEffectRecoveryMode mode) {
    return std::string(quillaneEffectRecoveryModeRawValues.rawValue(mode));
}

template <>
std::optional<QuillaneEffectRecoveryMode> fromRawValue<QuillaneEffectRecoveryMode>(std::string_view rawValue) {
    return quillaneEffectRecoveryModeRawValues.fromRawValue(rawValue);
}

// The random id tells apart two presses on the same display, since equality compares both fields.
QuillaneTemporaryNeutralComparisonToken QuillaneTemporaryNeutralComparisonToken::fresh(
    std::string displayIdentityRawValue) {
    return {UUID::random(), std::move(displayIdentityRawValue)};
}

void QuillaneEffectRecoveryState::setMode(QuillaneEffectRecoveryMode mode, const DisplayIdentity& identity) {
    if (mode == QuillaneEffectRecoveryMode::active) {
        // Erasing a key that is absent does nothing, so setting active twice is harmless. The undo
        // entry is left alone.
        modesByDisplayIdentity.erase(identity.rawValue);
    } else {
        modesByDisplayIdentity[identity.rawValue] = mode;
    }
}

QuillaneEffectRecoverySnapshot QuillaneEffectRecoveryState::snapshot(const DisplayIdentity& identity) const {
    QuillaneEffectRecoverySnapshot snapshot;
    snapshot.displayIdentityRawValue = identity.rawValue;
    // Uses find because the method is const and a query must not add an entry. Without one, the
    // snapshot keeps its default mode, active.
    if (const auto mode = modesByDisplayIdentity.find(identity.rawValue); mode != modesByDisplayIdentity.end()) {
        snapshot.mode = mode->second;
    }
    snapshot.canUndo = undoByDisplayIdentity.count(identity.rawValue) != 0;
    return snapshot;
}

// An empty set removes every entry, undo included, so a display that disappears and returns starts
// as active with nothing to undo.
void QuillaneEffectRecoveryState::reconcileVisibleIdentities(const std::set<std::string>& visibleRawValues) {
    std::erase_if(modesByDisplayIdentity, [&](const auto& entry) { return visibleRawValues.count(entry.first) == 0; });
    std::erase_if(undoByDisplayIdentity, [&](const auto& entry) { return visibleRawValues.count(entry.first) == 0; });
}

} // namespace ulvo

// Combines both fields that equality compares, so equal tokens hash equally.
std::size_t std::hash<ulvo::QuillaneTemporaryNeutralComparisonToken>::operator()(
    const ulvo::QuillaneTemporaryNeutralComparisonToken& token) const noexcept {
    std::size_t seed = 0;
    ulvo::hashCombine(seed, token.id);
    ulvo::hashCombine(seed, token.displayIdentityRawValue);
    return seed;
}
