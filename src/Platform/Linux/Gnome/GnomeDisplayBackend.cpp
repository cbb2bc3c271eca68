#include "Platform/Linux/Gnome/GnomeDisplayBackend.h"

#include <algorithm>
#include <condition_variable>
#include <thread>
#include <tuple>

#include "Platform/Linux/DrmConnectors.h"
#include "Platform/Linux/Gnome/GnomeLayout.h"
#include "Platform/Linux/Gnome/GnomeProblemTexts.h"
#include "Platform/PlatformErrors.h"

namespace ulvo::platform {

// The callback of one watch, and whether it may still be called. The watch's thread calls it
// outside the lock, so that it may read a snapshot or stop the watch.
struct GnomeDisplayBackend::WatchTarget {
    std::mutex mutex;
    std::condition_variable idle;
    std::function<void()> changed;
    bool active = true;
    bool calling = false;
    std::thread::id caller;

    void call() {
        std::unique_lock lock(mutex);
        if (!active) return;
        calling = true;
        caller = std::this_thread::get_id();
        lock.unlock();
        changed();
        lock.lock();
        calling = false;
        idle.notify_all();
    }
    // Once this returns, `changed` is not called again; a call under way on another thread is
    // waited for. True when the caller is inside `changed` itself.
    bool deactivate() {
        std::unique_lock lock(mutex);
        active = false;
        if (calling && caller == std::this_thread::get_id()) return true;
        idle.wait(lock, [&] { return !calling; });
        return false;
    }
    void deactivateWithoutWaiting() {
        std::lock_guard lock(mutex);
        active = false;
    }
    bool busy() {
        std::lock_guard lock(mutex);
        return calling;
    }
};

GnomeDisplayBackend::GnomeDisplayBackend() : GnomeDisplayBackend(Options{}) {}

GnomeDisplayBackend::GnomeDisplayBackend(Options options)
    : options_(std::move(options)), client_(options_.busAddress, options_.callTimeoutMicroseconds) {}

GnomeDisplayBackend::~GnomeDisplayBackend() {
    stopWatching();
    std::vector<RunningWatch> retired;
    {
        std::lock_guard lock(watchMutex_);
        retired.swap(retired_);
    }
}

bool GnomeDisplayBackend::watchListens() {
    std::lock_guard lock(watchMutex_);
    return watch_ && watch_->watch->problem().empty();
}

void GnomeDisplayBackend::forgetKeptReading() {
    std::lock_guard lock(keptMutex_);
    kept_.reset();
    ++keptEpoch_;
}

DisplaySnapshotReading GnomeDisplayBackend::readSnapshot() {
    const bool listening = watchListens();
    std::uint64_t epoch = 0;
    {
        std::lock_guard lock(keptMutex_);
        if (listening && kept_) return *kept_;
        if (!listening) kept_.reset();
        epoch = keptEpoch_;
    }
    DisplaySnapshotReading reading;
    const auto read = client_.readState();
    if (!read.state) {
        reading.error = gnomeDisplayError(read.outcome == MutterCallOutcome::done ? MutterCallOutcome::unreadableAnswer
                                                                                  : read.outcome);
        reading.problem = read.problem;
        return reading;
    }
    // Where it cannot be read, GNOME's verify answers whether a change is allowed.
    const auto allowed = client_.applyAllowed();
    reading.snapshot =
        gnomeSnapshotFromState(*read.state, readDrmConnectors(options_.drmClassFolder), allowed.allowed.value_or(true));
    if (listening) {
        std::lock_guard lock(keptMutex_);
        if (keptEpoch_ == epoch) kept_ = reading;
    }
    return reading;
}

DisplayApplyResult GnomeDisplayBackend::apply(const DesiredDisplayConfiguration& desired) {
    // A reading made while the change is under way may be of either side of it: none is kept.
    forgetKeptReading();
    auto result = applyToGnome(desired);
    forgetKeptReading();
    return result;
}

DisplayApplyResult GnomeDisplayBackend::applyToGnome(const DesiredDisplayConfiguration& desired) {
    DisplayApplyResult result;
    const auto failed = [&](MutterCallOutcome outcome, std::string problem) {
        result.error = gnomeDisplayError(outcome);
        result.problem = std::move(problem);
        // Made afresh from a new snapshot, the configuration may go through.
        result.overtaken = outcome == MutterCallOutcome::staleConfiguration;
        return result;
    };
    const auto read = client_.readState();
    if (!read.state)
        return failed(read.outcome == MutterCallOutcome::done ? MutterCallOutcome::unreadableAnswer : read.outcome,
                      read.problem);
    const auto& state = *read.state;
    if (desired.basedOnGeneration && *desired.basedOnGeneration != gnomeConfigurationGeneration(state))
        return failed(MutterCallOutcome::staleConfiguration,
                      std::string(GnomeProblemTexts::configurationChangedMeanwhile));

    auto plan = gnomeConfigurationPlan(desired, state);
    if (!plan.config) {
        result.error = plan.error;
        result.problem = std::move(plan.problem);
        return result;
    }
    // What GNOME shows already is not applied again: the outputs stay untouched.
    auto now = mutterConfigFromState(state);
    const auto byPlace = [](const MutterLogicalMonitorConfig& a, const MutterLogicalMonitorConfig& b) {
        return std::tie(a.y, a.x) < std::tie(b.y, b.x);
    };
    auto wanted = *plan.config;
    for (auto* config : {&now, &wanted}) {
        std::sort(config->logicalMonitors.begin(), config->logicalMonitors.end(), byPlace);
        for (auto& logical : config->logicalMonitors)
            std::sort(logical.monitors.begin(), logical.monitors.end(),
                      [](const auto& a, const auto& b) { return a.connector < b.connector; });
    }
    const auto method = desired.lifetime == DesiredConfigurationLifetime::permanent ? MutterApplyMethod::persistent
                                                                                    : MutterApplyMethod::temporary;
    if (wanted == now) {
        if (method == MutterApplyMethod::temporary) return result;
        // Kept as it shows (a change tried for the session, then kept): GNOME stores it for the
        // next login and changes no output.
        const auto kept = client_.apply(*plan.config, MutterApplyMethod::persistent, &state);
        if (!kept.applied()) return failed(kept.outcome, kept.problem);
        return result;
    }

    // Verified first, so that a configuration GNOME refuses is never half applied; both steps
    // check that nobody changed the displays since they were read.
    for (const auto step : {MutterApplyMethod::verify, method}) {
        const auto applied = client_.apply(*plan.config, step, &state);
        if (!applied.applied()) return failed(applied.outcome, applied.problem);
    }
    return result;
}

std::vector<GnomeDisplayBackend::RunningWatch> GnomeDisplayBackend::takeIdleRetiredWatchesLocked() {
    // A watch whose callback still runs cannot be waited for: that callback may be the caller, or
    // may be about to call in here. It is let go by a later call.
    std::vector<RunningWatch> idle;
    for (auto entry = retired_.begin(); entry != retired_.end();) {
        if (entry->target->busy()) {
            ++entry;
            continue;
        }
        idle.push_back(std::move(*entry));
        entry = retired_.erase(entry);
    }
    return idle;
}

bool GnomeDisplayBackend::startWatching(std::function<void()> changed) {
    std::vector<RunningWatch> finished;
    std::unique_lock lock(watchMutex_);
    finished = takeIdleRetiredWatchesLocked();
    if (watch_ && watch_->watch->problem().empty()) return true;
    if (watch_) {
        // It lost the bus: a new one takes its place. Its thread has ended or is about to; its last
        // call may still be under way (perhaps calling this), so it is not waited for.
        watch_->target->deactivateWithoutWaiting();
        retired_.push_back(std::move(*watch_));
        watch_.reset();
    }
    auto target = std::make_shared<WatchTarget>();
    target->changed = std::move(changed);
    auto watch = client_.watchMonitorsChanged([this, target] {
        forgetKeptReading();
        target->call();
    });
    if (!watch->problem().empty()) return false;
    watch_ = RunningWatch{std::move(target), std::move(watch)};
    return true;
}

void GnomeDisplayBackend::stopWatching() {
    std::vector<RunningWatch> finished;
    std::unique_lock lock(watchMutex_);
    finished = takeIdleRetiredWatchesLocked();
    if (!watch_) return;
    auto running = std::move(*watch_);
    watch_.reset();
    lock.unlock();
    if (running.target->deactivate()) {
        // Stopped from inside its own callback, on its own thread, which cannot wait for itself.
        lock.lock();
        retired_.push_back(std::move(running));
        return;
    }
    // `finished` and `running` end here, outside the lock, each waiting for its thread.
}

} // namespace ulvo::platform
