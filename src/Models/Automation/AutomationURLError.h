#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "Models/Automation/AutomationTextRule.h"

namespace ulvo {

// Why an automation URL was refused. Every case has a Korean description; the store shows it
// after "자동화 URL 오류: ".
struct AutomationURLError {
    enum class Kind {
        // The scheme as written (not lower-cased), or none when the URL has no scheme.
        unsupportedScheme,
        // The command name, lower-cased.
        unknownCommand,
        // The key as written at its first occurrence.
        duplicateQueryKey,
        // The key as written.
        unknownQueryKey,
        // The path after a host command, trimmed of white space only.
        unexpectedPath,
        // The scope value, trimmed.
        unknownScope,
        missingCommand,
        missingPreset,
        missingScene,
        missingTarget,
        conflictingTargets,
        // Text that is not a URL at all: a character a URL cannot carry, a "%" not followed by
        // two hexadecimal digits, or escapes that do not decode to UTF-8 text free of control
        // characters.
        malformedURL,
        // Longer than maximumURLLength characters; refused before anything is read from it.
        urlTooLong,
    };

    // Longer URLs are refused unread: no real link or script needs more, and nothing of an
    // unbounded text ends up in the status line.
    static constexpr std::size_t maximumURLLength = AutomationTextRule::maximumCharacters;

    Kind kind = Kind::missingCommand;
    // The text the description names, for the cases that carry one.
    std::optional<std::string> payload;

    static AutomationURLError of(Kind kind) { return {kind, std::nullopt}; }
    static AutomationURLError of(Kind kind, std::string payload) { return {kind, std::move(payload)}; }

    // The Korean text shown to the user.
    std::string errorDescription() const;

    bool operator==(const AutomationURLError&) const = default;
};

} // namespace ulvo
