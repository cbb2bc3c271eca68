#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Models/DDC/CapabilityCache/DDCCapabilityCache.h"
#include "Models/DDC/DDCWriteKey.h"
#include "Models/DDC/DDCWriteStatus.h"
#include "Models/Diagnostics/DiagnosticPrivacyMode.h"
#include "Models/DisplaySnapshot.h"

namespace ulvo {

// What one report removes from every free text it copies: the identifying texts, longest
// first, and the user's home directory.
struct DiagnosticRedactionContext {
    std::vector<std::string> tokens;
    // The literal home directory; a path starting with it is masked wherever it lives (also
    // outside /home). Absent, empty or "/" adds nothing to the fixed path rules.
    std::optional<std::string> homeDirectory;

    bool operator==(const DiagnosticRedactionContext&) const = default;
};

// The redaction of diagnostic exports. Pure functions of their inputs; none fails, and an
// empty text passes every step unchanged.
struct DiagnosticRedaction {
    static constexpr const char* redactedMarker = "[redacted]";
    static constexpr const char* redactedPathMarker = "[redacted-path]";
    static constexpr const char* redactedValueMarker = "[redacted-value]";

    // Every identifying text of the report: for each display its name, identity raw value,
    // connection fingerprint and (when not 0) serial number in decimal; for each entry of the
    // capability cache, connected or not, its key's identity raw value and fingerprint; then the
    // caller's own tokens. Empty texts are dropped, duplicates kept once, and the rest ordered by
    // length in user-perceived characters, longest first, so that a token containing a shorter
    // one is replaced whole. Ties keep byte order, so the same input gives the same list.
    static std::vector<std::string> redactionTokens(const std::vector<DisplaySnapshot>& displays,
                                                    const DDCCapabilityCache& capabilityCache,
                                                    const std::vector<std::string>& additionalTokens);

    // Every occurrence of every token, in list order, becomes "[redacted]" (case-sensitive; a
    // canonically equivalent spelling counts as the same text, but a token never matches part
    // of a character, such as a base letter without its accent or a Hangul syllable's leading
    // jamo). Then home-folder paths become "[redacted-path]": the literal home directory and
    // whatever follows it in the same path, "/Users/..." and "/home/...", each path running up
    // to white space, a comma, a semicolon or a colon.
    static std::string redactingTokensAndPaths(std::string_view text, const DiagnosticRedactionContext& context);

    // Removes numeric values from a DDC-related text: a number after a colon goes with the
    // colon, a number after 요청/확인/값 and percentages and free numbers become
    // "[redacted-value]" (a unit directly after a number stays), a colon left at the end goes,
    // and white space is trimmed from both ends.
    static std::string redactingValueFragmentsFromFreeText(std::string_view text);

    // Token and path redaction, then value redaction unless the report shows hardware details.
    static std::string redactingFreeText(std::string_view text, const DiagnosticRedactionContext& context,
                                         DiagnosticPrivacyMode privacyMode);

    // True when the message of any write status, of any display and code, equals `statusMessage`
    // exactly.
    static bool statusMessageHasDDCWriteContext(
        std::string_view statusMessage, const std::unordered_map<DDCWriteKey, DDCWriteStatus>& ddcWriteStatuses);

    // True when `text` contains the (Korean) label of any known VCP code.
    static bool containsDDCLabel(std::string_view text);

    // The number of user-perceived characters (grapheme clusters) of `text`.
    static std::size_t userPerceivedLength(std::string_view text);
};

} // namespace ulvo
