/*
 * Checks the two rules that edit colour profile assignments: writing one assignment into a list,
 * and putting a profile into the SDR or HDR slot of one assignment. Both return a new value that
 * is compared whole, so fields and entries that should not change are checked as well. The display
 * identity is the key for the list, and switching stays on only while the two slots hold different
 * profiles.
 */
#include "Models/HDR/SDRHDRColorProfileAssignmentRules.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ulvo {
namespace {

namespace AssignmentRules = SDRHDRColorProfileAssignmentRules;
using HDRAssignment = SDRHDRColorProfileAssignment;

TEST(SDRHDRColorProfileAssignmentRulesTest, UpsertReplacesTheIdentitysEntryAndSortsByIdentity) {
    // Out of order and with "m" twice, so the sort and the handling of duplicates both show.
    const std::vector<HDRAssignment> unsorted = {
        {"m", "a", "b", true}, {"c", std::nullopt, std::nullopt, false}, {"m", "x", std::nullopt, false}};
    const auto result = AssignmentRules::upserting(unsorted, {"k", "s", "h", false});
    EXPECT_EQ(result, (std::vector<HDRAssignment>{{"c", std::nullopt, std::nullopt, false},
                                                  {"k", "s", "h", false},
                                                  {"m", "a", "b", true},
                                                  {"m", "x", std::nullopt, false}}))
        << "entries of other identities stay, even duplicates it did not write";

    // Writing "m" removes both of its old entries and leaves one, so four entries become three.
    const auto replaced = AssignmentRules::upserting(result, {"m", "new", "other", true});
    EXPECT_EQ(replaced,
              (std::vector<HDRAssignment>{
                  {"c", std::nullopt, std::nullopt, false}, {"k", "s", "h", false}, {"m", "new", "other", true}}));
    // Byte order: upper case before lower case, a prefix before its extensions.
    const auto ordered =
        AssignmentRules::upserting({{"b", {}, {}, false}, {"B", {}, {}, false}}, {"b-2", {}, {}, false});
    std::vector<std::string> keys;
    for (const auto& assignment : ordered) keys.push_back(assignment.displayIdentityRawValue);
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "b", "b-2"}));
}

TEST(SDRHDRColorProfileAssignmentRulesTest, ChoosingAProfileFillsOneSlotAndTurnsSwitchingOffWhenItMust) {
    struct Case {
        const char* name;
        HDRAssignment before;
        std::optional<std::string> profileID;
        DisplayDynamicRange range;
        HDRAssignment expected;
    };
    // The range picks the slot and the other slot is untouched. Choosing "s" for HDR when SDR
    // already holds "s" gives two equal slots, so the switch goes off. Completing a pair does not
    // turn it on: the last case ends with "s" and "h" but stays off.
    const std::vector<Case> cases = {
        {"HDR slot, switching kept", {"d", "s", "h", true}, "h2", DisplayDynamicRange::hdr, {"d", "s", "h2", true}},
        {"SDR slot, switching kept", {"d", "s", "h", true}, "s2", DisplayDynamicRange::sdr, {"d", "s2", "h", true}},
        {"clearing turns it off",
         {"d", "s", "h", true},
         std::nullopt,
         DisplayDynamicRange::hdr,
         {"d", "s", std::nullopt, false}},
        {"the same profile twice turns it off",
         {"d", "s", "h", true},
         "s",
         DisplayDynamicRange::hdr,
         {"d", "s", "s", false}},
        {"off stays off", {"d", std::nullopt, "h", false}, "s", DisplayDynamicRange::sdr, {"d", "s", "h", false}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(AssignmentRules::choosingProfile(testCase.before, testCase.profileID, testCase.range),
                  testCase.expected)
            << testCase.name;
    }
}

} // namespace
} // namespace ulvo
