/*
 * Turns a command line into a read or an edit of the simulated world file and returns an exit code
 * with the output and error text. After the options are taken out, the first word picks the
 * command: show and reset are handled directly, others through a table of parsers. A parser checks
 * its words and returns a closure, which then runs inside SimulatedWorldFile::modify and answers
 * the line to print. Bad input is thrown as UsageError and reported with the usage text, while
 * other exceptions give only their message.
 */
#include "Platform/Simulated/SimulatedWorldCommands.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <sstream>
#include <functional>
#include <map>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Foundation/FixedPointText.h"
#include "Platform/Simulated/SimulatedGammaPlatform.h"
#include "Platform/Simulated/SimulatedMediaKeys.h"
#include "Platform/Simulated/SimulatedSystemEvents.h"
#include "Platform/Simulated/SimulatedWorldChanges.h"
#include "Platform/Simulated/SimulatedWorldFields.h"
#include "Platform/Simulated/SimulatedWorldFile.h"

namespace ulvo::platform::sim {

namespace {
// Bad input: reported with the usage text.
struct UsageError {
    // Shown after the program name and before the usage text. The struct does not derive from
    // std::exception, so it needs its own catch clause.
    std::string message;
};

// Reads decimal or 0x hexadecimal with an optional minus sign and gives nothing for other text.
// "010" is ten, not octal, and "-0x10" is -16. The callers narrow the range and decide whether
// hexadecimal or a sign is allowed.
std::optional<std::int64_t> parseInteger(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const bool negative = text[0] == '-';
    std::string digits = negative ? text.substr(1) : text;
    int base = 10;
    // The length test leaves a bare "0x" in base 10, where the x fails the digit check below.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits = digits.substr(2);
    }
    if (digits.empty()) return std::nullopt;
    // strtoull by itself would skip leading spaces and accept a second sign, so " 5" and "--5"
    // have to be refused here.
    for (char c : digits)
        if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
            return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const unsigned long long magnitude = std::strtoull(digits.c_str(), &end, base);
    // The magnitude is limited to the largest int64, which keeps the cast and the negation below
    // from overflowing. The lowest value that can be read is therefore -9223372036854775807.
    if (errno == ERANGE || *end != '\0' ||
        magnitude > static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(magnitude);
    return negative ? -value : value;
}

// Takes plain decimal digits only. The character test turns away forms that parseInteger accepts,
// such as "0x2" and "-0".
DisplayID parseDisplay(const std::string& text) {
    auto value = parseInteger(text);
    if (!value || *value < 0 || *value > std::int64_t(UINT32_MAX) ||
        text.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError{"display number expected, got \"" + text + "\""};
    return static_cast<DisplayID>(*value);
}

// Signed decimal in the 32-bit range. The 0x test is needed because parseInteger would read
// hexadecimal; `what` names the argument in the error.
std::int32_t parseInt32(const std::string& text, const std::string& what) {
    auto value = parseInteger(text);
    if (!value || *value < INT32_MIN || *value > INT32_MAX || text.find("0x") != std::string::npos ||
        text.find("0X") != std::string::npos)
        throw UsageError{what + " must be a whole number, got \"" + text + "\""};
    return static_cast<std::int32_t>(*value);
}

double parseLevel(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // An empty string has to be refused explicitly: strtod converts nothing, returns 0 and leaves
    // the end pointer on the terminator, which looks like success. The finite test stops "nan",
    // which passes both range comparisons.
    if (text.empty() || errno == ERANGE || *end != '\0' || !std::isfinite(value) || value < 0 || value > 1)
        throw UsageError{"brightness must be a number from 0 to 1, got \"" + text + "\""};
    return value;
}

// Hexadecimal is allowed here, so "0x1F" gives 31. The test for a leading minus only matters for
// "-0", whose value alone would pass the range check.
std::uint32_t parseSerial(const std::string& text) {
    auto value = parseInteger(text);
    if (!value || *value < 0 || *value > std::int64_t(UINT32_MAX) || text[0] == '-')
        throw UsageError{"SERIAL must be a whole number from 0 to 4294967295, got \"" + text + "\""};
    return static_cast<std::uint32_t>(*value);
}

// dump() throws on text that is not valid UTF-8. Trying it here turns that into a usage error
// before the world is opened, instead of a failure while the world is being saved.
std::string parseName(const std::string& text) {
    if (text.empty()) throw UsageError{"NAME must not be empty"};
    try {
        // The world is JSON, which holds only UTF-8 text.
        (void)nlohmann::json(text).dump();
    } catch (const nlohmann::json::exception&) {
        throw UsageError{"NAME must be UTF-8 text"};
    }
    return text;
}

// Matches exact lower-case words only, so "ON" or "yes" is an error. `what` is the name shown in
// that error.
bool parseSwitch(const std::string& text, const std::string& what) {
    if (text == "on" || text == "true" || text == "1") return true;
    if (text == "off" || text == "false" || text == "0") return false;
    throw UsageError{what + " must be on or off, got \"" + text + "\""};
}

// A cursor coordinate in points: any finite number.
double parseCursorCoordinate(const std::string& text, const std::string& what) {
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The same strtod checks as for the brightness level, without limits, so negative coordinates
    // pass.
    if (text.empty() || errno == ERANGE || *end != '\0' || !std::isfinite(value))
        throw UsageError{what + " must be a finite number, got \"" + text + "\""};
    return value;
}

SimulatedMediaKey parseMediaKey(const std::string& text) {
    if (auto key = simulatedMediaKeyNamed(text)) return *key;
    throw UsageError{"unknown media key \"" + text +
                     "\" (known: brightness-up, brightness-down, volume-up, volume-down, mute)"};
}

// Looks the name up among the cleared faults and lets the type found there choose between a switch
// and a whole number. Apart from the conversion of writeFailureCode, limits are left to
// setMonitorFault.
nlohmann::json parseFaultValue(const std::string& name, const std::string& text) {
    const auto cleared = clearedMonitorFaults();
    auto known = cleared.find(name);
    if (known == cleared.end()) {
        std::string names;
        // The list of known names comes from the cleared faults, so it follows any fault added
        // there.
        for (const auto& [key, value] : cleared.items()) names += (names.empty() ? "" : ", ") + key;
        throw UsageError{"unknown fault \"" + name + "\" (known: " + names + ")"};
    }
    if (known->is_boolean()) return parseSwitch(text, name);
    auto value = parseInteger(text);
    if (!value) throw UsageError{name + " must be a whole number, got \"" + text + "\""};
    // Failure codes are often written as unsigned hexadecimal (0xE00002BC).
    if (name == "writeFailureCode" && *value > INT32_MAX && *value <= std::int64_t(UINT32_MAX))
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
    // 0xE00002BC is read as 3758097084, above the signed 32-bit limit, and has become -536870212
    // by now. Without that step setMonitorFault would refuse it as out of range.
    return *value;
}

// The count includes the command word itself, so a count of 2 is reported as "takes 1 argument".
// At least one word must be present, since the message quotes it.
void expectArguments(const std::vector<std::string>& words, std::size_t count) {
    if (words.size() != count)
        throw UsageError{"\"" + words[0] + "\" takes " + std::to_string(count - 1) + " argument" +
                         (count == 2 ? "" : "s")};
}

std::string formatNumber(double value) {
    return generalNumberText(value);
}

// The pixel size is added only where it differs from the size in points, as in "1512x982
// (3024x1964 px)".
std::string describeMode(const DisplayMode& mode) {
    std::string text = std::to_string(mode.width) + "x" + std::to_string(mode.height);
    if (mode.pixelWidth != mode.width || mode.pixelHeight != mode.height)
        text += " (" + std::to_string(mode.pixelWidth) + "x" + std::to_string(mode.pixelHeight) + " px)";
    text += " " + formatNumber(mode.refreshRate) + " Hz";
    return text;
}

// Replaces the world with the default one, keeping the counters going so that
// every process notices the change.
void resetWorld(const SimulatedWorldFile& file) {
    try {
        file.modify([](nlohmann::json& world) {
            // The values to carry over are taken before the document is overwritten; afterwards
            // they would be gone.
            const auto count = reconfigurationCount(world);
            std::int64_t profileChanges = 0;
            if (world.contains("colorProfiles"))
                profileChanges = integerField(world["colorProfiles"], "changeCount").value_or(0);
            // The desktop's events are a history, not hardware: their numbering goes on, so that
            // listeners in other processes tell the next event from the ones they have had.
            auto systemEventHistory = world.contains("systemEvents") ? world["systemEvents"] : nlohmann::json();
            world = makeDefaultWorld();
            // The old count goes back in before recordReconfiguration runs below, so that the new
            // record continues from it. A count that fell back could look to another process like
            // one it had already seen.
            world["reconfigurationCount"] = count;
            // A missing or malformed history is dropped, and whatever the default world holds
            // stays in place.
            if (systemEventHistory.is_object()) world["systemEvents"] = std::move(systemEventHistory);
            // Raised by one because the profiles were replaced as well; a missing old count is
            // taken as 0 and becomes 1.
            world["colorProfiles"]["changeCount"] = profileChanges + 1;
            // Reports each online display of the new world as reshaped, in a single
            // reconfiguration.
            std::vector<std::pair<DisplayID, DisplayChangeFlags>> changes;
            for (const auto* entry : displayEntries(world))
                if (isOnline(*entry))
                    changes.emplace_back(*uint32Field(*entry, "number"), DisplayChange::desktopShapeChanged);
            recordReconfiguration(world, std::move(changes));
        });
    } catch (const SimulatedWorldError&) {
        // The file cannot be read as a world at all: start again from scratch.
        file.reset();
    }
}

// A change to the world; answers the line the command prints.
using WorldChange = std::function<std::string(nlohmann::json&)>;

// Serves both connect and disconnect and tells them apart by the command word. As in the other
// parsers, the closure holds copies of the parsed values and does not depend on the words.
WorldChange parseConnectChange(const std::vector<std::string>& words) {
    expectArguments(words, 2);
    const auto display = parseDisplay(words[1]);
    const bool connect = words[0] == "connect";
    return [=](nlohmann::json& world) {
        const bool changed = connect ? connectDisplay(world, display) : disconnectDisplay(world, display);
        const std::string name = "display " + std::to_string(display);
        // A false result is not an error: repeating the command succeeds and prints that the
        // display is already in that state.
        if (!changed) return name + (connect ? " is already connected" : " is already disconnected");
        return name + (connect ? " connected" : " disconnected");
    };
}

WorldChange parseMoveChange(const std::vector<std::string>& words) {
    expectArguments(words, 4);
    const auto display = parseDisplay(words[1]);
    const auto x = parseInt32(words[2], "X");
    const auto y = parseInt32(words[3], "Y");
    return [=](nlohmann::json& world) {
        // A list with one move, so the edit is recorded as one reconfiguration or, if the display
        // is already there, as none.
        const bool changed = moveDisplays(world, {{display, x, y}});
        return "display " + std::to_string(display) + (changed ? " moved to " : " is already at ") + std::to_string(x) +
               ", " + std::to_string(y);
    };
}

WorldChange parseModeChange(const std::vector<std::string>& words) {
    expectArguments(words, 3);
    const auto display = parseDisplay(words[1]);
    // Only the form of the number is checked here. Whether the display lists such a mode is known
    // once the world is open, and switchModeByID throws if it does not.
    const auto modeID = parseInt32(words[2], "MODEID");
    return [=](nlohmann::json& world) {
        const bool changed = switchModeByID(world, display, modeID);
        return "display " + std::to_string(display) + (changed ? " switched to mode " : " already uses mode ") +
               std::to_string(modeID);
    };
}

WorldChange parseHDRChange(const std::vector<std::string>& words) {
    expectArguments(words, 3);
    const auto display = parseDisplay(words[1]);
    const bool enabled = parseSwitch(words[2], "HDR");
    return [=](nlohmann::json& world) {
        // May throw for a disconnected display or one without headroom; the error then reaches the
        // user without the usage text.
        const bool changed = setHDR(world, display, enabled);
        return "display " + std::to_string(display) + (changed ? " HDR " : " HDR is already ") +
               (enabled ? "on" : "off");
    };
}

WorldChange parsePressHotkeyChange(const std::vector<std::string>& words) {
    // A global hot key pressed by the user: a simulated registrar in any process delivers it
    // to the binding registered on these keys.
    if (words.size() < 2) throw UsageError{"\"press-hotkey\" takes KEYCODE [MODIFIER...]"};
    const auto keyCode = parseInteger(words[1]);
    // Hexadecimal key codes are accepted, so "0x28" is 40. As with serials, the minus test is
    // there for "-0".
    if (!keyCode || *keyCode < 0 || *keyCode > std::int64_t(UINT32_MAX) || words[1][0] == '-')
        throw UsageError{"KEYCODE must be a whole number from 0 to 4294967295, got \"" + words[1] + "\""};
    // May be empty: a hot key can be pressed with no modifiers. The size check above guarantees
    // that at least two words exist, which keeps this range valid.
    std::vector<std::string> modifiers(words.begin() + 2, words.end());
    for (const auto& modifier : modifiers)
        if (!isHotKeyModifierName(modifier))
            throw UsageError{"unknown modifier \"" + modifier + "\" (known: control, option, command, shift)"};
    return [keyCode = static_cast<std::uint32_t>(*keyCode), modifiers](nlohmann::json& world) {
        const auto press = recordHotKeyPress(world, keyCode, modifiers);
        std::string held;
        // Lists the modifiers as the press was recorded, not as they were typed. For control and
        // shift the text becomes " with control+shift"; with none it stays empty.
        for (const auto& modifier : press.modifiers) held += (held.empty() ? " with " : "+") + modifier;
        return "hot key " + std::to_string(press.keyCode) + held + " pressed (press " + std::to_string(press.sequence) +
               ")";
    };
}

WorldChange parseRenameChange(const std::vector<std::string>& words) {
    expectArguments(words, 3);
    const auto display = parseDisplay(words[1]);
    const auto name = parseName(words[2]);
    return [=](nlohmann::json& world) {
        // Works on a disconnected display too, since renameDisplay only needs the entry to exist.
        const bool changed = renameDisplay(world, display, name);
        return "display " + std::to_string(display) + (changed ? " renamed to \"" : " is already named \"") + name +
               "\"";
    };
}

WorldChange parseSerialChange(const std::vector<std::string>& words) {
    expectArguments(words, 3);
    const auto display = parseDisplay(words[1]);
    const auto serial = parseSerial(words[2]);
    return [=](nlohmann::json& world) {
        // Like renaming, this needs no connection and records no reconfiguration.
        const bool changed = setDisplaySerial(world, display, serial);
        return "display " + std::to_string(display) +
               (changed ? " serial number set to " : " serial number is already ") + std::to_string(serial);
    };
}

WorldChange parseBrightnessChange(const std::vector<std::string>& words) {
    expectArguments(words, 2);
    const double level = parseLevel(words[1]);
    return [=](nlohmann::json& world) {
        // There is no "already" wording here: setBacklightLevel returns nothing and stores the
        // level even when it is the same.
        setBacklightLevel(world, level);
        return "backlight set to " + formatNumber(level);
    };
}

WorldChange parseCursorChange(const std::vector<std::string>& words) {
    expectArguments(words, 3);
    const double x = parseCursorCoordinate(words[1], "X");
    const double y = parseCursorCoordinate(words[2], "Y");
    return [=](nlohmann::json& world) {
        setCursorLocation(world, x, y);
        return "cursor moved to " + formatNumber(x) + ", " + formatNumber(y);
    };
}

WorldChange parseMediaKeyChange(const std::vector<std::string>& words) {
    expectArguments(words, 2);
    const auto key = parseMediaKey(words[1]);
    return [=](nlohmann::json& world) {
        // The sequence number identifies this press and is printed so that it can be matched with
        // the list that show prints.
        const auto sequence = pressMediaKey(world, key);
        return std::string(simulatedMediaKeyName(key)) + " pressed (press " + std::to_string(sequence) + ")";
    };
}

WorldChange parseWakeChange(const std::vector<std::string>& words) {
    expectArguments(words, 1);
    // Captures nothing, because the command has no arguments; the event number comes from the
    // record just made.
    return [](nlohmann::json& world) {
        return "the system woke from sleep (event " + std::to_string(recordSystemWake(world).sequence) + ")";
    };
}

WorldChange parseActivateChange(const std::vector<std::string>& words) {
    expectArguments(words, 1);
    return [](nlohmann::json& world) {
        return "the application became active (event " + std::to_string(recordApplicationActivation(world).sequence) +
               ")";
    };
}

WorldChange parseProfileChangedChange(const std::vector<std::string>& words) {
    expectArguments(words, 2);
    const auto display = parseDisplay(words[1]);
    return [=](nlohmann::json& world) {
        // Recording comes first because the message needs the sequence number that the new event
        // receives.
        const auto event = recordDisplayProfileChange(world, display);
        return "the colour profile of display " + std::to_string(display) + " changed (event " +
               std::to_string(event.sequence) + ")";
    };
}

WorldChange parseAccessibilityChange(const std::vector<std::string>& words) {
    expectArguments(words, 2);
    const bool trusted = parseSwitch(words[1], "accessibility");
    return [=](nlohmann::json& world) {
        // Stores the permission without comparing it with the old one, so the message is the same
        // when nothing changes.
        setAccessibilityTrusted(world, trusted);
        return std::string("accessibility permission ") + (trusted ? "granted" : "withdrawn");
    };
}

WorldChange parseEventTapChange(const std::vector<std::string>& words) {
    expectArguments(words, 2);
    const bool available = parseSwitch(words[1], "event-tap");
    return [=](nlohmann::json& world) {
        // Separate from the accessibility permission: describeWorld prints the two side by side,
        // and either can be set without the other.
        setMediaKeyEventTapAvailable(world, available);
        return std::string("media-key interception ") + (available ? "can start" : "cannot start");
    };
}

WorldChange parseColorTablesChange(const std::vector<std::string>& words) {
    expectArguments(words, 2);
    // Both words are spelled out, with no on or off form, so that the boolean below stands for
    // exactly one of two known words.
    if (words[1] != "end-with-process" && words[1] != "last")
        throw UsageError{"color-tables must be end-with-process or last, got \"" + words[1] + "\""};
    const bool endWithProcess = words[1] == "end-with-process";
    return [=](nlohmann::json& world) {
        setSimulatedColorTablesEndWithProcess(world, endWithProcess);
        return std::string(endWithProcess ? "colour tables now last only while the process that loaded them runs"
                                          : "colour tables now last until they are changed");
    };
}

WorldChange parseFaultChange(const std::vector<std::string>& words) {
    // The three-word form "fault N clear" is tested first; any other form must have exactly four
    // words. "fault 2 noReply" therefore ends in the usage error below.
    if (words.size() == 3 && words[2] == "clear") {
        const auto display = parseDisplay(words[1]);
        return [=](nlohmann::json& world) {
            clearMonitorFaults(world, display);
            return "faults of the monitor on display " + std::to_string(display) + " cleared";
        };
    } else {
        if (words.size() != 4) throw UsageError{"\"fault\" takes N NAME VALUE, or N clear"};
        const auto display = parseDisplay(words[1]);
        const std::string name = words[2];
        // Passing the name along lets the value be read as the right type, so "on" becomes true
        // for noReply but is an error for hangMs.
        const auto value = parseFaultValue(name, words[3]);
        return [=](nlohmann::json& world) {
            setMonitorFault(world, display, name, value);
            return "fault " + name + " of the monitor on display " + std::to_string(display) + " set to " +
                   value.dump();
        };
    }
}

// Each command that changes the world: its parser reads the whole command line before the world is
// touched, and gives the change to make.
const std::map<std::string_view, WorldChange (*)(const std::vector<std::string>&)>& worldChangeParsers() {
    // Built once, on the first call. The string_view keys point at string literals, which live as
    // long as the program; a key made from a temporary string would dangle. A new command needs an
    // entry here and a line in the usage text.
    static const std::map<std::string_view, WorldChange (*)(const std::vector<std::string>&)> parsers{
        {"connect", parseConnectChange},
        {"disconnect", parseConnectChange},
        {"move", parseMoveChange},
        {"mode", parseModeChange},
        {"hdr", parseHDRChange},
        {"press-hotkey", parsePressHotkeyChange},
        {"rename", parseRenameChange},
        {"serial", parseSerialChange},
        {"brightness", parseBrightnessChange},
        {"cursor", parseCursorChange},
        {"media-key", parseMediaKeyChange},
        {"wake", parseWakeChange},
        {"activate", parseActivateChange},
        {"profile-changed", parseProfileChangedChange},
        {"accessibility", parseAccessibilityChange},
        {"event-tap", parseEventTapChange},
        {"color-tables", parseColorTablesChange},
        {"fault", parseFaultChange},
    };
    return parsers;
}

// Splits options from command words, opens the world file and runs one command. Errors leave as
// exceptions, which runSimulatedWorldCommand turns into a result.
SimulatedWorldCommandResult run(const std::vector<std::string>& arguments) {
    std::optional<std::string> worldPath;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Accepted before or after the command. If it is given more than once the last path wins,
        // and the increment below keeps the path from being taken as a command word.
        if (arguments[i] == "--world") {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) throw UsageError{"--world needs a path"};
            worldPath = arguments[++i];
        } else if (arguments[i] == "--help" || arguments[i] == "-h" || arguments[i] == "help") {
            // Returns at once, so help works without a command and before any world file is
            // opened.
            return {0, simulatedWorldUsage(), ""};
        } else {
            words.push_back(arguments[i]);
        }
    }
    if (words.empty()) throw UsageError{"no command given"};
    const SimulatedWorldFile file(worldPath ? std::filesystem::path(*worldPath) : SimulatedWorldFile::defaultPath());
    const std::string& command = words[0];

