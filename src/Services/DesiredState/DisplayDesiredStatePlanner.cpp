/*
 * Matches each block of a desired-state config to one visible display and works out which software
 * values would change there. plan() takes the blocks in order: it resolves the selector, checks
 * that the identity is unshared and not yet targeted, then compares the saved adjustment with the
 * desired one. An error returns at once and drops the changes gathered so far.
 * markUnknownScreens() is a separate step on a finished plan, rewriting the status and changed
 * fields of displays a stored intent names; both steps compare through changedFields().
 */
#include "Services/DesiredState/DisplayDesiredStatePlanner.h"

#include <algorithm>
#include <set>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "Models/ColorOutput/SoftwareColorUnavailableText.h"
#include "Models/DisplayAdjustmentKeying.h"
#include "Models/DisplayIdentity.h"
#include "Models/DisplayNameDistinction.h"

namespace ulvo::DisplayDesiredStatePlanner {
namespace {

bool isValidUTF8Text(const std::string& text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t offset = 0;
    while (offset < length) {
        UChar32 scalar = 0;
        // The macro moves `offset` past the bytes it read, so the loop has no increment of its
        // own, and it sets a negative scalar for an ill-formed sequence. Empty text never enters
        // the loop and counts as valid.
        U8_NEXT(bytes, offset, length, scalar);
        if (scalar < 0) {
            return false;
        }
    }
    return true;
}

// Names are compared as Unicode text: "é" written precomposed or as "e" and a combining accent
// is the same name. Bytes that are not UTF-8 match only themselves.
bool sameName(const std::string& left, const std::string& right) {
    // This is the only place where names that are not UTF-8 can match, and it spares equal names
    // the normalising below.
    if (left == right) {
        return true;
    }
    // Needed before converting: fromUTF8 puts U+FFFD in place of ill-formed bytes, so two
    // different broken names could otherwise come out equal.
    if (!isValidUTF8Text(left) || !isValidUTF8Text(right)) {
        return false;
    }
    // ICU functions do nothing when handed a failed status, so it has to start as U_ZERO_ERROR.
    // The same variable runs through both normalize calls, which lets one check at the end cover
    // them.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || nfd == nullptr) {
        return false;
    }
    // NFD splits composed characters: U+00E9 becomes U+0065 U+0301, the same as the two-character
    // spelling. Case is not folded.
    const auto leftNormalized = nfd->normalize(icu::UnicodeString::fromUTF8(left), status);
    const auto rightNormalized = nfd->normalize(icu::UnicodeString::fromUTF8(right), status);
    return U_SUCCESS(status) && leftNormalized == rightNormalized;
}

// Visitor with one overload for each kind of selector. It holds references only, so it must not
// outlive the display or the list; the whole list is needed because a distinction depends on the
// other displays.
struct Matches {
    const DisplaySnapshot& display;
    const std::vector<DisplaySnapshot>& displays;

    bool operator()(const DisplayDesiredStateSelector::DisplayIDSelector& selector) const {
        return display.id == selector.displayID;
    }
    bool operator()(const DisplayDesiredStateSelector::IdentitySelector& selector) const {
        return DisplayIdentity::of(display).rawValue == selector.identityRawValue;
    }
    bool operator()(const DisplayDesiredStateSelector::NameSelector& selector) const {
        // The name shown with its distinction names one display where the plain name names several.
        if (sameName(display.name, selector.name)) return true;
        const auto told = DisplayNameDistinction::distinction(display, displays);
        return !told.empty() && sameName(DisplayNameDistinction::distinctName(display, displays), selector.name);
    }
};

std::vector<std::string> candidates(const std::vector<const DisplaySnapshot*>& displays) {
    std::vector<std::string> descriptions;
    for (const auto* display : displays) {
        descriptions.push_back(DisplayDesiredStatePlanningError::candidateDescription(*display));
    }
    return descriptions;
}

} // namespace

