/*
 * Turns the text of an automation URL into one command or one error. The URL is split into
 * components, then the scheme, the command name, any leftover path and the query are checked in
 * that order, and the first failed check is returned at once. The apply commands share one query
 * reader, which gathers values by lower-cased key and then resolves the target. No state is kept
 * between calls.
 */
#include "Models/Automation/QuillaneAutomationURLParser.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "Models/Automation/QuillaneAutomationURLComponents.h"
#include "Models/UnicodeText.h"

namespace ulvo::QuillaneAutomationURLParser {

namespace {

using AutomationURLErrorKind = QuillaneAutomationURLError::Kind;

// Locale-independent, full Unicode.
std::string automationURLLowercased(std::string_view text) {
    // ICU converts the UTF-8 bytes to UTF-16, replacing malformed sequences with U+FFFD instead of
    // failing.
    icu::UnicodeString unicodeText =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale keeps the result independent of the user's settings. Under Turkish rules the
    // "I" in "DIAGNOSTICS" would become a dotless letter and the command would not match.
    unicodeText.toLower(icu::Locale::getRoot());
    std::string lowered;
    unicodeText.toUTF8String(lowered);
    return lowered;
}

// Strips slashes at both ends only: "//open/" gives "open", while "open/x" keeps its inner slash
// and so matches no command. The result is a view into the caller's text.
std::string_view trimmingAutomationURLSlashes(std::string_view text) {
    while (!text.empty() && text.front() == '/') text.remove_prefix(1);
    while (!text.empty() && text.back() == '/') text.remove_suffix(1);
    return text;
}

// The name and whether it came from the host.
std::pair<std::string, bool> automationCommandName(const QuillaneAutomationURLComponents& components) {
    if (components.host) {
        const std::string host = unicode::trimmingWhitespaceAndNewlines(*components.host);
        if (!host.empty()) return {automationURLLowercased(host), true};
    }
    return {
        automationURLLowercased(unicode::trimmingWhitespaceAndNewlines(trimmingAutomationURLSlashes(components.path))),
        false};
}

using AutomationTargetResult = std::variant<QuillaneAutomationTarget, QuillaneAutomationURLError>;

// Resolves the target from values already keyed in lower case. A blank value counts as absent, so
// "scope=&display=2" selects display "2", and two blank values give missingTarget.
AutomationTargetResult automationTarget(const std::map<std::string, std::string>& valuesByKey) {
    const auto valueOf = [&valuesByKey](const std::string& key) {
        const auto found = valuesByKey.find(key);
        return found == valuesByKey.end() ? std::string() : unicode::trimmingWhitespaceAndNewlines(found->second);
    };
    const std::string display = valueOf("display");
    const std::string scope = valueOf("scope");
    if (!scope.empty()) {
        // The scope is validated before the conflict check, so "scope=other&display=2" reports
        // unknownScope rather than conflictingTargets. The match is case-sensitive.
        if (scope != "all-visible") return QuillaneAutomationURLError::of(AutomationURLErrorKind::unknownScope, scope);
        if (!display.empty()) return QuillaneAutomationURLError::of(AutomationURLErrorKind::conflictingTargets);
        return QuillaneAutomationTarget::allVisible();
    }
    if (!display.empty()) return QuillaneAutomationTarget::display(display);
    return QuillaneAutomationURLError::of(AutomationURLErrorKind::missingTarget);
}

// What both apply commands need from the query: the trimmed, non-empty preset or scene text and
// the resolved target.
struct SafeApplyCommandValue {
    std::string value;
    QuillaneAutomationTarget target;
};

// Reads the query of an apply command. Key errors come first, in query order, then a missing
// value, then target errors. Because valueKey is the one extra key allowed, "scene" is an unknown
// key for the preset command and the reverse.
std::variant<SafeApplyCommandValue, QuillaneAutomationURLError> safeApplyCommandValue(
    const std::vector<QuillaneAutomationURLQueryItem>& items, const std::string& valueKey,
    AutomationURLErrorKind missingValueError) {
    // The key as met first, as written, for the duplicate's text.
    std::map<std::string, std::string> firstNames;
    std::map<std::string, std::string> valuesByKey;
    for (const auto& item : items) {
        const std::string key = automationURLLowercased(item.name);
        if (key != valueKey && key != "scope" && key != "display") {
            return QuillaneAutomationURLError::of(AutomationURLErrorKind::unknownQueryKey, item.name);
        }
        // Keys are compared lower-cased, so "Preset=a&preset=b" is a duplicate and the error names
        // "Preset". A repeat is refused even if the first value was blank.
        if (const auto first = firstNames.find(key); first != firstNames.end()) {
            return QuillaneAutomationURLError::of(AutomationURLErrorKind::duplicateQueryKey, first->second);
        }
        firstNames[key] = item.name;
        // A key without a value is stored as empty text, so it still counts for the duplicate
        // check but is later treated as missing.
        valuesByKey[key] = item.value.value_or(std::string());
    }
    // The value is looked at before the target, so a URL lacking both names the value.
    const auto found = valuesByKey.find(valueKey);
    std::string value =
        found == valuesByKey.end() ? std::string() : unicode::trimmingWhitespaceAndNewlines(found->second);
    if (value.empty()) return QuillaneAutomationURLError::of(missingValueError);
    auto target = automationTarget(valuesByKey);
    if (const auto* error = std::get_if<QuillaneAutomationURLError>(&target)) return *error;
    return SafeApplyCommandValue{std::move(value), std::get<QuillaneAutomationTarget>(std::move(target))};
}

} // namespace

// The set is built on first use and lives until the program ends, so the returned reference stays
// valid. Entries must be lower-case because the scheme is lowered before the lookup.
const std::set<std::string>& supportedSchemes() {
    static const std::set<std::string> schemes{"ulvo", "quillane"};
    return schemes;
}

std::variant<QuillaneAutomationCommand, QuillaneAutomationURLError> command(std::string_view url) {
    auto split = QuillaneAutomationURLComponents::split(url);
    if (const auto* error = std::get_if<QuillaneAutomationURLError>(&split)) return *error;
    const auto& components = std::get<QuillaneAutomationURLComponents>(split);

    if (!components.scheme) return QuillaneAutomationURLError::of(AutomationURLErrorKind::unsupportedScheme);
    if (!supportedSchemes().contains(automationURLLowercased(*components.scheme))) {
        return QuillaneAutomationURLError::of(AutomationURLErrorKind::unsupportedScheme, *components.scheme);
    }

    const auto [name, fromHost] = automationCommandName(components);
    if (fromHost) {
        const std::string path = unicode::trimmingWhitespaceAndNewlines(components.path);
        if (!trimmingAutomationURLSlashes(path).empty()) {
            return QuillaneAutomationURLError::of(AutomationURLErrorKind::unexpectedPath, path);
        }
    }
    if (name.empty()) return QuillaneAutomationURLError::of(AutomationURLErrorKind::missingCommand);

    if (name == "open" || name == "diagnostics") {
        if (!components.queryItems.empty()) {
            return QuillaneAutomationURLError::of(AutomationURLErrorKind::unknownQueryKey,
                                                  components.queryItems.front().name);
        }
        if (name == "open") return QuillaneAutomationCommand{QuillaneAutomationCommand::Open{}};
        return QuillaneAutomationCommand{QuillaneAutomationCommand::Diagnostics{}};
    }
    if (name == "apply-safe-preset" || name == "apply-safe-scene") {
        const bool preset = name == "apply-safe-preset";
        auto value = safeApplyCommandValue(components.queryItems, preset ? "preset" : "scene",
                                           preset ? AutomationURLErrorKind::missingPreset
                                                  : AutomationURLErrorKind::missingScene);
        if (const auto* error = std::get_if<QuillaneAutomationURLError>(&value)) return *error;
        auto& found = std::get<SafeApplyCommandValue>(value);
        if (preset) {
            return QuillaneAutomationCommand{
                QuillaneAutomationCommand::ApplySafePreset{std::move(found.value), std::move(found.target)}};
        }
        return QuillaneAutomationCommand{
            QuillaneAutomationCommand::ApplySafeScene{std::move(found.value), std::move(found.target)}};
    }
    // The name reported here is the trimmed, lower-cased one, not the spelling in the URL.
    return QuillaneAutomationURLError::of(AutomationURLErrorKind::unknownCommand, name);
}

} // namespace ulvo::QuillaneAutomationURLParser
