/*
 * Turns an automation URL into a command, or into the first error met. command splits the URL,
 * then checks the scheme, the command name and the options in that order, so a URL with several
 * mistakes reports the earliest stage. The apply commands go through safeApplyCommandValue, which
 * checks the keys, then the value, and leaves the target to automationTarget. parse pairs the
 * outcome with the text as received, which the duplicate test needs.
 */
#include "Models/Automation/AutomationURLParser.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "Models/Automation/AutomationURLComponents.h"
#include "Models/UnicodeText.h"

namespace ulvo::AutomationURLParser {

namespace {

using AutomationURLErrorKind = AutomationURLError::Kind;

// Locale-independent, full Unicode.
std::string automationURLLowercased(std::string_view text) {
    // The cast to a 32-bit length cannot overflow: callers pass parts of a URL that split has
    // already limited to 2048 characters.
    icu::UnicodeString unicodeText =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale keeps the result the same on every system; under Turkish rules "I" would
    // become a dotless "ı" and "DIAGNOSTICS" would not be recognised.
    unicodeText.toLower(icu::Locale::getRoot());
    std::string lowered;
    unicodeText.toUTF8String(lowered);
    return lowered;
}

// The result is a view into the argument, so the argument must outlive it.
std::string_view trimmingAutomationURLSlashes(std::string_view text) {
    while (!text.empty() && text.front() == '/') text.remove_prefix(1);
    while (!text.empty() && text.back() == '/') text.remove_suffix(1);
    return text;
}

// The name and whether it came from the host.
std::pair<std::string, bool> automationCommandName(const AutomationURLComponents& components) {
    if (components.host) {
        const std::string host = unicode::trimmingWhitespaceAndNewlines(*components.host);
        if (!host.empty()) return {automationURLLowercased(host), true};
    }
    return {
        automationURLLowercased(unicode::trimmingWhitespaceAndNewlines(trimmingAutomationURLSlashes(components.path))),
        false};
}

using AutomationTargetResult = std::variant<AutomationTarget, AutomationURLError>;

// Expects lower-cased keys. A blank option counts as absent, so "scope=&display=2" targets display
// 2. Unlike the keys, the scope value is compared with its case, so "All-Visible" is unknown.
AutomationTargetResult automationTarget(const std::map<std::string, std::string>& valuesByKey) {
    const auto valueOf = [&valuesByKey](const std::string& key) {
        const auto found = valuesByKey.find(key);
        return found == valuesByKey.end() ? std::string() : unicode::trimmingWhitespaceAndNewlines(found->second);
    };
    const std::string display = valueOf("display");
    const std::string scope = valueOf("scope");
    if (!scope.empty()) {
        // Comes before the conflict test: a wrong scope together with a display is reported as
        // unknownScope.
        if (scope != "all-visible") return AutomationURLError::of(AutomationURLErrorKind::unknownScope, scope);
        if (!display.empty()) return AutomationURLError::of(AutomationURLErrorKind::conflictingTargets);
        return AutomationTarget::allVisible();
    }
    if (!display.empty()) return AutomationTarget::display(display);
    return AutomationURLError::of(AutomationURLErrorKind::missingTarget);
}

// What an apply command needs once its options have passed: a trimmed value that is not empty, and
// an explicit target.
struct SafeApplyCommandValue {
    std::string value;
    AutomationTarget target;
};

// All keys are checked before any value is read, so an unknown or repeated key is reported ahead
// of a missing value or target.
std::variant<SafeApplyCommandValue, AutomationURLError> safeApplyCommandValue(
    const std::vector<AutomationURLQueryItem>& items, const std::string& valueKey,
    AutomationURLErrorKind missingValueError) {
    // The key as met first, as written, for the duplicate's text.
    std::map<std::string, std::string> firstNames;
    std::map<std::string, std::string> valuesByKey;
    for (const auto& item : items) {
        const std::string key = automationURLLowercased(item.name);
        if (key != valueKey && key != "scope" && key != "display") {
            return AutomationURLError::of(AutomationURLErrorKind::unknownQueryKey, item.name);
        }
        // Keys are compared lower-cased: "Preset=a&preset=b" is a duplicate and is reported as
        // "Preset".
        if (const auto first = firstNames.find(key); first != firstNames.end()) {
            return AutomationURLError::of(AutomationURLErrorKind::duplicateQueryKey, first->second);
        }
        firstNames[key] = item.name;
        // An option without "=" is stored as empty, so "preset" and "preset=" both end in the
        // missing-value error, yet still count as a first occurrence.
        valuesByKey[key] = item.value.value_or(std::string());
    }
    // The value is looked at before the target, so a URL lacking both names the value.
    const auto found = valuesByKey.find(valueKey);
    std::string value =
        found == valuesByKey.end() ? std::string() : unicode::trimmingWhitespaceAndNewlines(found->second);
    if (value.empty()) return AutomationURLError::of(missingValueError);
    auto target = automationTarget(valuesByKey);
    if (const auto* error = std::get_if<AutomationURLError>(&target)) return *error;
    return SafeApplyCommandValue{std::move(value), std::get<AutomationTarget>(std::move(target))};
}

} // namespace

const std::set<std::string>& supportedSchemes() {
    static const std::set<std::string> schemes{"ulvo", "quillane"};
    return schemes;
}

std::variant<AutomationCommand, AutomationURLError> command(std::string_view url) {
    // split owns the strings that components refers to, so it has to live until the command is
    // built.
    auto split = AutomationURLComponents::split(url);
    if (const auto* error = std::get_if<AutomationURLError>(&split)) return *error;
    const auto& components = std::get<AutomationURLComponents>(split);

    if (!components.scheme) return AutomationURLError::of(AutomationURLErrorKind::unsupportedScheme);
    if (!supportedSchemes().contains(automationURLLowercased(*components.scheme))) {
        return AutomationURLError::of(AutomationURLErrorKind::unsupportedScheme, *components.scheme);
    }

    const auto [name, fromHost] = automationCommandName(components);
    if (fromHost) {
        const std::string path = unicode::trimmingWhitespaceAndNewlines(components.path);
        if (!trimmingAutomationURLSlashes(path).empty()) {
            return AutomationURLError::of(AutomationURLErrorKind::unexpectedPath, path);
        }
    }
    if (name.empty()) return AutomationURLError::of(AutomationURLErrorKind::missingCommand);

    if (name == "open" || name == "diagnostics") {
        if (!components.queryItems.empty()) {
            return AutomationURLError::of(AutomationURLErrorKind::unknownQueryKey, components.queryItems.front().name);
        }
        if (name == "open") return AutomationCommand{AutomationCommand::Open{}};
        return AutomationCommand{AutomationCommand::Diagnostics{}};
    }
    if (name == "apply-safe-preset" || name == "apply-safe-scene") {
        // This one flag picks the value key, the missing-value error and the command type, so the
        // three stay in step; a "scene" key in a preset URL is therefore unknown.
        const bool preset = name == "apply-safe-preset";
        auto value = safeApplyCommandValue(components.queryItems, preset ? "preset" : "scene",
                                           preset ? AutomationURLErrorKind::missingPreset
                                                  : AutomationURLErrorKind::missingScene);
        if (const auto* error = std::get_if<AutomationURLError>(&value)) return *error;
        auto& found = std::get<SafeApplyCommandValue>(value);
        if (preset) {
            return AutomationCommand{
                AutomationCommand::ApplySafePreset{std::move(found.value), std::move(found.target)}};
        }
        return AutomationCommand{AutomationCommand::ApplySafeScene{std::move(found.value), std::move(found.target)}};
    }
    return AutomationURLError::of(AutomationURLErrorKind::unknownCommand, name);
}

ParsedAutomationURL parse(std::string url) {
    // Must run before url is moved from, as command reads it through a view; the outcome owns its
    // strings, so the move afterwards does not affect it.
    auto parsed = command(url);
    return {std::move(url), std::move(parsed)};
}

} // namespace ulvo::AutomationURLParser
