#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "Platform/PlatformServices.h"
#include "Services/Preferences/PreferencesLoadResult.h"
#include "Services/Preferences/PreferencesStoring.h"

namespace ulvo {

// A preferences store whose first load is one already made: it hands that result over once, and
// reads afresh from then on. Saves and reservations go to the store it wraps, unchanged.
//
// The first load must be handed over rather than made again: a damaged settings file is moved
// aside by the read that finds it, so a second read would find nothing and the notice of the
// damage would be lost.
class ReadAheadPreferencesStore final : public PreferencesStoring {
public:
    // `store` must not be null; `firstLoad` is what the store's loadResult() gave.
    ReadAheadPreferencesStore(std::shared_ptr<PreferencesStoring> store, PreferencesLoadResult firstLoad);

    PreferencesLoadResult loadResult() override;
    std::optional<Preferences> mutateLatest(const PreferencesMutation& mutation) override;
    std::optional<PreferencesWriteReservation> reserveWrite(std::string* problem = nullptr) override;

private:
    std::shared_ptr<PreferencesStoring> store_;
    std::optional<PreferencesLoadResult> firstLoad_;
};

// Reads the interface's preferences on a thread of its own, started at once, so that decoding a
// large saved record overlaps the toolkit's start instead of delaying the first window: opens the
// standard settings suite, builds the production preferences store over it and loads the record.
// The defaults and the store are then the run's own (take()), so the suite is read and its record
// decoded once. Only take() and the destructor may be called, from one thread; both wait for the
// read to end.
class PreferencesReadAhead {
public:
    using OpenDefaults = std::function<platform::StandardSettingsSuiteResult()>;

    // `openDefaults` gives the run's settings suite (PlatformServices::productionSettingsSuite).
    explicit PreferencesReadAhead(OpenDefaults openDefaults);
    ~PreferencesReadAhead();
    PreferencesReadAhead(const PreferencesReadAhead&) = delete;
    PreferencesReadAhead& operator=(const PreferencesReadAhead&) = delete;

    struct Read {
        // Both null where the defaults could not be opened: the run then opens them as before and
        // reports why not.
        std::shared_ptr<platform::SettingsSuite> defaults;
        // Over `defaults`; its first load is the one made on the thread.
        std::shared_ptr<PreferencesStoring> preferencesStore;
    };

    // Waits for the read and gives what it made; once (later calls give nulls).
    Read take();

private:
    Read read_;
    std::jthread thread_;
};

} // namespace ulvo
