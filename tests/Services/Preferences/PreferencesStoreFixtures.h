#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "Platform/Shared/JSONFileUserDefaults.h"
#include "Services/Preferences/UserDefaultsPreferencesStore.h"

namespace ulvo::test {

inline std::shared_ptr<platform::UserDefaults> suiteIn(const std::filesystem::path& folder, std::string_view name) {
    auto opened = platform::JSONFileUserDefaults::open(std::string(name), folder);
    return std::shared_ptr<platform::UserDefaults>(std::move(opened.defaults));
}

inline std::shared_ptr<platform::UserDefaults> standardSuiteIn(const std::filesystem::path& folder) {
    return suiteIn(folder, platform::JSONFileUserDefaults::standardSuiteName);
}

// The production store of a user whose defaults, and so the preferences lock beside them, live in
// `folder / "defaults"`.
inline UserDefaultsPreferencesStore productionStoreIn(const std::filesystem::path& folder) {
    return UserDefaultsPreferencesStore::production(standardSuiteIn(folder / "defaults"));
}

} // namespace ulvo::test