    if (command == "show") {
        // A second word other than --json is an error, not something to ignore, which the next
        // line checks together with extra words.
        const bool json = words.size() == 2 && words[1] == "--json";
        if (words.size() > 2 || (words.size() == 2 && !json)) throw UsageError{"\"show\" takes only --json"};
        const auto world = file.read();
        return {0, json ? world.dump(2) + "\n" : describeWorld(world), ""};
    }
    if (command == "reset") {
        expectArguments(words, 1);
        // Handled outside the table because it needs the file itself: a world that cannot be read
        // has to be replaced, and a closure given to modify would never see it.
        resetWorld(file);
        return {0, "the simulated world is back to its default\n", ""};
    }

    // Every other command parses all of its input before touching the world.
    const auto& parsers = worldChangeParsers();
    const auto parser = parsers.find(command);
    if (parser == parsers.end()) throw UsageError{"unknown command \"" + command + "\""};
    // Parsing finishes here, before modify is called, so a badly written command never starts a
    // change to the file.
    const WorldChange change = parser->second(words);

    std::string message;
    // The message is returned only after modify has come back, so an exception thrown inside it,
    // by the change or by the file, gives an error and no success line.
    file.modify([&](nlohmann::json& world) { message = change(world); });
    return {0, message + "\n", ""};
}
} // namespace

