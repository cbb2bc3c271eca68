/*
 * Checks that a privacy mode converts to and from its raw text and JSON, and that no other
 * spelling is accepted.
 */
#include "Models/Diagnostics/DiagnosticPrivacyMode.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo::test {
namespace {

using Mode = DiagnosticPrivacyMode;

TEST(DiagnosticPrivacyModeTest, AcceptsExactlyTheTwoRawValues) {
    // The refused entries are near misses: other letter case, a hyphen, a trailing space and empty
    // text. They show that input is neither trimmed nor case-folded. Where mode is empty, both
    // readers must refuse: fromRawValue by returning nothing, JSON by throwing.
    const struct {
        const char* text;
        std::optional<Mode> mode;
    } cases[] = {
        {"privacyPreserving", Mode::privacyPreserving},
        {"hardwareDetails", Mode::hardwareDetails},
        {"HardwareDetails", std::nullopt},
        {"hardwaredetails", std::nullopt},
        {"privacy-preserving", std::nullopt},
        {"hardwareDetails ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fromRawValue<Mode>(c.text), c.mode);
        if (c.mode) {
            EXPECT_EQ(rawValue(*c.mode), c.text);
            EXPECT_EQ(nlohmann::json(*c.mode), c.text);
            EXPECT_EQ(nlohmann::json(c.text).get<Mode>(), *c.mode);
        } else {
            EXPECT_THROW(nlohmann::json(c.text).get<Mode>(), JSONDecodingError);
        }
    }
    EXPECT_THROW(nlohmann::json(1).get<Mode>(), JSONDecodingError);
}

} // namespace
} // namespace ulvo::test
