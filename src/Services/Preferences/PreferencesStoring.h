#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Models/Preferences/Preferences.h"
#include "Services/Preferences/PreferencesLoadResult.h"

namespace ulvo {

// A change made to the latest stored preferences in place.
using PreferencesMutation = std::function<void(Preferences&)>;

// The right to change the preferences, taken before a caller does anything it could not take
// back: while it lives, the preferences lock is held for its owner, so a mutateLatest through it
// never fails for want of the lock. Move-only; the lock goes with the object.
class PreferencesWriteReservation {
public:
    using Mutate = std::function<std::optional<Preferences>(const PreferencesMutation&, std::string* problem)>;

    // `mutate` runs a mutateLatest while the reservation holds what it needs (it may keep a
    // lock alive through its captures), and says why nothing was saved in `problem` (which may
    // be null) where it can.
    explicit PreferencesWriteReservation(Mutate mutate) : mutate_(std::move(mutate)) {}

    // As PreferencesStoring::mutateLatest, under the reserved lock. When nothing is saved,
    // `problem` (unless null) gets what went wrong, naming the file, where the store knows it;
    // it is left as it was otherwise.
    std::optional<Preferences> mutateLatest(const PreferencesMutation& mutation, std::string* problem = nullptr) const {
        return mutate_(mutation, problem);
    }

private:
    Mutate mutate_;
};

// Where the interface, the display store and the command line read and write the one
// preferences record. Both operations are synchronous and run on the caller's thread.
class PreferencesStoring {
public:
    virtual ~PreferencesStoring() = default;

    // Reads the record afresh; never fails (an unreadable record gives the defaults and a
    // message). Never writes.
    virtual PreferencesLoadResult loadResult() = 0;

    // The same result as loadResult(), for a caller that reads the record this once and saves
    // nothing after it (a command that only shows the settings): the store need not keep anything
    // for a later load or save, so a large record is not held again beside the caller's copy.
    // A load or save that does come later still reads the stored record afresh.
    virtual PreferencesLoadResult loadResultOnce() { return loadResult(); }

    // loadResultOnce() for a caller that shows only some lists of saved records, named by the keys
    // the record keeps them under ("customPresets"): the other lists are read and checked as ever
    // (a damaged one still gives the defaults and the damage notice) but may come back empty, and
    // the colour-safety report (`message`, `recoveredFromCorruption`) then covers what was kept.
    // Everything else is as loadResultOnce() gives it.
    virtual PreferencesLoadResult loadListsOnce(const std::vector<std::string>& listsShown) {
        (void)listsShown;
        return loadResultOnce();
    }

    // Under an exclusive lock shared by every process of the user: reloads the latest record,
    // applies `mutation`, saves it and returns the record saved. Nothing when any step fails
    // (the lock cannot be had, the defaults cannot be read or written, the record cannot be
    // encoded); the caller then reports that its change was not saved.
    virtual std::optional<Preferences> mutateLatest(const PreferencesMutation& mutation) = 0;

    // Takes every lock a save needs now (the preferences lock and whatever lock the place that
    // stores them has) and keeps them for the returned reservation; nothing when one cannot be had (or the stored preferences cannot be read now, so that a save would fail),
    // before the caller has changed anything. Then `problem` (unless null) gets what is wrong:
    // the lock file or the settings file, by path, and what to do. The reservation must not
    // outlive the store. A store without a lock of its own reserves nothing: its reservation
    // simply forwards to mutateLatest.
    virtual std::optional<PreferencesWriteReservation> reserveWrite(std::string* problem = nullptr) {
        (void)problem;
        return PreferencesWriteReservation(
            [this](const PreferencesMutation& mutation, std::string*) { return mutateLatest(mutation); });
    }
};

} // namespace ulvo