std::string simulatedWorldUsage() {
    return "usage: ulvo-sim [--world PATH] COMMAND\n"
           "\n"
           "Prints and changes the simulated display world ($ULVO_SIMULATION unless --world is given).\n"
           "\n"
           "commands:\n"
           "  show [--json]            print the world (as JSON with --json)\n"
           "  connect N                connect display N\n"
           "  disconnect N             disconnect display N\n"
           "  move N X Y               move display N's top-left corner to X, Y (whole points)\n"
           "  mode N MODEID            switch display N to the mode with that identifier\n"
           "  hdr N on|off             switch HDR of display N\n"
           "  press-hotkey KEYCODE [MODIFIER...]\n"
           "                           press a global hot key: a virtual key code and the held\n"
           "                           modifiers (control, option, command, shift)\n"
           "  rename N NAME            set the name display N shows\n"
           "  serial N SERIAL          set display N's serial number (0 for none)\n"
           "  brightness V             set the built-in backlight to V (0 to 1)\n"
           "  cursor X Y               move the mouse pointer to X, Y (points)\n"
           "  media-key KEY            press a media key: brightness-up, brightness-down,\n"
           "                           volume-up, volume-down or mute\n"
           "  accessibility on|off     grant or withdraw the permission to intercept keys\n"
           "  event-tap on|off         whether media-key interception can start at all\n"
           "  wake                     the system wakes from sleep\n"
           "  activate                 the application becomes the active one\n"
           "  profile-changed N        the colour profile of connected display N changes\n"
           "  color-tables end-with-process|last\n"
           "                           whether the displays give colour tables back as soon as the\n"
           "                           process that loaded them ends (as a Wayland compositor does),\n"
           "                           or keep them until they are changed (as X11 does; the default)\n"
           "  fault N NAME VALUE       script a fault of the monitor on display N:\n"
           "                           replyDelayMs, hangMs, corruptChecksumCount (whole numbers >= 0),\n"
           "                           noReply (on|off), writeFailureCode, readBackOffset (whole numbers)\n"
           "  fault N clear            clear every fault of the monitor on display N\n"
           "  reset                    return to the default world\n";
}

