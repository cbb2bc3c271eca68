/*
 * Holds one parse problem as a variant of small structs, each with just the facts its message
 * needs. The static functions wrap the matching struct into `value`, and description() later
 * chooses the wording by which struct is held. Equality compares the kind first and then its
 * fields, so two errors are equal only when both agree.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "Foundation/TerminalText.h"

namespace ulvo {

// The first problem found in a desired-state file. Its description is the text shown to the
// user unchanged (English). Lines and blocks are numbered from 1; a line's text is the whole
// line as written in the file, a key is trimmed.
struct DisplayDesiredStateParserError {
    // `byteCount` is how many bytes were read: a file is read only up to one byte past the limit,
    // so a larger file (a pipe, an endless device) says that bound, not its own size.
    struct OversizedFile {
        std::uint64_t byteCount = 0;
        // The variant compares through the operator of the alternative it holds, so each case
        // defines one; without it, comparing two whole errors would not compile.
        bool operator==(const OversizedFile&) const = default;
    };
    struct MalformedLine {
        std::size_t line = 0;
        // The one case that keeps a whole line and not a key.
        std::string text;
        bool operator==(const MalformedLine&) const = default;
    };
    struct UnknownTopLevelKey {
        std::size_t line = 0;
        std::string key;
        bool operator==(const UnknownTopLevelKey&) const = default;
    };
    struct KeyOutsideDisplay {
        std::size_t line = 0;
        std::string key;
        bool operator==(const KeyOutsideDisplay&) const = default;
    };
    struct UnknownDisplayKey {
        std::size_t line = 0;
        std::string key;
        bool operator==(const UnknownDisplayKey&) const = default;
    };
    // Has the same fields as UnknownDisplayKey but is a type of its own, because its message goes
    // on to list the kinds of action that are refused.
    struct UnsupportedAction {
        std::size_t line = 0;
        std::string key;
        bool operator==(const UnsupportedAction&) const = default;
    };
    struct DuplicateKey {
        std::size_t line = 0;
        std::string key;
        bool operator==(const DuplicateKey&) const = default;
    };
    // Counted by block, since a selector that was never written has no line to point to.
    struct MissingSelector {
        std::size_t block = 0;
        bool operator==(const MissingSelector&) const = default;
    };
    // Says only which block has several selectors; which ones they were is not kept.
    struct AmbiguousSelector {
        std::size_t block = 0;
        bool operator==(const AmbiguousSelector&) const = default;
    };
    struct MissingAction {
        std::size_t block = 0;
        bool operator==(const MissingAction&) const = default;
    };
    // The rejected value is not stored, so the message can name the key and the line but not what
    // was written there.
    struct InvalidNumber {
        std::size_t line = 0;
        std::string key;
        bool operator==(const InvalidNumber&) const = default;
    };
    // Differs from InvalidNumber by type alone. The variant tells the two apart by that type, so
    // they cannot be merged without losing one of the messages.
    struct InvalidRange {
        std::size_t line = 0;
        std::string key;
        bool operator==(const InvalidRange&) const = default;
    };
    struct InvalidBool {
        std::size_t line = 0;
        std::string key;
        bool operator==(const InvalidBool&) const = default;
    };
    struct InvalidString {
        std::size_t line = 0;
        std::string key;
        bool operator==(const InvalidString&) const = default;
    };
    struct InvalidSchemaVersion {
        // Signed, so a negative version is reported as it is: -1 reads "Unsupported display.toml
        // schemaVersion -1."
        std::int64_t version = 0;
        bool operator==(const InvalidSchemaVersion&) const = default;
    };
    // Concerns the file as a whole and has no fields, so two of these are always equal.
    struct InvalidUTF8 {
        bool operator==(const InvalidUTF8&) const = default;
    };
    struct EmptyFile {
        bool operator==(const EmptyFile&) const = default;
    };
    struct LocalOnlyRequired {
        bool operator==(const LocalOnlyRequired&) const = default;
    };

    using Case = std::variant<OversizedFile, MalformedLine, UnknownTopLevelKey, KeyOutsideDisplay, UnknownDisplayKey,
                              UnsupportedAction, DuplicateKey, MissingSelector, AmbiguousSelector, MissingAction,
                              InvalidNumber, InvalidRange, InvalidBool, InvalidString, InvalidSchemaVersion,
                              InvalidUTF8, EmptyFile, LocalOnlyRequired>;
    // A variant starts out as its first alternative, so an error built without a case reads as an
    // OversizedFile of 0 bytes. Building through the functions below avoids that, and reordering
    // the list changes which case is the default.
    Case value;

    // The outer braces initialise `value`, and the struct inside selects the alternative by its
    // type. `value` therefore has to stay the first member, and the struct an aggregate, for these
    // returns to keep working.
    static DisplayDesiredStateParserError oversizedFile(std::uint64_t byteCount) { return {OversizedFile{byteCount}}; }
    // The text is taken by value and moved into the case, so a caller handing over a temporary
    // pays for no copy. The functions taking a key do the same.
    static DisplayDesiredStateParserError malformedLine(std::size_t line, std::string text) {
        return {MalformedLine{line, std::move(text)}};
    }
    static DisplayDesiredStateParserError unknownTopLevelKey(std::size_t line, std::string key) {
        return {UnknownTopLevelKey{line, std::move(key)}};
    }
    static DisplayDesiredStateParserError keyOutsideDisplay(std::size_t line, std::string key) {
        return {KeyOutsideDisplay{line, std::move(key)}};
    }
    static DisplayDesiredStateParserError unknownDisplayKey(std::size_t line, std::string key) {
        return {UnknownDisplayKey{line, std::move(key)}};
    }
    static DisplayDesiredStateParserError unsupportedAction(std::size_t line, std::string key) {
        return {UnsupportedAction{line, std::move(key)}};
    }
    static DisplayDesiredStateParserError duplicateKey(std::size_t line, std::string key) {
        return {DuplicateKey{line, std::move(key)}};
    }
    static DisplayDesiredStateParserError missingSelector(std::size_t block) { return {MissingSelector{block}}; }
    static DisplayDesiredStateParserError ambiguousSelector(std::size_t block) { return {AmbiguousSelector{block}}; }
    static DisplayDesiredStateParserError missingAction(std::size_t block) { return {MissingAction{block}}; }
    static DisplayDesiredStateParserError invalidNumber(std::size_t line, std::string key) {
        return {InvalidNumber{line, std::move(key)}};
    }
    static DisplayDesiredStateParserError invalidRange(std::size_t line, std::string key) {
        return {InvalidRange{line, std::move(key)}};
    }
    static DisplayDesiredStateParserError invalidBool(std::size_t line, std::string key) {
        return {InvalidBool{line, std::move(key)}};
    }
    static DisplayDesiredStateParserError invalidString(std::size_t line, std::string key) {
        return {InvalidString{line, std::move(key)}};
    }
    static DisplayDesiredStateParserError invalidSchemaVersion(std::int64_t version) {
        return {InvalidSchemaVersion{version}};
    }
    static DisplayDesiredStateParserError invalidUTF8() { return {InvalidUTF8{}}; }
    static DisplayDesiredStateParserError emptyFile() { return {EmptyFile{}}; }
    static DisplayDesiredStateParserError localOnlyRequired() { return {LocalOnlyRequired{}}; }

    // The text shown; outside text in it (a line, a key) echoed for `target`.
    std::string description(EchoTarget target = EchoTarget::terminal) const;

    bool operator==(const DisplayDesiredStateParserError&) const = default;
};

} // namespace ulvo
