#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Services/Preferences/SettingsSuitePreferencesStore.h"

namespace ulvo::test {

// Switches automation by URL on in the stored preferences under `defaultsFolder`, as the user
// would in the settings, so that an interface started afterwards performs the `ulvo://` URLs it
// is given (it is off until the user turns it on, and the store reads it at start). The store is
// the application's own, lock file beside the suite included. Call with ASSERT_NO_FATAL_FAILURE.
inline void enableInterfaceURLAutomation(const std::filesystem::path& defaultsFolder) {
    auto opened = platform::JSONFileSettingsSuite::open(std::string(platform::JSONFileSettingsSuite::standardSuiteName),
                                                        defaultsFolder);
    ASSERT_TRUE(opened.defaults);
    auto store =
        SettingsSuitePreferencesStore::production(std::shared_ptr<platform::SettingsSuite>(std::move(opened.defaults)));
    ASSERT_TRUE(store.mutateLatest([](Preferences& preferences) { preferences.urlPresetAutomationEnabled = true; }));
}

} // namespace ulvo::test
