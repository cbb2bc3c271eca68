#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Shared/JSONFileUserDefaults.h"
#include "Services/Preferences/UserDefaultsPreferencesStore.h"

namespace ulvo::test {

// Switches automation by URL on in the stored preferences under `defaultsFolder`, as the user
// would in the settings, so that an interface started afterwards performs the `ulvo://` URLs it
// is given (it is off until the user turns it on, and the store reads it at start).
// `temporaryDirectory` takes the store's temporary files. Call with ASSERT_NO_FATAL_FAILURE.
inline void enableInterfaceURLAutomation(const std::filesystem::path& defaultsFolder,
                                         const std::filesystem::path& temporaryDirectory) {
    auto opened = platform::JSONFileUserDefaults::open(std::string(platform::JSONFileUserDefaults::standardSuiteName),
                                                       defaultsFolder);
    ASSERT_TRUE(opened.defaults);
    UserDefaultsPreferencesStore::Configuration configuration;
    configuration.defaults = std::shared_ptr<platform::UserDefaults>(std::move(opened.defaults));
    configuration.storageKey = std::string(UserDefaultsPreferencesStore::productionStorageKey);
    configuration.temporaryDirectory = temporaryDirectory;
    ASSERT_TRUE(UserDefaultsPreferencesStore(configuration).mutateLatest([](QuillanePreferences& preferences) {
        preferences.urlPresetAutomationEnabled = true;
    }));
}

} // namespace ulvo::test
