/*
 * Builds files and links laid out like /sys inside a temporary folder for the platform tests.
 * Writing and linking create missing parent folders, and connector combines the two into a DRM
 * output.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Support/TempDir.h"

namespace ulvo::platform::test {

// A fake /sys (and /dev) in a temporary folder.
class SysfsTree {
public:
    const std::filesystem::path& root() const { return dir_.path(); }
    std::filesystem::path operator/(const std::filesystem::path& child) const { return dir_ / child; }

    void write(const std::filesystem::path& relative, const std::string& text) const {
        const auto path = dir_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        // A failed ASSERT leaves only this helper; the calling test runs on with the failure
        // recorded.
        ASSERT_TRUE(out.good()) << path;
    }

    void write(const std::filesystem::path& relative, const std::vector<std::uint8_t>& bytes) const {
        write(relative, std::string(bytes.begin(), bytes.end()));
    }

    std::string read(const std::filesystem::path& relative) const {
        // A missing file reads as an empty string, just like an empty one.
        std::ifstream in(dir_ / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void link(const std::filesystem::path& relative, const std::filesystem::path& target) const {
        const auto path = dir_ / relative;
        std::filesystem::create_directories(path.parent_path());
        // The target is stored as given and need not exist. A path that already exists makes this
        // throw.
        std::filesystem::create_symlink(target, path);
    }

    // A DRM connector folder "<drmClass>/<name>".
    void connector(const std::string& name, bool connected, const std::vector<std::uint8_t>& edid,
                   std::optional<int> ddcBus = std::nullopt, const std::string& drmClass = "class/drm") const {
        const auto folder = drmClass + "/" + name;
        write(folder + "/status", connected ? "connected\n" : "disconnected\n");
        write(folder + "/edid", edid);
        // Three levels up from class/drm/<name> is the root, so bus 4 links to i2c-4 there.
        if (ddcBus) link(folder + "/ddc", "../../../i2c-" + std::to_string(*ddcBus));
    }

private:
    ulvo::test::TempDir dir_;
};

} // namespace ulvo::platform::test
