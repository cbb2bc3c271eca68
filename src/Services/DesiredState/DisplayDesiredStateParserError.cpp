/*
 * Turns one stored parse problem into the sentence shown for it. The visit picks the branch for
 * the alternative held, and that branch joins fixed wording, numbers and text taken from the file.
 * Text from the file goes through one echo helper bound to the caller's target, so the same error
 * can be described for different targets without being changed.
 */
#include "Services/DesiredState/DisplayDesiredStateParserError.h"

#include <type_traits>

#include "Foundation/TerminalText.h"
#include "Services/DesiredState/DisplayDesiredStateLimits.h"

namespace ulvo {

std::string DisplayDesiredStateParserError::description(EchoTarget target) const {
    // Binds the target once, so that a branch passes only its text. A new branch that prints a key
    // or a line has to use this too, or the text skips the handling its target asks for.
    const auto echoed = [target](std::string_view text) { return echoedText(text, target); };
    // The lambda is instantiated once for each alternative, and `if constexpr` drops the branches
    // that do not apply. With a plain `if`, `error.key` would fail to compile for a case without a
    // key, such as EmptyFile.
    return std::visit(
        [&echoed](const auto& error) -> std::string {
            using Error = std::decay_t<decltype(error)>;
            // `error` is a const reference, so its type is decayed first; compared undecayed, it
            // would equal none of the case types.
            if constexpr (std::is_same_v<Error, OversizedFile>) {
                // The limit is taken from the shared constant, so the message follows when that
                // changes.
                const auto maximum = std::to_string(displayDesiredStateMaximumFileBytes);
                return "display.toml is too large (" + std::to_string(error.byteCount) + " bytes); maximum is " +
                       maximum + " bytes.";
            } else if constexpr (std::is_same_v<Error, MalformedLine>) {
                return "Malformed display.toml line " + std::to_string(error.line) + ": " + echoed(error.text);
            } else if constexpr (std::is_same_v<Error, UnknownTopLevelKey>) {
                return "Unknown top-level key on line " + std::to_string(error.line) + ": " + echoed(error.key);
            } else if constexpr (std::is_same_v<Error, KeyOutsideDisplay>) {
                return "Display key appears before [[display]] on line " + std::to_string(error.line) + ": " +
                       echoed(error.key);
            } else if constexpr (std::is_same_v<Error, UnknownDisplayKey>) {
                return "Unknown display key on line " + std::to_string(error.line) + ": " + echoed(error.key);
            } else if constexpr (std::is_same_v<Error, UnsupportedAction>) {
                return "Unsupported display action on line " + std::to_string(error.line) + ": " + echoed(error.key) +
                       ". DDC/input/resolution/HDR/undocumented display API actions are not supported.";
            } else if constexpr (std::is_same_v<Error, DuplicateKey>) {
                return "Duplicate key on line " + std::to_string(error.line) + ": " + echoed(error.key);
            } else if constexpr (std::is_same_v<Error, MissingSelector>) {
                // Block cases carry a number and no file text, so nothing here needs echoing.
                return "Display block " + std::to_string(error.block) +
                       " must include exactly one selector: displayID, identity, or name.";
            } else if constexpr (std::is_same_v<Error, AmbiguousSelector>) {
                return "Display block " + std::to_string(error.block) +
                       " has multiple selectors; use exactly one of displayID, identity, or name.";
            } else if constexpr (std::is_same_v<Error, MissingAction>) {
                return "Display block " + std::to_string(error.block) + " has no supported software desired values.";
            } else if constexpr (std::is_same_v<Error, InvalidNumber>) {
                return "Invalid numeric value for " + echoed(error.key) + " on line " + std::to_string(error.line) +
                       ".";
            } else if constexpr (std::is_same_v<Error, InvalidRange>) {
                return "Numeric value for " + echoed(error.key) + " on line " + std::to_string(error.line) +
                       " is outside the safe range.";
            } else if constexpr (std::is_same_v<Error, InvalidBool>) {
                return "Invalid boolean value for " + echoed(error.key) + " on line " + std::to_string(error.line) +
                       ".";
            } else if constexpr (std::is_same_v<Error, InvalidString>) {
                return "Invalid string value for " + echoed(error.key) + " on line " + std::to_string(error.line) + ".";
            } else if constexpr (std::is_same_v<Error, InvalidSchemaVersion>) {
                return "Unsupported display.toml schemaVersion " + std::to_string(error.version) + ".";
            } else if constexpr (std::is_same_v<Error, InvalidUTF8>) {
                return "display.toml must be UTF-8 text.";
            } else if constexpr (std::is_same_v<Error, EmptyFile>) {
                return "display.toml is empty.";
            } else {
                // The last branch has no condition of its own. The assertion makes a newly added
                // alternative without a branch a compile error, where it would otherwise be given
                // the localOnly message.
                static_assert(std::is_same_v<Error, LocalOnlyRequired>);
                return "display.toml must set localOnly = true or omit it; network/server/telemetry configs are not "
                       "supported.";
            }
        },
        value);
}

} // namespace ulvo