DisplayDesiredStateResolveResult resolve(const DisplayDesiredStateSelector& selector,
                                         const std::vector<DisplaySnapshot>& displays) {
    // Points into `displays`, which stays unchanged meanwhile. The loop does not stop at the first
    // match, since a second one has to be found to report the selector as ambiguous.
    std::vector<const DisplaySnapshot*> matches;
    for (const auto& display : displays) {
        if (std::visit(Matches{display, displays}, selector.value)) {
            matches.push_back(&display);
        }
    }
    if (matches.empty()) {
        return DisplayDesiredStatePlanningError::missingDisplay(selector.stableDescription());
    }
    if (matches.size() > 1) {
        return DisplayDesiredStatePlanningError::ambiguousDisplay(selector.stableDescription(), candidates(matches));
    }
    // The result holds a copy of the snapshot, so it does not depend on the caller's list.
    return *matches.front();
}

std::vector<std::string> changedFields(const ColorAdjustment& current, const ColorAdjustment& desired) {
    return changedFields(std::vector<ColorAdjustment>{current}, desired);
}

std::vector<std::string> changedFields(const std::vector<ColorAdjustment>& shown, const ColorAdjustment& desired) {
    std::vector<std::string> names;
    // Each table entry pairs a name with a pointer to the member it stands for, so the table's
    // order is the order of the names returned.
    for (const auto& number : displayDesiredSoftwareNumbers) {
        // An empty `shown` yields no names, as any_of is false for an empty range.
        if (std::any_of(shown.begin(), shown.end(), [&](const ColorAdjustment& one) {
                return one.*number.adjustmentValue != desired.*number.adjustmentValue;
            })) {
            names.emplace_back(number.name);
        }
    }
    // The filter is not reached through the number table, so it is compared apart and its name
    // comes last.
    if (std::any_of(shown.begin(), shown.end(),
                    [&](const ColorAdjustment& one) { return one.outputFilter != desired.outputFilter; })) {
        names.emplace_back("outputFilter");
    }
    return names;
}

bool markUnknownScreens(DisplayDesiredStatePlan& plan, const DisplayDesiredStateIntent& intent) {
    const auto& written = intent.change.appliedAdjustmentsByDisplayIdentity;
    const auto& before = intent.change.previousAdjustmentsByDisplayIdentity;
    const auto differing = plan.mode == DisplayDesiredStatePlan::Mode::drift ? DisplayDesiredStatePlan::Status::drift
                                                                             : DisplayDesiredStatePlan::Status::planned;
    bool marked = false;
    for (auto& change : plan.changes) {
        // The status is overwritten below, which would turn a blocked change into a planned one.
        if (change.status == DisplayDesiredStatePlan::Status::blocked) continue;
        // A desired-state command keys its entries by identity, a safe apply by storage key.
        const auto& entry =
            written.contains(change.identityRawValue) ? change.identityRawValue : change.adjustmentStorageKey;
        const auto writing = written.find(entry);
        if (writing == written.end()) continue;
        const auto previous = before.find(entry);
        // Example for one value: 1.0 saved before, 0.8 being written, 1.0 saved now and 1.0
        // desired. The saved value alone shows no difference, but 0.8 may be on the screen, so the
        // field is listed.
        std::vector<ColorAdjustment> shown{writing->second, change.current};
        // A display without an earlier entry had nothing saved, which counts as the default
        // adjustment.
        shown.push_back(previous == before.end() ? ColorAdjustment{} : previous->second);
        change.changedFields = changedFields(shown, change.desired);
        change.currentUnknown = true;
        // Set even when no field differs, so an unknown screen never passes as unchanged.
        change.status = differing;
        marked = true;
    }
    return marked;
}

