/*
 * Loads the preferences on a separate thread and hands the suite and the store over in take(). The
 * store is wrapped so that its first loadResult() returns the load already made.
 */
#include "App/Composition/PreferencesReadAhead.h"

#include <stdexcept>
#include <utility>

#include "Services/Preferences/SettingsSuitePreferencesStore.h"

namespace ulvo {

ReadAheadPreferencesStore::ReadAheadPreferencesStore(std::shared_ptr<PreferencesStoring> store,
                                                     PreferencesLoadResult firstLoad)
    : store_(std::move(store)), firstLoad_(std::move(firstLoad)) {
    if (!store_) throw std::invalid_argument("a read-ahead preferences store needs the store it read");
}

PreferencesLoadResult ReadAheadPreferencesStore::loadResult() {
    if (firstLoad_) {
        auto load = std::move(*firstLoad_);
        // Moving the value out leaves the optional engaged, so without this reset the next load
        // would return the moved-from result.
        firstLoad_.reset();
        return load;
    }
    return store_->loadResult();
}

std::optional<Preferences> ReadAheadPreferencesStore::mutateLatest(const PreferencesMutation& mutation) {
    return store_->mutateLatest(mutation);
}

std::optional<PreferencesWriteReservation> ReadAheadPreferencesStore::reserveWrite(std::string* problem) {
    return store_->reserveWrite(problem);
}

PreferencesReadAhead::PreferencesReadAhead(OpenDefaults openDefaults)
    : thread_([this, openDefaults = std::move(openDefaults)] {
          auto opened = openDefaults();
          // Leaves `read_` as it was built, so take() gives two nulls.
          if (!opened.defaults) return;
          auto store = std::make_shared<SettingsSuitePreferencesStore>(
              SettingsSuitePreferencesStore::production(opened.defaults));
          auto firstLoad = store->loadResult();
          read_.defaults = std::move(opened.defaults);
          read_.preferencesStore = std::make_shared<ReadAheadPreferencesStore>(std::move(store), std::move(firstLoad));
      }) {}

// The jthread joins when destroyed. Being declared after `read_`, it starts once `read_` exists
// and ends before it goes.
PreferencesReadAhead::~PreferencesReadAhead() = default;

PreferencesReadAhead::Read PreferencesReadAhead::take() {
    // The join makes the thread's writes to `read_` visible here without a lock.
    if (thread_.joinable()) thread_.join();
    return std::exchange(read_, Read{});
}

} // namespace ulvo
