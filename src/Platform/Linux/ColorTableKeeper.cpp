#include "Platform/Linux/ColorTableKeeper.h"

#include <algorithm>
#include <utility>

#include "Platform/Linux/GammaRamp.h"

namespace ulvo::platform {

namespace {

bool colorTablesWereLoaded(const OutputColorTables& tables, const HardwareGammaRamp& ramp) {
    return std::find(tables.loaded.begin(), tables.loaded.end(), ramp) != tables.loaded.end();
}

// The recorded tables belong to another monitor than the one shown now. A record that names no
// monitor (an older one, or a monitor without an EDID) cannot tell, and counts as the same.
bool colorTablesOfAnotherMonitor(const OutputColorTables& tables, const OutputGammaAccess::Shown& shown) {
    return !tables.monitor.empty() && tables.monitor != shown.monitor;
}

// What an output shows that no program changed, at the size of what it shows now.
HardwareGammaRamp unchangedColorTables(const OutputGammaAccess::Shown& shown) {
    const auto ramp = identityHardwareRamp(shown.ramp.red.size());
    return {ramp, ramp, ramp};
}

void noteColorTablesLoaded(OutputColorTables& tables, const HardwareGammaRamp& ramp) {
    tables.loaded.push_back(ramp);
    // The newest and the one before it: enough to know a display after a crash between writing
    // the record and loading.
    while (tables.loaded.size() > 2) tables.loaded.erase(tables.loaded.begin());
}

} // namespace

ColorTableKeeper::ColorTableKeeper(std::function<Date()> now) : now_(std::move(now)) {}

bool ColorTableKeeper::followsLoads() const {
    const std::lock_guard lock(mutex_);
    return phase_ != Phase::idle;
}

ColorTableRestorationReport ColorTableKeeper::begin(OutputGammaAccess& access,
                                                    const std::filesystem::path& recordPath) {
    const std::lock_guard lock(mutex_);
    if (phase_ != Phase::idle) return {};
    file_.emplace(recordPath);
    auto loaded = file_->load(now_());
    phase_ = Phase::recording;
    ColorTableRestorationReport report;
    if (loaded.record) {
        record_ = std::move(*loaded.record);
        report = giveBackLocked(access);
    }
    if (loaded.problem) report.problems.insert(report.problems.begin(), *loaded.problem);
    return report;
}

bool ColorTableKeeper::willLoad(OutputGammaAccess& access, const std::string& output, const HardwareGammaRamp& ramp) {
    const std::lock_guard lock(mutex_);
    if (phase_ == Phase::finished) return false;
    if (phase_ == Phase::idle) return true;
    const auto shown = access.shown(output);
    // Not shown: the load fails by itself, and there is nothing to keep.
    if (!shown) return true;

    auto& outputs = record_.outputs;
    auto entry = outputs.find(output);
    if (entry != outputs.end() && colorTablesOfAnotherMonitor(entry->second, *shown)) {
        // Another monitor was plugged in: what was recorded is the one before's. Tables of this
        // process's that it shows now were never its own; anything else is what it showed first.
        OutputColorTables tables;
        tables.before = colorTablesWereLoaded(entry->second, shown->ramp) ? unchangedColorTables(*shown) : shown->ramp;
        entry->second = std::move(tables);
    } else if (entry != outputs.end() && !colorTablesWereLoaded(entry->second, shown->ramp)) {
        // Another program loaded tables since this process's last load: those are what this
        // output shows before this change, and what it gets back.
        entry->second.before = shown->ramp;
        entry->second.loaded.clear();
    }
    if (entry == outputs.end()) {
        OutputColorTables tables;
        tables.before = shown->ramp;
        // An output that shares its CRTC with a recorded one shows that one's tables; what it
        // showed before them is that one's earlier tables.
        for (const auto& [name, other] : outputs) {
            if (other.crtc == shown->crtc && colorTablesWereLoaded(other, shown->ramp)) {
                tables = other;
                break;
            }
        }
        entry = outputs.emplace(output, std::move(tables)).first;
    }
    entry->second.crtc = shown->crtc;
    entry->second.monitor = shown->monitor;
    noteColorTablesLoaded(entry->second, ramp);
    // The other outputs on that CRTC show the new tables too.
    for (auto& [name, other] : outputs) {
        if (name != output && other.crtc == shown->crtc && colorTablesWereLoaded(other, shown->ramp) &&
            !colorTablesWereLoaded(other, ramp))
            noteColorTablesLoaded(other, ramp);
    }

    std::string problem;
    if (!file_->save(record_, &problem) && !saveProblem_)
        saveProblem_ = problem + " Had Ulvo ended unexpectedly, the displays would have kept its colour tables.";
    return true;
}

ColorTableRestorationReport ColorTableKeeper::giveBack(OutputGammaAccess& access, bool finish) {
    const std::lock_guard lock(mutex_);
    ColorTableRestorationReport report;
    if (phase_ == Phase::recording) report = giveBackLocked(access);
    if (finish) phase_ = Phase::finished;
    return report;
}

ColorTableRestorationReport ColorTableKeeper::giveBackLocked(OutputGammaAccess& access) {
    ColorTableRestorationReport report;
    if (saveProblem_) report.problems.push_back(*std::exchange(saveProblem_, std::nullopt));
    ColorTableRecord keep;
    for (const auto& [name, tables] : record_.outputs) {
        const auto shown = access.shown(name);
        if (!shown) {
            report.gone.push_back(name);
        } else if (shown->ramp == tables.before) {
            // Given back already (through another output on the same CRTC), or the process ended
            // before its first load.
            report.restored.push_back(name);
        } else if (!colorTablesWereLoaded(tables, shown->ramp)) {
            report.leftAsTheyAre.push_back(name);
        } else if (access.load(name, colorTablesOfAnotherMonitor(tables, *shown) ? unchangedColorTables(*shown)
                                                                                 : tables.before)) {
            report.restored.push_back(name);
        } else {
            // Kept, so that the next start tries again.
            keep.outputs.emplace(name, tables);
            report.problems.push_back("The colour tables of " + name +
                                      " could not be given back; Ulvo tries again at its next start.");
        }
    }
    record_ = std::move(keep);
    std::string problem;
    if (record_.outputs.empty() ? !file_->remove(&problem) : !file_->save(record_, &problem))
        report.problems.push_back(problem);
    return report;
}

} // namespace ulvo::platform