DisplayDesiredStatePlanResult plan(const DisplayDesiredStateConfig& config,
                                   const std::vector<DisplaySnapshot>& displays, const Preferences& preferences,
                                   DisplayDesiredStatePlan::Mode mode,
                                   const std::map<DisplayID, std::string>& softwareColorUnavailableReasons) {
    // Worked out once and kept at the same index as `displays`, for the sharing check made in
    // every block.
    std::vector<std::string> identities;
    identities.reserve(displays.size());
    for (const auto& display : displays) {
        identities.push_back(DisplayIdentity::of(display).rawValue);
    }

    // Identities reached by earlier blocks.
    std::set<std::string> targeted;
    DisplayDesiredStatePlan result;
    result.mode = mode;
    for (const auto& block : config.displays) {
        const auto selector = block.selector.stableDescription();
        auto resolved = resolve(block.selector, displays);
        if (auto* error = std::get_if<DisplayDesiredStatePlanningError>(&resolved)) {
            return std::move(*error);
        }
        const auto& display = std::get<DisplaySnapshot>(resolved);
        const auto identity = DisplayIdentity::of(display).rawValue;

        // Rollback finds a display by identity alone, so an identity shared by two visible
        // displays could restore the wrong one.
        std::vector<const DisplaySnapshot*> sharing;
        // Two displays with one identity are refused here even if the block picked one of them
        // unambiguously by displayID.
        for (std::size_t index = 0; index < displays.size(); ++index) {
            if (identities[index] == identity) {
                sharing.push_back(&displays[index]);
            }
        }
        if (sharing.size() != 1) {
            return DisplayDesiredStatePlanningError::ambiguousIdentity(selector, candidates(sharing));
        }
        // Insertion fails when the identity is already present. Comparing identities and not
        // selector texts catches one block using a name and another using a displayID for the same
        // display.
        if (!targeted.insert(identity).second) {
            return DisplayDesiredStatePlanningError::duplicateTarget(selector);
        }

        const auto storageKey =
            DisplayAdjustmentKeying::decision(display, displays, preferences.displayAdjustments).storageKey;
        // No entry under the key means nothing was saved, and the default adjustment stands as
        // current.
        const auto saved = preferences.displayAdjustments.find(storageKey);
        const ColorAdjustment current =
            saved == preferences.displayAdjustments.end() ? ColorAdjustment{} : saved->second;
        const ColorAdjustment desired = block.software.applying(current);

        DisplayDesiredStateChange change;
        change.changedFields = changedFields(current, desired);
        // Unchanged is decided first, whatever the mode; only a real difference becomes planned or
        // drift.
        change.status = change.changedFields.empty()                  ? DisplayDesiredStatePlan::Status::unchanged
                        : mode == DisplayDesiredStatePlan::Mode::plan ? DisplayDesiredStatePlan::Status::planned
                                                                      : DisplayDesiredStatePlan::Status::drift;
        // Drift compares saved values only, which a display without tables still has.
        if (const auto withoutTables = softwareColorUnavailableReasons.find(display.id);
            withoutTables != softwareColorUnavailableReasons.end() && mode == DisplayDesiredStatePlan::Mode::plan &&
            change.status == DisplayDesiredStatePlan::Status::planned) {
            // Only a planned change gets here, so a block that changes nothing on such a display
            // stays unchanged and adds no reason. The blocked change is still added to the plan
            // below.
            change.status = DisplayDesiredStatePlan::Status::blocked;
            result.blockedReasons.push_back(DisplayNameDistinction::distinctName(display, displays) + ": " +
                                            SoftwareColorUnavailableText::english(withoutTables->second));
        }
        change.displayID = display.id;
        change.displayName = DisplayNameDistinction::distinctName(display, displays);
        change.identityRawValue = identity;
        change.adjustmentStorageKey = storageKey;
        change.selector = selector;
        change.current = current;
        change.desired = desired;
        change.isSafeSoftwareOnly = true;
        result.changes.push_back(std::move(change));
    }
    return result;
}

} // namespace ulvo::DisplayDesiredStatePlanner
