#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Models/DesiredState/DisplayDesiredStatePlan.h"
#include "Services/DesiredState/DisplayDesiredStateApplier.h"
#include "Services/CLI/CLI.h"

namespace ulvo {

// "display-config" (CLI::handleDisplayConfig): works with the desired-state file
// display.toml. plan shows what an apply would change, drift whether the saved software values
// still match the file; both write nothing at all. apply writes the file's safe software values
// through the desired-state applier, rollback restores what the last successful apply replaced.
// Every action is local: no network, no telemetry. Statuses: 0 success (a plan or drift that
// finds changes included); 1 every usage, option, file, parse or planning error; 3 an apply or
// rollback that reports blocked reasons (its result is still printed), and JSON that cannot be
// written.
namespace DisplayConfigCommand {

// Why a plan could not be made: the text to show, unchanged, in the two forms it is shown in.
struct Failure {
    // For a terminal: text from the file or the displays in it made safe (terminalSafeText).
    std::string message;
    // For a JSON document, whose writer escapes it: that text as it is.
    std::string jsonMessage;

    const std::string& text(bool json) const { return json ? jsonMessage : message; }
    bool operator==(const Failure&) const = default;
};

// The usage of display-config, eight lines without a final line feed; help writes it as it is.
extern const std::string_view usageText;

// Reads the file, parses it and plans it in `mode` against the visible displays and the saved
// preferences. The error is the text to show: the parser's or the planner's own, or the
// system's reason for a file that cannot be read. What loading the preferences had to tell is
// told as a notice of the run (CLI::notice), in JSON mode when `json`.
std::variant<DisplayDesiredStatePlan, Failure> makePlan(const CLI& cli, const std::optional<std::string>& filePath,
                                                        DisplayDesiredStatePlan::Mode mode, bool json);

// The bytes of the file at `path` (relative to the working directory, no tilde expansion): at
// most 65,537 of them, whatever the file is, so that a larger file is refused by its size
// without being read whole.
std::variant<std::string, Failure> loadData(const std::string& path);

// Repairs what a display-config apply or rollback killed midway left (its displays show their
// saved values again, the steps that reached the saved values are finished), as the interface
// does when it starts. The texts to tell the user: what was repaired, or what kept it from being
// repaired; none when there was nothing to repair.
std::vector<std::string> repairInterrupted(const CLI& cli);

// The applier over the environment's stores and gamma controller (with the test seam that stops
// it at a named step, ULVO_TEST_KILL_AT_STEP); nothing when the environment lacks one of them.
std::optional<DisplayDesiredStateApplier> makeApplier(const CLI& cli);

// What an interrupted command left that nothing has repaired yet, one text per display, for a
// command that writes nothing; none when nothing is left.
std::vector<std::string> interruptedDisplayTexts(const CLI& cli);

std::int32_t handleApply(const CLI& cli, const std::optional<std::string>& filePath, bool json);
std::int32_t handleRollback(const CLI& cli, bool json);

} // namespace DisplayConfigCommand
} // namespace ulvo
