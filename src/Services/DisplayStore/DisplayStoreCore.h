#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/MainQueue.h"
#include "Foundation/PendingResult.h"
#include "Foundation/Published.h"
#include "Models/DisplayID.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Services/DisplayStore/RefreshIntent.h"

namespace ulvo {

struct DisplayColorProfile;
struct DisplayFlightRecorder;
struct DisplayFlightRecorderEvent;
struct DisplayStoreDependencies;
struct DisplayStoreState;
struct Preferences;
class PreferencesWriteReservation;

// What the display store itself offers the owners it composes: the one published state, the
// collaborators, the status line, the preferences record and its saves, the flight recorder,
// refresh requests and the main-queue helpers that hold the store weakly. An owner receives it
// in its constructor beside the facets of the other owners it calls; it never sees the store's
// class or another owner's. The display store implements it. Main thread only, like the store;
// it outlives every owner it is given to.
class DisplayStoreCore : public DisplayStoreDisplayOperations {
public:
    ~DisplayStoreCore() override = default;

    // ---- State and collaborators ----
    // The published state, which an owner assigns as the store does.
    virtual DisplayStoreState& publishedState() = 0;
    virtual const DisplayStoreDependencies& dependencies() const = 0;
    template <typename T>
    static void publishIfChanged(Published<T>& property, T value) {
        if (!(property.value() == value)) {
            property = std::move(value);
        }
    }
    // 0...1 as a whole percentage, halves away from zero ("37%"); not a number gives "0%".
    static std::string percentText(double value);

    // ---- The status line ----
    // The Korean text in the interface language.
    virtual void reportStatus(std::string_view korean) = 0;
    // The outcome of an operation that saved the preferences: when the save failed, the text is
    // followed by the save failure, so that a change kept only in memory is never reported as saved.
    virtual void reportStatus(std::string_view korean, bool preferencesSaved) = 0;
    // `text` (already in the interface language), followed by the save failure when not saved.
    virtual void reportSettingStatus(std::string text, bool preferencesSaved) = 0;
    // The save failure in the interface language, with the store's words for its cause.
    virtual std::string preferencesNotSavedText() const = 0;
    // A status text that contains identifying strings of these colour profiles.
    virtual void setStatusMessage(std::string text, const std::vector<DisplayColorProfile>& privacyProfiles) = 0;
    // A request that was not carried out, and why (`text` in the interface language): it stays on
    // the status line until another report replaces it; a routine notice does not.
    virtual void reportRefusal(std::string text) = 0;
    // The notice of work nobody asked for just then (saved colours written again after a
    // refresh): shown unless a refusal is on the status line, which a notice of success must not
    // hide (a URL refused at start would otherwise read as "applied").
    virtual void reportRoutineNotice(std::string text) = 0;

    // ---- Preferences and the selection ----
    // Merges the store's changes since the last load or save into the latest stored record; a
    // failure becomes the status message. True when the record was stored.
    virtual bool savePreferences() = 0;
    // Takes every lock a save of the preferences needs, for a change that is not to be made at
    // all unless it is saved; null when one cannot be had, with the save failure (the lock or
    // file, what holds it, what to do) as the status message. Waits within the thread's
    // LockWaitBudget. Once reserved, the published values are those stored now
    // (adoptStoredPreferences()), so the caller changes what another process saved, not a stale copy.
    virtual std::shared_ptr<const PreferencesWriteReservation> reservePreferencesSave() = 0;
    // Reads the stored preferences again and publishes what another process saved since this
    // store last loaded or saved them; this store's own unsaved changes stay on top. Called under
    // a reservation (reservePreferencesSave() does it itself), so that a change is made to what is
    // stored now, not to what this store remembers, and a later save writes only what the change
    // changed. Nothing when the stored record cannot be read.
    virtual void adoptStoredPreferences() = 0;
    // Saves after a change of the saved colour values.
    virtual bool saveColorAdjustments() = 0;
    // The same through `reservation`, taken (from the preferences store) before the change was
    // made, for a change that is not to be made at all when it cannot be saved: when the save
    // fails the record keeps the values saved before, and the caller takes the change back.
    virtual bool saveColorAdjustments(const PreferencesWriteReservation& reservation) = 0;
    // The record as last loaded, saved or replaced; the published properties may be newer.
    virtual const Preferences& preferenceRecord() const = 0;
    // A reset or an import: the next save stores every field in which `record` differs.
    virtual void replacePreferenceRecord(Preferences record) = 0;
    // `startingFrom` with every field the store holds replaced by the store's current value.
    virtual Preferences currentPreferenceStateSnapshot(const Preferences& startingFrom) const = 0;
    // Selects without saving the identity of the selection.
    virtual void selectDisplayWithoutSaving(std::optional<DisplayID> displayID) = 0;

    // ---- The flight recorder ----
    virtual const DisplayFlightRecorder& flightRecorder() const = 0;
    // Appends an event while recording is on.
    virtual void recordFlightEvent(const DisplayFlightRecorderEvent& event) = 0;
    // Appends an event also while recording is off (DDC events are always kept).
    virtual void appendFlightEvent(const DisplayFlightRecorderEvent& event) = 0;

    // ---- Refresh requests ----
    virtual void startProgressiveFullRefresh(RefreshIntent intent,
                                             const std::map<DisplayID, std::string>& screenNamesByDisplayID) = 0;
    // A screen-profile notice: every visible display's profile state may be stale.
    virtual void markExternalDisplayProfileChange() = 0;
    virtual void readDisplayColorSpaceName(DisplayID displayID) = 0;
    virtual void restoreSelectionAfterDisplayRefresh() = 0;

    // ---- The main queue, holding the store weakly ----
    // Runs `handler` on the main queue with the result, if the store still exists then. An owner
    // may capture itself: it lives exactly as long as the store.
    template <typename T>
    void completeOnMain(const PendingResult<T>& pending, std::function<void(const T&)> handler) {
        pending.onResolved([post = postToMainWhileStoreExists(), handler = std::move(handler)](const T& value) {
            post([handler, value] { handler(value); });
        });
    }
    // Callable from any thread: posts a task to the main queue that runs only if the store still
    // exists then. The queue and the store are held weakly.
    virtual std::function<void(std::function<void()>)> postToMainWhileStoreExists() = 0;
    // A task that runs `work` if the store still exists.
    virtual std::function<void()> whileStoreExists(std::function<void()> work) = 0;
    // Runs `work` after `seconds` on the main queue, if the store still exists.
    virtual ScheduledTask postAfter(double seconds, std::function<void()> work) = 0;
    // The store's life, for a handler that a collaborator calls later (on the main queue): while
    // a lock of it holds, the store and every owner exist.
    virtual std::weak_ptr<const void> lifetime() = 0;
};

} // namespace ulvo
