#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Simulated/SimulatedWorldFile.h"
#include "Support/TempDir.h"

namespace ulvo::platform::sim::test {

// A fresh world file in its own temporary folder for every test.
class SimulatedWorldTest : public ::testing::Test {
protected:
    ulvo::test::TempDir dir;
    std::filesystem::path worldPath = dir / "world.json";
    SimulatedWorldFile world{worldPath};

    // The world file's bytes, to prove that a failed change wrote nothing.
    std::string worldBytes() const {
        std::ifstream in(worldPath, std::ios::binary);
        std::ostringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
};

inline constexpr const char* builtinUUID = "9F1C2E4A-0B6D-4C3E-8A51-3D7E2F90B101";
inline constexpr const char* referenceUUID = "5E2A7C10-4B8F-4D21-9C33-6A0F1B2C0202";
inline constexpr const char* officeUUID = "C7D3E5F1-2A4B-4C6D-8E0F-1A2B3C4D0303";

} // namespace ulvo::platform::sim::test
