/*
 * Remembers, in memory and in a record file, which mode each output had before it was switched,
 * and puts those modes back. begin() loads a record left behind and gives its modes back first;
 * willSwitch() belongs before each switch, so that the record is written ahead of it; giveBack()
 * restores and can end the keeping for good. An output is switched back only while it shows one of
 * the modes recorded as switched to, on a monitor not known to be another. One mutex guards the
 * phase, the record and the file.
 */
#include "Platform/Shared/DisplayModeKeeper.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "Foundation/JSONWriter.h"

namespace ulvo::platform {

namespace {

constexpr int displayModeRecordVersion = 1;
// A few outputs' modes take a few hundred bytes.
constexpr std::uint64_t displayModeRecordLargestFile = 1024u * 1024u;
// Beyond any display's size: what is larger is no mode.
constexpr std::int64_t displayModeRecordLargestSide = 1 << 20;

// The scale is written only when there is one, so a mode without a scale reads back as one
// without.
nlohmann::json recordedDisplayModeJSON(const RecordedDisplayMode& mode) {
    nlohmann::json value{
        {"pixelWidth", mode.pixelWidth}, {"pixelHeight", mode.pixelHeight}, {"refreshRate", mode.refreshRate}};
    if (mode.scale) value["scale"] = *mode.scale;
    return value;
}

// Records written before scales were kept have no "scale": they read as modes without one.
std::optional<RecordedDisplayMode> recordedDisplayModeFromJSON(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto width = value.find("pixelWidth");
    const auto height = value.find("pixelHeight");
    const auto rate = value.find("refreshRate");
    const auto scale = value.find("scale");
    if (width == value.end() || height == value.end() || rate == value.end()) return std::nullopt;
    // Exactly the known members are accepted, three without a scale and four with one: an extra
    // member makes the count differ and the mode is refused.
    if (value.size() != (scale == value.end() ? 3u : 4u)) return std::nullopt;
    if (!width->is_number_integer() || !height->is_number_integer() || !rate->is_number()) return std::nullopt;
    RecordedDisplayMode mode{width->get<std::int64_t>(), height->get<std::int64_t>(), rate->get<double>(),
                             std::nullopt};
    // A refresh rate of 0 passes; a negative or infinite one does not.
    if (mode.pixelWidth <= 0 || mode.pixelHeight <= 0 || mode.pixelWidth > displayModeRecordLargestSide ||
        mode.pixelHeight > displayModeRecordLargestSide || !std::isfinite(mode.refreshRate) || mode.refreshRate < 0)
        return std::nullopt;
    if (scale != value.end()) {
        if (!scale->is_number() || !std::isfinite(scale->get<double>()) || scale->get<double>() <= 0)
            return std::nullopt;
        mode.scale = scale->get<double>();
    }
    return mode;
}

bool displayModeWasSwitchedTo(const OutputDisplayModes& modes, const RecordedDisplayMode& shown) {
    return std::any_of(modes.switched.begin(), modes.switched.end(),
                       [&](const RecordedDisplayMode& mode) { return sameRecordedDisplayMode(mode, shown); });
}

// The recorded mode belongs to another monitor than the one shown now. A record that names no
// monitor cannot tell, and counts as the same.
bool displayModeOfAnotherMonitor(const OutputDisplayModes& modes, const OutputModeAccess::Shown& shown) {
    return !modes.monitor.empty() && modes.monitor != shown.monitor;
}

} // namespace

// A scale counts only when both modes have one, so a record without scales still matches what is
// shown. Rates may differ by less than 0.01: 59.940 and 59.945 are the same mode, 59.94 and 60 are
// not.
bool sameRecordedDisplayMode(const RecordedDisplayMode& first, const RecordedDisplayMode& second) {
    // Scales are compared to float precision: the desktop shows the one it was given.
    const bool sameScale = !first.scale || !second.scale ||
                           std::fabs(*first.scale - *second.scale) <= 1e-6 * std::fmax(1.0, std::fabs(*second.scale));
    return first.pixelWidth == second.pixelWidth && first.pixelHeight == second.pixelHeight &&
           std::fabs(first.refreshRate - second.refreshRate) < 0.01 && sameScale;
}

std::string encodeDisplayModeRecord(const DisplayModeRecord& record) {
    nlohmann::json outputs = nlohmann::json::object();
    for (const auto& [name, modes] : record.outputs) {
        nlohmann::json switched = nlohmann::json::array();
        for (const auto& mode : modes.switched) switched.push_back(recordedDisplayModeJSON(mode));
        outputs[name] = {
            {"before", recordedDisplayModeJSON(modes.before)}, {"switched", switched}, {"monitor", modes.monitor}};
    }
    const nlohmann::json document{{"version", displayModeRecordVersion}, {"outputs", outputs}};
    return JSONWriter(JSONLayout::compact).write(document).text + "\n";
}

// All or nothing: the first flaw ends the reading with its reason in problem, if given, and the
// outputs read up to then are dropped with it.
std::optional<DisplayModeRecord> decodeDisplayModeRecord(std::string_view bytes, std::string* problem) {
    const auto fail = [problem](const std::string& text) -> std::optional<DisplayModeRecord> {
        if (problem) *problem = text;
        return std::nullopt;
    };
    // Parsed with exceptions off: malformed text comes back as a discarded value, which the next
    // line turns into a reason.
    const auto document = nlohmann::json::parse(bytes, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return fail("it is not a JSON object");
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer() || *version != displayModeRecordVersion)
        return fail("it is not a record of version " + std::to_string(displayModeRecordVersion));
    const auto outputs = document.find("outputs");
    if (outputs == document.end() || !outputs->is_object()) return fail("it has no list of outputs");
    DisplayModeRecord record;
    for (const auto& [name, value] : outputs->items()) {
        const auto whose = "the output \"" + name + "\"";
        if (name.empty() || !value.is_object()) return fail(whose + " is not described");
        const auto before = value.find("before");
        const auto switched = value.find("switched");
        const auto monitor = value.find("monitor");
        if (before == value.end() || switched == value.end() || monitor == value.end())
            return fail(whose + " lacks its earlier mode, the modes it was switched to or its monitor");
        OutputDisplayModes modes;
        auto earlier = recordedDisplayModeFromJSON(*before);
        if (!earlier) return fail("the earlier mode of " + whose + " is damaged");
        modes.before = *earlier;
        // willSwitch() adds a mode before it saves and trims the list to two, so an empty or
        // longer list does not come from it.
        if (!switched->is_array() || switched->empty() || switched->size() > 2)
            return fail("the modes " + whose + " was switched to are not one or two modes");
        for (const auto& entry : *switched) {
            const auto mode = recordedDisplayModeFromJSON(entry);
            if (!mode) return fail("the modes " + whose + " was switched to are damaged");
            modes.switched.push_back(*mode);
        }
        if (!monitor->is_string()) return fail("the monitor of " + whose + " is not text");
        modes.monitor = monitor->get<std::string>();
        record.outputs.emplace(name, std::move(modes));
    }
    return record;
}

DisplayModeKeeper::DisplayModeKeeper(std::function<Date()> now) : now_(std::move(now)) {}

// Works once: a later call, or one after giveBack() has finished the keeping, returns an empty
// report and leaves the record alone.
RestorationReport DisplayModeKeeper::begin(OutputModeAccess& access, const std::filesystem::path& recordPath) {
    const std::lock_guard lock(mutex_);
    if (phase_ != Phase::idle) return {};
    file_.emplace(recordPath, "display modes", displayModeRecordLargestFile);
    std::optional<DisplayModeRecord> found;
    // Returning nothing accepts the bytes, and a text says why they cannot be used. The decoded
    // record leaves through found, so the bytes are parsed only once.
    auto loaded = file_->load(now_(), [&found](std::string_view bytes) -> std::optional<std::string> {
        std::string why;
        found = decodeDisplayModeRecord(bytes, &why);
        if (found) return std::nullopt;
        return why;
    });
    // Set even when the record could not be loaded, so that the switches of this run are still
    // recorded.
    phase_ = Phase::recording;
    RestorationReport report;
    if (loaded.bytes && found) {
        record_ = std::move(*found);
        report = giveBackLocked(access);
    }
    if (loaded.problem) report.problems.insert(report.problems.begin(), *loaded.problem);
    return report;
}

// False only once the keeping is finished, when a new switch would no longer be given back. Before
// begin(), or for an output without a name, the answer is true but nothing is recorded.
bool DisplayModeKeeper::willSwitch(OutputModeAccess& access, const std::string& output,
                                   const RecordedDisplayMode& mode) {
    const std::lock_guard lock(mutex_);
    if (phase_ == Phase::finished) return false;
    if (phase_ == Phase::idle || output.empty()) return true;
    const auto shown = access.shown(output);
    // Not shown: the switch fails by itself, and there is nothing to keep.
    if (!shown) return true;

    auto entry = record_.outputs.find(output);
    if (entry != record_.outputs.end() &&
        (displayModeOfAnotherMonitor(entry->second, *shown) || !displayModeWasSwitchedTo(entry->second, shown->mode))) {
        // Another monitor is plugged in there, or another program chose the mode shown since this
        // process's last switch: what it shows now is what it gets back.
        record_.outputs.erase(entry);
        entry = record_.outputs.end();
    }
    // The earlier mode is taken only for a new entry: an output switched from A to B and then to C
    // keeps A as the mode to give back, not B.
    if (entry == record_.outputs.end()) {
        OutputDisplayModes modes;
        modes.before = shown->mode;
        modes.monitor = shown->monitor;
        entry = record_.outputs.emplace(output, std::move(modes)).first;
    }
    auto& switched = entry->second.switched;
    // The last two are kept because the record is written before the switch: if that switch fails,
    // the output still shows the previous mode and must be recognised by it. After B, C and D the
    // list holds C and D.
    switched.push_back(mode);
    while (switched.size() > 2) switched.erase(switched.begin());

    std::string problem;
    // The save comes first in the condition, so it is tried even when an earlier problem is
    // already held. A failure does not stop the switch; the first one is held until the next
    // giving back reports it.
    if (!file_->save(encodeDisplayModeRecord(record_), &problem) && !saveProblem_)
        saveProblem_ = problem + " Had Ulvo ended unexpectedly, the displays would have kept the modes it chose.";
    return true;
}

// Outside the recording phase nothing is given back. With finish the phase ends under the same
// lock, even if some modes could not be given back, so no willSwitch() can slip in between the
// restoring and the end.
RestorationReport DisplayModeKeeper::giveBack(OutputModeAccess& access, bool finish) {
    const std::lock_guard lock(mutex_);
    RestorationReport report;
    if (phase_ == Phase::recording) report = giveBackLocked(access);
    if (finish) phase_ = Phase::finished;
    return report;
}

// Applies the tests by which giveBackLocked() decides to switch an output, but changes nothing.
// With an empty record, as before begin(), the answer is false.
bool DisplayModeKeeper::showsModesToGiveBack(OutputModeAccess& access) {
    const std::lock_guard lock(mutex_);
    return std::any_of(record_.outputs.begin(), record_.outputs.end(), [&](const auto& entry) {
        const auto& [name, modes] = entry;
        const auto shown = access.shown(name);
        return shown && !displayModeOfAnotherMonitor(modes, *shown) &&
               !sameRecordedDisplayMode(shown->mode, modes.before) && displayModeWasSwitchedTo(modes, shown->mode);
    });
}

// The caller holds mutex_. The order of the tests matters, because the earlier mode may also be
// among those switched to. For an output recorded as switched from 60 Hz to 120 Hz at the same
// size, showing 60 counts as restored, showing 120 is switched back, and showing 75 is left alone.
RestorationReport DisplayModeKeeper::giveBackLocked(OutputModeAccess& access) {
    RestorationReport report;
    // Exchanged for nothing, so that it is reported once and a later failure can be held in its
    // place.
    if (saveProblem_) report.problems.push_back(*std::exchange(saveProblem_, std::nullopt));
    DisplayModeRecord keep;
    for (const auto& [name, modes] : record_.outputs) {
        const auto shown = access.shown(name);
        if (!shown) {
            report.gone.push_back(name);
        } else if (displayModeOfAnotherMonitor(modes, *shown)) {
            // The mode was another monitor's; this one shows what it was given.
            report.gone.push_back(name);
        } else if (sameRecordedDisplayMode(shown->mode, modes.before)) {
            // Switched back already, or the process ended before its first switch.
            report.restored.push_back(name);
        } else if (!displayModeWasSwitchedTo(modes, shown->mode)) {
            report.leftAsTheyAre.push_back(name);
        } else if (access.switchTo(name, modes.before)) {
            report.restored.push_back(name);
        } else {
            // Kept, so that the next start tries again.
            keep.outputs.emplace(name, modes);
            report.problems.push_back("The mode of " + name +
                                      " could not be given back; Ulvo tries again at its next start.");
        }
    }
    // Only the outputs whose switch failed stay. The others are forgotten, so the next
    // willSwitch() for one of them records afresh the mode it shows then.
    record_ = std::move(keep);
    std::string problem;
    // With nothing left to give back the file is removed, so that the next start does not act on
    // it; otherwise it is rewritten with the failed outputs alone.
    if (record_.outputs.empty() ? !file_->remove(&problem) : !file_->save(encodeDisplayModeRecord(record_), &problem))
        report.problems.push_back(problem);
    return report;
}

} // namespace ulvo::platform
