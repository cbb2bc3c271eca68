/*
 * Pins the raw-value names of five enumerations in both directions: rawValue must give the exact
 * name, and fromRawValue must accept that spelling and turn down near misses. One template does
 * the checking, and a single test hands it each all-cases array beside the names expected in the
 * same order, so a renamed, moved, added or removed case fails here.
 */
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/Support/MainWindowTarget.h"
#include "Models/Support/DisplayProfileFreshness.h"
#include "Models/Support/StatusMarker.h"
#include "Models/Support/SupportActionKind.h"
#include "Models/Support/SupportStatus.h"

namespace ulvo {
namespace {

// Every case reads back from its raw value, the raw values are the documented case names in
// order, and any other spelling (capitalised, lower-cased, padded, empty) gives nothing.
template <typename Enumeration, std::size_t count>
void expectRawValues(const std::array<Enumeration, count>& allCases, const std::vector<std::string>& names) {
    // The loop indexes names up to count, so a shorter list would be read past its end. A mismatch
    // leaves only this helper, and the test goes on with the next enumeration.
    ASSERT_EQ(allCases.size(), names.size());
    for (std::size_t index = 0; index < count; ++index) {
        const auto& name = names[index];
        SCOPED_TRACE(name);
        EXPECT_EQ(rawValue(allCases[index]), name);
        EXPECT_EQ(fromRawValue<Enumeration>(name), allCases[index]);
        auto capitalised = name;
        // Expected names must be non-empty and begin with a lower-case letter, or this would
        // change nothing and the next check would reject a valid name.
        capitalised[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capitalised[0])));
        EXPECT_EQ(fromRawValue<Enumeration>(capitalised), std::nullopt);
        std::string lower;
        for (const char character : name) {
            lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(character))));
        }
        // "available" is already lower-case and must still be accepted, so it is skipped;
        // "needsCheck" becomes "needscheck" and must be refused.
        if (lower != name) {
            EXPECT_EQ(fromRawValue<Enumeration>(lower), std::nullopt);
        }
        EXPECT_EQ(fromRawValue<Enumeration>(" " + name), std::nullopt);
    }
    EXPECT_EQ(fromRawValue<Enumeration>(""), std::nullopt);
}

TEST(SupportRawValues, ExactlyTheCaseNames) {
    expectRawValues(supportStatusAllCases, {"available", "needsCheck", "checking", "limited", "unavailable",
                                            "explicitAdvanced", "informational"});
    expectRawValues(supportActionKindAllCases,
                    {"probeDDC", "openHardwareSection", "openSettingsDiagnostics", "readOnlyChecklist"});
    expectRawValues(displayProfileFreshnessAllCases,
                    {"read", "mayNeedRecheck", "readFailed", "notRead", "noProfileSet"});
    expectRawValues(statusMarkerAllCases, {"confirmed", "unchecked", "unsupported", "needsAttention", "irreversible"});
    expectRawValues(mainWindowTargetAllCases,
                    {"adjustEssentials", "adjustColorFineTuning", "modesPresets", "modesWorkModes",
                     "modesDisplayGroups", "displayMonitorControls", "displayColorProfile", "displayResolution",
                     "supportLiveHealth", "supportRecovery"});
}

} // namespace
} // namespace ulvo
