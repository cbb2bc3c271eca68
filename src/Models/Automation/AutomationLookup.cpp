/*
 * Resolves the text of an automation request to a stored preset, work mode or connected record,
 * and reports one match, several or none as Success, Ambiguous or Missing. Presets and scenes
 * share one template that tries ids and then names, while displays try a number and then the
 * identity. The candidateList overloads turn the records of an Ambiguous result into text for a
 * message. Nothing is kept between calls, and the results hold copies, so they stay valid when the
 * lists change.
 */
#include "Models/Automation/AutomationLookup.h"

#include <limits>
#include <utility>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "Foundation/TextJoining.h"
#include "Models/DisplayNameDistinction.h"
#include "Models/DisplayIdentity.h"
#include "Models/UnicodeText.h"

namespace ulvo::AutomationLookup {

namespace {

// Full Unicode case folding also works outside ASCII and may change the length: "STRASSE" matches
// "straße". Nothing is normalised, so a precomposed "é" does not match "e" followed by a combining
// accent.
bool automationNamesMatch(const std::string& storedName, const std::string& query) {
    const auto stored = icu::UnicodeString::fromUTF8(storedName);
    const auto wanted = icu::UnicodeString::fromUTF8(query);
    return stored.caseCompare(wanted, U_FOLD_CASE_DEFAULT) == 0;
}

template <typename Item>
AutomationLookupResult<Item> automationRecordByIdOrName(std::string_view query, const std::vector<Item>& items) {
    using Result = AutomationLookupResult<Item>;
    const std::string trimmed = unicode::trimmingWhitespaceAndNewlines(query);
    // Ids get a pass of their own over the whole list, so a record whose id matches wins even when
    // an earlier record has the same text as its name.
    for (const auto& item : items) {
        if (item.id == trimmed) return {typename Result::Success{item}};
    }
    std::vector<Item> matches;
    for (const auto& item : items) {
        if (automationNamesMatch(item.name, trimmed)) matches.push_back(item);
    }
    if (matches.empty()) return {typename Result::Missing{}};
    // Moving is fine here because matches holds copies; the caller's list is untouched.
    if (matches.size() == 1) return {typename Result::Success{std::move(matches.front())}};
    return {typename Result::Ambiguous{std::move(matches)}};
}

template <typename Item>
std::string automationRecordCandidates(const std::vector<Item>& items) {
    std::vector<std::string> parts;
    for (const auto& item : items) parts.push_back(item.name + " (" + item.id + ")");
    return joinedTexts(parts, ", ");
}

} // namespace

AutomationLookupResult<DisplayPreset> preset(std::string_view query, const std::vector<DisplayPreset>& presets) {
    return automationRecordByIdOrName(query, presets);
}

AutomationLookupResult<DisplayScene> scene(std::string_view query, const std::vector<DisplayScene>& scenes) {
    return automationRecordByIdOrName(query, scenes);
}

// "7", "+7" and "007" all give 7; "+", "++7", "-1" and "4294967296" give nothing.
std::optional<DisplayID> displayNumber(std::string_view selector) {
    if (!selector.empty() && selector.front() == '+') selector.remove_prefix(1);
    if (selector.empty()) return std::nullopt;
    std::uint64_t number = 0;
    for (const char character : selector) {
        if (character < '0' || character > '9') return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(character - '0');
        // Checked after each digit, so the number is within 32 bits before the next multiplication
        // and the 64-bit total cannot wrap, however long the input is.
        if (number > std::numeric_limits<DisplayID>::max()) return std::nullopt;
    }
    return static_cast<DisplayID>(number);
}

AutomationLookupResult<DisplaySnapshot> display(std::string_view selector,
                                                const std::vector<DisplaySnapshot>& displays) {
    using Result = AutomationLookupResult<DisplaySnapshot>;
    const std::string trimmed = unicode::trimmingWhitespaceAndNewlines(selector);
    // A number that no display has falls through to the identity comparison, since an identity
    // value may itself consist of digits.
    if (const auto number = displayNumber(trimmed)) {
        for (const auto& candidate : displays) {
            if (candidate.id == *number) return {Result::Success{candidate}};
        }
    }
    std::vector<DisplaySnapshot> matches;
    for (const auto& candidate : displays) {
        if (DisplayIdentity::of(candidate).rawValue == trimmed) matches.push_back(candidate);
    }
    if (matches.empty()) return {Result::Missing{}};
    if (matches.size() == 1) return {Result::Success{std::move(matches.front())}};
    return {Result::Ambiguous{std::move(matches)}};
}

std::string candidateList(const std::vector<DisplayPreset>& presets) {
    return automationRecordCandidates(presets);
}

std::string candidateList(const std::vector<DisplayScene>& scenes) {
    return automationRecordCandidates(scenes);
}

// Each name is worked out against the list passed in, so the wording for one candidate may depend
// on which others are given.
std::string candidateList(const std::vector<DisplaySnapshot>& displays) {
    std::vector<std::string> parts;
    for (const auto& candidate : displays) {
        // Look-alikes share the name and the identity: what tells them apart goes with the name.
        parts.push_back(DisplayNameDistinction::distinctName(candidate, displays) + " (" +
                        DisplayIdentity::of(candidate).rawValue + ")");
    }
    return joinedTexts(parts, ", ");
}

} // namespace ulvo::AutomationLookup