// Builds the text that show prints, leaving out sections the world does not have. The document is
// const, and operator[] on a const object requires the key to exist, so optional parts are tested
// with contains first. Missing fields print as a dash, zero or another default.
std::string describeWorld(const nlohmann::json& world) {
    std::ostringstream out;
    out << "reconfigurations: " << reconfigurationCount(world) << "\n";
    if (simulatedColorTablesEndWithProcess(world))
        out << "colour tables: given back when the process that loaded them ends\n";
    if (world.contains("cursor")) {
        const auto& cursor = world["cursor"];
        out << "cursor: " << formatNumber(numberField(cursor, "x").value_or(0)) << ", "
            << formatNumber(numberField(cursor, "y").value_or(0)) << "\n";
    }
    if (world.contains("mediaKeys")) {
        out << "media keys: accessibility " << (isAccessibilityTrusted(world) ? "granted" : "not granted")
            << ", interception " << (isMediaKeyEventTapAvailable(world) ? "can start" : "cannot start") << "\n";
        // The newest presses are the ones worth reading.
        const auto presses = mediaKeyPresses(world);
        // At most ten are shown. With 25 presses the loop starts at index 15; with 4 it starts at
        // the beginning, since the smaller number is taken.
        const std::size_t shown = std::min<std::size_t>(presses.size(), 10);
        for (auto press = presses.end() - static_cast<std::ptrdiff_t>(shown); press != presses.end(); ++press)
            out << "  press " << press->sequence << ": " << simulatedMediaKeyName(press->key) << " ("
                << simulatedMediaKeyOutcomeName(press->outcome) << ")\n";
    }
    // An empty history prints no heading at all, unlike the media keys above, whose permission
    // line appears even without presses.
    if (const auto events = systemEvents(world); !events.empty()) {
        out << "system events: " << lastSystemEventSequence(world) << "\n";
        // The newest events are the ones worth reading.
        const std::size_t shown = std::min<std::size_t>(events.size(), 10);
        for (auto event = events.end() - static_cast<std::ptrdiff_t>(shown); event != events.end(); ++event) {
            out << "  event " << event->sequence << ": " << simulatedSystemEventName(event->kind);
            // Only a profile change prints its display; the other kinds get no display number.
            if (event->kind == SimulatedSystemEventKind::profileChange) out << " (display " << event->display << ")";
            out << "\n";
        }
    }
    for (const auto* entry : displayEntries(world)) {
        const auto& display = *entry;
        // The first role is always present, so the brackets after the name are never empty. A
        // disconnected display can still show as main if its flag is set.
        std::vector<std::string> roles;
        roles.push_back(isOnline(display) ? "online" : "disconnected");
        if (boolField(display, "main").value_or(false)) roles.push_back("main");
        if (boolField(display, "builtin").value_or(false)) roles.push_back("built-in");
        std::string roleText;
        for (const auto& role : roles) roleText += (roleText.empty() ? "" : ", ") + role;
        out << "\ndisplay " << *uint32Field(display, "number") << ": " << stringField(display, "name").value_or("")
            << " (" << roleText << ")\n";
        out << "  uuid " << stringField(display, "uuid").value_or("-") << ", vendor "
            << uint32Field(display, "vendor").value_or(0) << ", model " << uint32Field(display, "model").value_or(0)
            << ", serial " << uint32Field(display, "serial").value_or(0) << "\n";
        const auto bounds = boundsOf(display);
        out << "  bounds " << formatNumber(bounds.x) << ", " << formatNumber(bounds.y) << ", "
            << formatNumber(bounds.width) << " x " << formatNumber(bounds.height) << "\n";
        // The line is left out when the current mode cannot be determined; the list of modes below
        // is printed either way.
        if (auto current = currentDisplayMode(display))
            out << "  mode " << current->modeNumber << ": " << describeMode(*current) << "\n";
        out << "  modes:";
        const auto modes = displayModes(display);
        for (const auto& listed : modes) {
            // Named through the pair's members because the lambda below captures `mode`, and C++17
            // does not let a lambda capture a structured binding.
            const DisplayMode& mode = listed.first;
            const bool lowResolution = listed.second;
            out << "\n    " << mode.modeNumber << ": " << describeMode(mode);
            // Modes that share an identifier differ only in their flags.
            const auto sharing = std::count_if(modes.begin(), modes.end(), [&](const auto& other) {
                return other.first.modeNumber == mode.modeNumber;
            });
            // The count includes the mode itself, so more than one means that another mode has the
            // same identifier and the flags are needed to tell them apart.
            if (sharing > 1) {
                // Large enough for a 32-bit value in this format: "0xffffffff" takes ten
                // characters and the terminator.
                char flags[16];
                std::snprintf(flags, sizeof flags, "%#x", mode.driverFlags);
                out << " [flags " << flags << "]";
            }
            if (lowResolution) out << " (low-resolution duplicate)";
        }
        out << "\n";
        out << "  colour space " << stringField(display, "colorSpace").value_or("-") << ", HDR "
            << (boolField(display, "hdr").value_or(false) ? "on" : "off") << " (headroom "
            << formatNumber(numberField(display, "edrHeadroom").value_or(1.0)) << ")\n";
        if (display.contains("gamma") && display["gamma"].is_object()) {
            const auto& gamma = display["gamma"];
            // Whether tables count depends on the world as well as on the stored tables, because
            // they can lapse when the process that loaded them ends.
            const bool loaded = simulatedGammaTablesInForce(world, gamma);
            out << "  gamma: " << (loaded ? "adjusted tables loaded" : "profile tables");
            if (const auto loader = integerField(gamma, "loadedByProcess");
                loader && gamma.contains("tables") && gamma["tables"].is_object())
                out << (loaded ? " by process " : " (given back: process ") << *loader << (loaded ? "" : " ended)");
            // With tables stored by process 42 the line reads "adjusted tables loaded by process
            // 42" while they are in force, and "profile tables (given back: process 42 ended)"
            // once they are not. Without stored tables no process is named.
            out << " (capacity " << uint32Field(gamma, "capacity").value_or(0) << ")\n";
        }
    }
    if (world.contains("backlight") && world["backlight"].is_object() && world["backlight"].contains("services") &&
        world["backlight"]["services"].is_array()) {
        // Lists each service, although the brightness command sets only the first. A service
        // without a present field counts as present; only an explicit false adds "(gone)".
        for (const auto& service : world["backlight"]["services"]) {
            out << "\nbacklight service " << uint32Field(service, "service").value_or(0) << " for "
                << stringField(service, "displayUUID").value_or("-") << ": "
                << formatNumber(numberField(service, "brightness").value_or(0))
                << (boolField(service, "present").value_or(true) ? "" : " (gone)") << "\n";
        }
    }
    if (world.contains("monitors") && world["monitors"].is_array()) {
        // Monitors are identified by the uuid of their display, the same link that the fault
        // commands follow from a display number.
        for (const auto& monitor : world["monitors"]) {
            out << "\nmonitor on " << stringField(monitor, "displayUUID").value_or("-");
            if (auto id = integerField(monitor, "registryID")) out << " (registry id " << *id << ")";
            out << "\n";
            if (monitor.contains("vcp") && monitor["vcp"].is_object()) {
                out << "  vcp:";
                // Prints each code as current/maximum, for example "10=50/100", with 0 for a
                // missing number.
                for (const auto& [code, feature] : monitor["vcp"].items())
                    out << " " << code << "=" << integerField(feature, "current").value_or(0) << "/"
                        << integerField(feature, "maximum").value_or(0);
                out << "\n";
            }
            if (monitor.contains("faults") && monitor["faults"].is_object()) {
                // Collects only the faults that are set. A value is compared with both 0 and false
                // because the JSON library does not treat a boolean and a number as equal; with
                // one test alone, cleared faults of the other type would be listed.
                std::string faults;
                for (const auto& [name, value] : monitor["faults"].items())
                    if (!(value == 0 || value == false))
                        faults += (faults.empty() ? "" : ", ") + name + "=" + value.dump();
                out << "  faults: " << (faults.empty() ? "none" : faults) << "\n";
            }
        }
    }
    return out.str();
}

// The outer boundary: the failures thrown by run as UsageError or a standard exception become exit
// code 1 with text for the error output, and the normal output stays empty.
SimulatedWorldCommandResult runSimulatedWorldCommand(const std::vector<std::string>& arguments) {
    try {
        return run(arguments);
    } catch (const UsageError& error) {
        return {1, "", "ulvo-sim: " + error.message + "\n\n" + simulatedWorldUsage()};
    } catch (const std::exception& error) {
        // Covers failed changes and file errors, where the command was well formed and the usage
        // text would not help. Only the message is used; the platform code a
        // SimulatedWorldChangeError carries is not printed.
        return {1, "", std::string("ulvo-sim: ") + error.what() + "\n"};
    }
}

} // namespace ulvo::platform::sim
