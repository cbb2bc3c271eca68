// The automation URL parser, as it reads a URL handed over by a browser, a shortcut or a second
// start of the program.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "FuzzCheck.h"
#include "Models/Automation/AutomationURLParser.h"
#include "Models/UnicodeText.h"

namespace {

// The characters of `text`, or nothing when it is not well-formed UTF-8 and so has no count
// every reader would agree on.
std::optional<std::size_t> automationURLCharacterCount(std::string_view text) {
    std::size_t count = 0;
    bool wellFormed = true;
    ulvo::unicode::forEachScalar(text, [&](UChar32 scalar, std::string_view) {
        wellFormed = wellFormed && scalar >= 0;
        ++count;
    });
    return wellFormed ? std::optional(count) : std::nullopt;
}

// Every byte but the unreserved ones escaped, so that the text reads back as itself.
std::string percentEncodedAutomationValue(std::string_view text) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            encoded.push_back(character);
        } else {
            encoded += '%';
            encoded += hexDigits[byte >> 4];
            encoded += hexDigits[byte & 0x0F];
        }
    }
    return encoded;
}

std::string automationTargetQuery(const ulvo::AutomationTarget& target) {
    if (const auto* display = std::get_if<ulvo::AutomationTarget::Display>(&target.value))
        return "&display=" + percentEncodedAutomationValue(display->selector);
    return "&scope=all-visible";
}

// The command written as a URL in the plainest form; the parser must read it back unchanged.
std::string canonicalAutomationURL(const ulvo::AutomationCommand& command) {
    using Command = ulvo::AutomationCommand;
    if (std::holds_alternative<Command::Open>(command.value)) return "ulvo://open";
    if (std::holds_alternative<Command::Diagnostics>(command.value)) return "ulvo://diagnostics";
    if (const auto* preset = std::get_if<Command::ApplySafePreset>(&command.value)) {
        return "ulvo://apply-safe-preset?preset=" + percentEncodedAutomationValue(preset->presetQuery) +
               automationTargetQuery(preset->target);
    }
    const auto& scene = std::get<Command::ApplySafeScene>(command.value);
    return "ulvo://apply-safe-scene?scene=" + percentEncodedAutomationValue(scene.sceneQuery) +
           automationTargetQuery(scene.target);
}

bool hasEmptyAutomationText(const ulvo::AutomationCommand& command) {
    using Command = ulvo::AutomationCommand;
    const auto emptyTarget = [](const ulvo::AutomationTarget& target) {
        const auto* display = std::get_if<ulvo::AutomationTarget::Display>(&target.value);
        return display && display->selector.empty();
    };
    if (const auto* preset = std::get_if<Command::ApplySafePreset>(&command.value))
        return preset->presetQuery.empty() || emptyTarget(preset->target);
    if (const auto* scene = std::get_if<Command::ApplySafeScene>(&command.value))
        return scene->sceneQuery.empty() || emptyTarget(scene->target);
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ulvo::fuzz::require;
    using ErrorKind = ulvo::AutomationURLError::Kind;
    constexpr auto maximumLength = ulvo::AutomationURLError::maximumURLLength;
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    const auto parsed = ulvo::AutomationURLParser::command(url);
    // The bound is in characters. Well-formed text has a count every reader agrees on; bytes
    // that are not UTF-8 may be refused as too long or as no URL at all, as long as they are
    // refused, except that more bytes than the longest text allowed could take are never read.
    const auto characters = automationURLCharacterCount(url);
    const bool tooLong = characters ? *characters > maximumLength : size > 4 * maximumLength;
    if (const auto* error = std::get_if<ulvo::AutomationURLError>(&parsed)) {
        // The text the status line shows is built for every refusal.
        require(!error->errorDescription().empty(), "every refusal has a description");
        if (tooLong) require(error->kind == ErrorKind::urlTooLong, "a long URL is refused unread");
        if (error->kind == ErrorKind::urlTooLong) {
            require(size > maximumLength && (!characters || *characters > maximumLength),
                    "a URL within the bound is never refused as too long");
        }
        return 0;
    }
    // Every byte of an accepted URL is an ASCII character, so bytes and characters agree.
    require(size <= maximumLength, "a long URL is never read");
    const auto& command = std::get<ulvo::AutomationCommand>(parsed);
    require(!hasEmptyAutomationText(command), "an accepted command names its preset or scene and its display");
    const auto canonical = canonicalAutomationURL(command);
    if (canonical.size() <= ulvo::AutomationURLError::maximumURLLength) {
        const auto again = ulvo::AutomationURLParser::command(canonical);
        require(std::holds_alternative<ulvo::AutomationCommand>(again) &&
                    std::get<ulvo::AutomationCommand>(again) == command,
                "an accepted command, written out again, reads back the same");
    }
    return 0;
}
