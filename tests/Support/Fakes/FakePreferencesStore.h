#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Models/Preferences/Preferences.h"
#include "Services/Preferences/PreferencesStoring.h"
#include "Support/Fakes/EventLog.h"

namespace ulvo::test {

// An in-memory preferences record. Counts loads and mutations (every call, refused or not) and
// writes "preferences.load" and "preferences.mutate" into the event log when given one.
class FakePreferencesStore final : public PreferencesStoring {
public:
    explicit FakePreferencesStore(EventLog log = nullptr) : log_(std::move(log)) {}

    Preferences stored = Preferences::defaults();
    // mutateLatest saves nothing and returns nothing: a lock that cannot be had.
    bool refuseMutations = false;
    // The next this many mutateLatest calls are refused; later ones save.
    int refusedMutationsRemaining = 0;
    // Runs once on the stored record just before the next mutateLatest reloads it: another
    // process saving between this caller's load and its save.
    std::function<void(Preferences&)> beforeNextMutation;
    // What every load says about stored state it could not read.
    std::optional<std::string> damageNotice;
    // What loads answer instead of the stored record: an unreadable record recovered to defaults.
    std::optional<PreferencesLoadResult> loadAnswer;
    // What a refused save says to a caller that asks (through reserveWrite); nothing: no words,
    // as mutateLatest alone gives none.
    std::optional<std::string> refusalWords;
    // reserveWrite gives nothing (with refusalWords): a lock another process holds, found before
    // anything was changed.
    bool refuseReservations = false;
    int loadCount = 0;
    int mutationCount = 0;

    PreferencesLoadResult loadResult() override {
        ++loadCount;
        logEvent(log_, "preferences.load");
        if (loadAnswer) return *loadAnswer;
        PreferencesLoadResult result;
        result.preferences = stored;
        result.damageNotice = damageNotice;
        return result;
    }

    std::optional<Preferences> mutateLatest(const PreferencesMutation& mutation) override {
        ++mutationCount;
        logEvent(log_, "preferences.mutate");
        if (beforeNextMutation) std::exchange(beforeNextMutation, nullptr)(stored);
        if (refuseMutations) return std::nullopt;
        if (refusedMutationsRemaining > 0) {
            --refusedMutationsRemaining;
            return std::nullopt;
        }
        auto latest = stored;
        mutation(latest);
        stored = latest;
        return stored;
    }

    std::optional<PreferencesWriteReservation> reserveWrite(std::string* problem = nullptr) override {
        if (refuseReservations) {
            if (problem != nullptr && refusalWords) *problem = *refusalWords;
            return std::nullopt;
        }
        return PreferencesWriteReservation([this](const PreferencesMutation& mutation, std::string* mutateProblem) {
            auto saved = mutateLatest(mutation);
            if (!saved && mutateProblem != nullptr && refusalWords) *mutateProblem = *refusalWords;
            return saved;
        });
    }

private:
    EventLog log_;
};

} // namespace ulvo::test
