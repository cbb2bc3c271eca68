#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/SettingsSuite.h"
#include "Platform/Shared/JSONFileSettingsSuite.h"
#include "Support/TempDir.h"

namespace ulvo::test {

// A test over settings suites kept as files in a fresh folder of its own: opens suites there,
// reads and writes their values, and fails the test when the suite itself reports an error.
class SettingsSuiteFolderTest : public ::testing::Test {
protected:
    std::shared_ptr<platform::SettingsSuite> openSuite(std::string_view name) const {
        auto opened = platform::JSONFileSettingsSuite::open(std::string(name), folder.path());
        EXPECT_TRUE(opened.defaults) << (opened.error ? opened.error->message : "");
        return std::shared_ptr<platform::SettingsSuite>(std::move(opened.defaults));
    }

    std::optional<platform::SettingsValue> stored(const platform::SettingsSuite& suite, const std::string& key) const {
        const auto read = suite.value(key);
        EXPECT_FALSE(read.error.has_value());
        return read.value;
    }

    void put(platform::SettingsSuite& suite, const std::string& key, const platform::SettingsValue& value) const {
        ASSERT_TRUE(suite.setValue(key, value).succeeded());
    }

    TempDir folder;
};

} // namespace ulvo::test
