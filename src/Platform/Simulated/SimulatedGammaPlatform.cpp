/*
 * Keeps gamma tables inside each display's entry in the world file and plays them back as hardware
 * with its own table size would. A write validates the tables, then stores them in one change of
 * the world; a read works from one snapshot, picks a sample count, resamples each channel and
 * applies the scripted faults. Whether stored tables still count is decided in one place, from the
 * world's setting and the process that loaded them. When they do not count, a read gives the
 * identity ramp.
 */
#include "Platform/Simulated/SimulatedGammaPlatform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <cerrno>
#include <csignal>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedWorldChanges.h"
#include "Platform/Simulated/SimulatedWorldFields.h"

namespace ulvo::platform::sim {

namespace {
// Out-of-range values become failure instead of being cut to 32 bits: 4294967296 would otherwise
// turn into 0 and read as success.
std::int32_t toCode(std::int64_t value) {
    return value >= INT32_MIN && value <= INT32_MAX ? static_cast<std::int32_t>(value) : DisplayErrorCode::failure;
}

nlohmann::json tableToJson(std::span<const float> table) {
    auto array = nlohmann::json::array();
    for (float value : table) array.push_back(static_cast<double>(value));
    return array;
}

// A stored table; nothing when it is missing or holds anything but numbers.
std::optional<std::vector<double>> tableFromJson(const nlohmann::json& tables, const char* channel) {
    if (!tables.is_object() || !tables.contains(channel) || !tables[channel].is_array()) return std::nullopt;
    std::vector<double> values;
    for (const auto& value : tables[channel]) {
        if (!value.is_number()) return std::nullopt;
        values.push_back(value.get<double>());
    }
    // Interpolation needs two ends, and an empty table would make size() - 1 wrap in resample. A
    // shorter table counts as missing, so its channel reads as the identity ramp.
    if (values.size() < 2) return std::nullopt;
    return values;
}

// Samples a table at `count` evenly spaced input levels by linear interpolation.
std::vector<double> resample(const std::vector<double>& table, std::uint32_t count) {
    if (count == table.size()) return table;
    std::vector<double> result(count);
    // Positions run from 0 to the last index of the source. With the table 0, 0.2, 1 and a count
    // of 5, last is 2: entry 1 sits at position 0.5 and gives 0.1, entry 3 sits at 1.5 and gives
    // 0.6.
    const double last = static_cast<double>(table.size() - 1);
    for (std::uint32_t i = 0; i < count; ++i) {
        // A single sample takes the first entry, which also avoids dividing by zero.
        const double position = count > 1 ? static_cast<double>(i) * last / (count - 1) : 0.0;
        const auto lower = static_cast<std::size_t>(std::floor(position));
        // The final sample falls exactly on the last entry, so the upper neighbour is held there
        // instead of running past the end.
        const auto upper = std::min(lower + 1, table.size() - 1);
        const double fraction = position - static_cast<double>(lower);
        result[i] = (1 - fraction) * table[lower] + fraction * table[upper];
    }
    return result;
}

// Evenly spaced levels from 0 to 1: a count of 5 gives 0, 0.25, 0.5, 0.75, 1. A count of 1 gives a
// single 0, and a count of 0 an empty ramp.
std::vector<double> identityRamp(std::uint32_t count) {
    std::vector<double> result(count, 0.0);
    for (std::uint32_t i = 0; i < count && count > 1; ++i) result[i] = static_cast<double>(i) / (count - 1);
    return result;
}

// The pointer leads into the display passed in, so that world must outlive it. Null stands for a
// gamma entry that is missing or not an object.
const nlohmann::json* gammaOf(const nlohmann::json& display) {
    auto found = display.find("gamma");
    return found != display.end() && found->is_object() ? &*found : nullptr;
}

constexpr const char* colorTablesEndWithProcessKey = "colorTablesEndWithProcess";

// Whether process `pid` still exists; one that exists but belongs to another user counts too.
bool simulatedLoaderStillRuns(std::int64_t pid) {
    // kill() takes zero and negative numbers as process groups, so they must not reach it. Zero is
    // also what the caller passes when no loader was recorded.
    if (pid <= 0 || pid > INT32_MAX) return false;
    // Signal 0 delivers nothing and only checks that the process can be found.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
} // namespace

bool simulatedColorTablesEndWithProcess(const nlohmann::json& world) {
    return world.is_object() && boolField(world, colorTablesEndWithProcessKey).value_or(false);
}

void setSimulatedColorTablesEndWithProcess(nlohmann::json& world, bool endWithProcess) {
    world[colorTablesEndWithProcessKey] = endWithProcess;
}

// The loader is looked at only when the world ends tables with their process. In that mode, tables
// with no recorded loader count as given back.
bool simulatedGammaTablesInForce(const nlohmann::json& world, const nlohmann::json& gamma) {
    if (!gamma.is_object() || !gamma.contains("tables") || !gamma["tables"].is_object()) return false;
    if (!simulatedColorTablesEndWithProcess(world)) return true;
    return simulatedLoaderStillRuns(integerField(gamma, "loadedByProcess").value_or(0));
}

SimulatedGammaPlatform::SimulatedGammaPlatform(SimulatedWorldFile world) : world_(std::move(world)) {}

// Zero covers every case without a usable table: an unknown or offline display, no gamma entry, no
// stored capacity, or a world that cannot be read.
std::uint32_t SimulatedGammaPlatform::gammaTableCapacity(DisplayID display) {
    try {
        const auto world = world_.snapshot();
        const auto* entry = findOnlineDisplay(*world, display);
        const auto* gamma = entry ? gammaOf(*entry) : nullptr;
        return gamma ? uint32Field(*gamma, "capacity").value_or(0) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

std::int32_t SimulatedGammaPlatform::setTransferTables(DisplayID display, std::span<const float> red,
                                                       std::span<const float> green, std::span<const float> blue) {
    // Bad tables are turned away before the world is opened for a change.
    if (const auto invalid = validateGammaTransferTables(red, green, blue)) return invalid;
    try {
        world_.modify([&](nlohmann::json& world) {
            auto* entry = findDisplay(world, display);
            if (!entry || !isOnline(*entry))
                throw SimulatedWorldChangeError(DisplayErrorCode::illegalArgument, "no such display");
            // The fault is raised before the first edit, so a scripted failure leaves the tables
            // stored earlier as they were.
            if (const auto code = displayFault(*entry, "gammaSetError"))
                throw SimulatedWorldChangeError(toCode(code), "scripted gamma failure");
            auto& gamma = (*entry)["gamma"];
            // A display without a gamma entry gets a capacity of 0: the tables are kept, but a
            // read returns no samples until setGammaTableCapacity gives it a size.
            if (!gamma.is_object()) gamma = {{"capacity", 0}};
            gamma["tables"] = {{"red", tableToJson(red)}, {"green", tableToJson(green)}, {"blue", tableToJson(blue)}};
            // Which process holds them, where that decides how long they last.
            if (simulatedColorTablesEndWithProcess(world)) {
                gamma["loadedByProcess"] = static_cast<std::int64_t>(::getpid());
            } else {
                // A process number left from the other mode would otherwise seem to be the loader
                // of these tables if the mode were switched on again.
                gamma.erase("loadedByProcess");
            }
        });
        return DisplayErrorCode::success;
    } catch (const SimulatedWorldChangeError& error) {
        return error.code();
    } catch (const std::exception&) {
        return DisplayErrorCode::failure;
    }
}

GammaReadResult SimulatedGammaPlatform::getTransferTables(DisplayID display, std::uint32_t capacity) {
    GammaReadResult result;
    // Declared outside the try block because the world, display and gamma references below all
    // lead into it.
    SimulatedWorldFile::Snapshot snapshot;
    try {
        snapshot = world_.snapshot();
    } catch (const std::exception&) {
        result.error = DisplayErrorCode::failure;
        return result;
    }
    const auto& world = *snapshot;
    const auto* entry = findOnlineDisplay(world, display);
    const auto* gamma = entry ? gammaOf(*entry) : nullptr;
    if (!entry || !gamma || capacity == 0) {
        result.error = DisplayErrorCode::illegalArgument;
        return result;
    }
    if (const auto code = displayFault(*entry, "gammaReadError")) {
        result.error = toCode(code);
        return result;
    }
    // The smallest of request, capacity and scripted limit wins: asking for 1024 entries of a
    // 256-entry display with a limit of 100 gives 100.
    std::uint32_t count = std::min(capacity, uint32Field(*gamma, "capacity").value_or(0));
    // A limit of zero or below means none. The comparison is made in 64 bits, so a very large
    // limit cannot wrap in the cast.
    if (const auto limit = displayFault(*entry, "gammaReadSampleLimit"); limit > 0)
        count = static_cast<std::uint32_t>(std::min<std::int64_t>(count, limit));
    double perturbation = 0;
    if (auto faults = entry->find("faults"); faults != entry->end())
        perturbation = numberField(*faults, "gammaReadBackPerturbation").value_or(0);

    // Tables that no longer count are replaced by a null value, which sends all three channels to
    // the identity ramp.
    const nlohmann::json tables = simulatedGammaTablesInForce(world, *gamma) ? (*gamma)["tables"] : nlohmann::json();
    // Each channel falls back by itself: an unusable red table reads as the identity ramp while
    // green and blue still come from the world.
    auto channel = [&](const char* name) {
        auto stored = tableFromJson(tables, name);
        auto values = stored ? resample(*stored, count) : identityRamp(count);
        std::vector<float> samples(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            // Even entries move up and odd ones down. With a perturbation of 0.1, the values 0,
            // 0.5, 1 come back as 0.1, 0.4, 1, the last one clamped from 1.1. Without a
            // perturbation the values are not clamped.
            const double moved = values[i] + (i % 2 == 0 ? perturbation : -perturbation);
            samples[i] = static_cast<float>(perturbation != 0 ? std::clamp(moved, 0.0, 1.0) : values[i]);
        }
        return samples;
    };
    result.tables.red = channel("red");
    result.tables.green = channel("green");
    result.tables.blue = channel("blue");
    result.sampleCount = count;
    return result;
}

// Clears the tables of every display that has a gamma entry, offline ones included, and leaves
// capacities and scripted faults alone.
void SimulatedGammaPlatform::restoreCalibratedColour() {
    try {
        world_.modify([](nlohmann::json& world) {
            if (!world.contains("displays") || !world["displays"].is_array()) return;
            for (auto& entry : world["displays"])
                if (entry.is_object() && entry.contains("gamma") && entry["gamma"].is_object()) {
                    entry["gamma"]["tables"] = nullptr;
                    entry["gamma"].erase("loadedByProcess");
                }
        });
    } catch (const std::exception&) {
        // The original service reports nothing either; the next write or
        // read shows what the display holds.
    }
}

// The display does not matter here, because one lock covers the whole world file.
std::string SimulatedGammaPlatform::unavailableReason(DisplayID) {
    return world_.lastLockProblem();
}

bool SimulatedGammaPlatform::setGammaFaults(DisplayID display, const GammaFaults& faults) {
    // JSON has no form for infinity or NaN, so such a value could not be read back from the file.
    if (!std::isfinite(faults.readBackPerturbation)) return false;
    try {
        world_.modify([&](nlohmann::json& world) {
            auto* entry = findDisplay(world, display);
            if (!entry) throw SimulatedWorldChangeError(DisplayErrorCode::illegalArgument, "no such display");
            auto& stored = (*entry)["faults"];
            if (!stored.is_object()) stored = nlohmann::json::object();
            stored["gammaSetError"] = faults.setError;
            stored["gammaReadError"] = faults.readError;
            stored["gammaReadSampleLimit"] = faults.readSampleLimit;
            stored["gammaReadBackPerturbation"] = faults.readBackPerturbation;
        });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool SimulatedGammaPlatform::setGammaTableCapacity(DisplayID display, std::uint32_t capacity) {
    try {
        world_.modify([&](nlohmann::json& world) {
            auto* entry = findDisplay(world, display);
            if (!entry) throw SimulatedWorldChangeError(DisplayErrorCode::illegalArgument, "no such display");
            auto& gamma = (*entry)["gamma"];
            if (!gamma.is_object()) gamma = {{"tables", nullptr}};
            // Tables already stored keep their own length; the new size takes effect when they are
            // resampled on the next read.
            gamma["capacity"] = capacity;
        });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace ulvo::platform::sim
