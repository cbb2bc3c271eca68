#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Services/Preferences/SettingsSuitePreferencesStore.h"

namespace ulvo::test {

inline std::shared_ptr<platform::SettingsSuite> suiteIn(const std::filesystem::path& folder, std::string_view name) {
    auto opened = platform::JSONFileSettingsSuite::open(std::string(name), folder);
    return std::shared_ptr<platform::SettingsSuite>(std::move(opened.defaults));
}

inline std::shared_ptr<platform::SettingsSuite> standardSuiteIn(const std::filesystem::path& folder) {
    return suiteIn(folder, platform::JSONFileSettingsSuite::standardSuiteName);
}

// The production store of a user whose defaults, and so the preferences lock beside them, live in
// `folder / "defaults"`.
inline SettingsSuitePreferencesStore productionStoreIn(const std::filesystem::path& folder) {
    return SettingsSuitePreferencesStore::production(standardSuiteIn(folder / "defaults"));
}

} // namespace ulvo::test
