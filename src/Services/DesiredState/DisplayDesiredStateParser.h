#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Models/DesiredState/DisplayDesiredSoftwareState.h"
#include "Models/DesiredState/DisplayDesiredStateConfig.h"
#include "Models/DesiredState/DisplayDesiredStateDisplay.h"
#include "Models/DisplayID.h"
#include "Services/DesiredState/DisplayDesiredStateParserError.h"

namespace ulvo {

using DisplayDesiredStateParseResult = std::variant<DisplayDesiredStateConfig, DisplayDesiredStateParserError>;

// Reads `display.toml`, the hand-written desired-state file: a small line-based subset of TOML
// that names displays and the software colour values they should have. Only what can be applied
// safely is accepted; keys that ask for monitor hardware, inputs, modes, HDR, profiles or private
// interfaces are refused by name, so that such a request fails loudly instead of being ignored.
//
//   schemaVersion = 1          # optional, must be 1
//   localOnly = true           # optional, must be true
//   [[display]]
//   name = "Studio Panel"      # exactly one of displayID, identity, name
//   gamma = 1.2
//   outputFilter = "none"
//
// Nothing else of TOML is understood. Parsing is pure and stops at the first problem, which is
// returned with the text shown to the user.
class DisplayDesiredStateParser {
public:
    using KeySet = std::set<std::string, std::less<>>;

    // A block while it is being read.
    struct DraftDisplay {
        // The keys already seen in this block.
        KeySet keys;
        std::optional<DisplayID> displayID;
        std::optional<std::string> identity;
        std::optional<std::string> name;
        DisplayDesiredSoftwareState software;
    };

    DisplayDesiredStateParser(KeySet supportedTopLevelKeys, KeySet selectorKeys, KeySet softwareKeys,
                              KeySet unsupportedActionKeys);

    // The key sets the display-config command uses.
    static DisplayDesiredStateParser production();

    // The file's bytes: more than displayDesiredStateMaximumFileBytes is too large, then the
    // bytes must be UTF-8, then they are read as text.
    DisplayDesiredStateParseResult parseData(std::string_view data) const;
    // The file's text. Bytes that are not UTF-8 are refused here as well; a byte order mark at
    // its start is skipped.
    DisplayDesiredStateParseResult parseText(std::string_view text) const;

    const KeySet& supportedTopLevelKeys() const { return supportedTopLevelKeys_; }
    const KeySet& selectorKeys() const { return selectorKeys_; }
    const KeySet& softwareKeys() const { return softwareKeys_; }
    const KeySet& unsupportedActionKeys() const { return unsupportedActionKeys_; }

private:
    static std::string_view stripComment(std::string_view line);
    static std::variant<DisplayID, DisplayDesiredStateParserError> parseDisplayID(std::string_view value,
                                                                                  std::size_t line,
                                                                                  const std::string& key);
    static std::variant<std::string, DisplayDesiredStateParserError> parseString(std::string_view value,
                                                                                 std::size_t line,
                                                                                 const std::string& key);
    static std::variant<std::int64_t, DisplayDesiredStateParserError> parseInt(std::string_view value, std::size_t line,
                                                                               const std::string& key);
    static std::variant<double, DisplayDesiredStateParserError> parseNumber(std::string_view value, std::size_t line,
                                                                            const std::string& key);
    std::optional<DisplayDesiredStateParserError> assignDisplayKey(const std::string& key, std::string_view value,
                                                                   std::size_t line, DraftDisplay& draft) const;
    static std::variant<DisplayDesiredStateDisplay, DisplayDesiredStateParserError> finalize(const DraftDisplay& draft,
                                                                                             std::size_t index);

    KeySet supportedTopLevelKeys_;
    KeySet selectorKeys_;
    KeySet softwareKeys_;
    KeySet unsupportedActionKeys_;
};

} // namespace ulvo
