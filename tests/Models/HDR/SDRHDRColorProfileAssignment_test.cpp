/*
 * Checks the JSON form of one colour profile assignment and its equality. Values are encoded,
 * compared with the expected keys and decoded again; broken variants of one valid object then show
 * which keys are required and which types are refused.
 */
#include "Models/HDR/SDRHDRColorProfileAssignment.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Models/JSONDecoding.h"

namespace ulvo {
namespace {

using nlohmann::json;

TEST(SDRHDRColorProfileAssignmentJSON, WritesProfilesOnlyWhenPresent) {
    const SDRHDRColorProfileAssignment bare{"vendor-1-model-2-serial-3-external", std::nullopt, std::nullopt, false};
    const json encoded = bare;
    // Compares the whole object, so a missing profile written as a null key would fail here.
    EXPECT_EQ(encoded, (json{{"displayIdentityRawValue", "vendor-1-model-2-serial-3-external"}, {"isEnabled", false}}));
    EXPECT_EQ(encoded.get<SDRHDRColorProfileAssignment>(), bare);

    const SDRHDRColorProfileAssignment full{"vendor-1-model-2-serial-3-external", "sRGB IEC61966-2.1", "Display P3 HDR",
                                            true};
    const json fullJSON = full;
    EXPECT_EQ(fullJSON.at("sdrProfileID"), "sRGB IEC61966-2.1");
    EXPECT_EQ(fullJSON.at("hdrProfileID"), "Display P3 HDR");
    EXPECT_EQ(fullJSON.get<SDRHDRColorProfileAssignment>(), full);
}

TEST(SDRHDRColorProfileAssignmentJSON, RequiresIdentityAndSwitch) {
    // Each variant below copies this valid object and changes one key, so a failure has one
    // possible cause.
    const json base{{"displayIdentityRawValue", "d"}, {"isEnabled", true}, {"sdrProfileID", "s"}};
    auto withoutSwitch = base;
    withoutSwitch.erase("isEnabled");
    EXPECT_THROW(withoutSwitch.get<SDRHDRColorProfileAssignment>(), JSONDecodingError);
    auto withoutIdentity = base;
    withoutIdentity.erase("displayIdentityRawValue");
    EXPECT_THROW(withoutIdentity.get<SDRHDRColorProfileAssignment>(), JSONDecodingError);
    auto switchAsNumber = base;
    // A number is not taken as a truth value, even 1.
    switchAsNumber["isEnabled"] = 1;
    EXPECT_THROW(switchAsNumber.get<SDRHDRColorProfileAssignment>(), JSONDecodingError);
    auto profileAsNumber = base;
    // A profile may be absent, but if present it must be text.
    profileAsNumber["hdrProfileID"] = 2;
    EXPECT_THROW(profileAsNumber.get<SDRHDRColorProfileAssignment>(), JSONDecodingError);

    // Null counts as absent and unknown keys are skipped. The switch stays true although both
    // profiles are missing: decoding keeps what was stored.
    auto nullProfileAndExtraKey = base;
    nullProfileAndExtraKey["sdrProfileID"] = nullptr;
    nullProfileAndExtraKey["note"] = "ignored";
    EXPECT_EQ(nullProfileAndExtraKey.get<SDRHDRColorProfileAssignment>(),
              (SDRHDRColorProfileAssignment{"d", std::nullopt, std::nullopt, true}));
}

TEST(SDRHDRColorProfileAssignment, SameDisplayWithOtherProfilesIsAnotherValue) {
    const SDRHDRColorProfileAssignment first{"d", "a", "b", true};
    const SDRHDRColorProfileAssignment second{"d", "a", "c", true};
    // Equality covers the profiles too, so a matching identity alone does not make two values
    // equal.
    EXPECT_NE(first, second);
    EXPECT_EQ(first.displayIdentityRawValue, second.displayIdentityRawValue);
}

} // namespace
} // namespace ulvo
