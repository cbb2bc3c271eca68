/*
 * Checks two models that turn display state into rows of text and controls. For the SDR/HDR
 * editor, the helpers build a profile list and an assignment, and make combines them into a
 * problem text, a toggle and two pickers. A chosen identifier is looked up in the current list, so
 * a profile that has vanished must stay visible without counting as valid. The last test covers
 * the observation rows, which exist only when there is an observation.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/MainWindow/Display/DisplayStateObservationRowsModel.h"
#include "Models/MainWindow/Display/SDRHDRAutoProfileEditorModel.h"

namespace ulvo {
namespace {

DisplayColorProfileState sdrHDRTestState(std::vector<std::string> ids) {
    // Availability is set as well as the profiles, so the state stands for a list that was read.
    // Names are derived from the identifiers: "s" becomes "Profile s", the text the picker rows
    // expect.
    DisplayColorProfileState state;
    state.availability = DisplayColorProfileState::Availability::available;
    for (const auto& id : ids) {
        DisplayColorProfile profile;
        profile.id = id;
        profile.name = "Profile " + id;
        state.profiles.push_back(profile);
    }
    return state;
}

SDRHDRColorProfileAssignment sdrHDRTestAssignment(std::optional<std::string> sdr, std::optional<std::string> hdr,
                                                  bool enabled) {
    return {"identity", std::move(sdr), std::move(hdr), enabled};
}

TEST(SDRHDRAutoProfileEditorModel, ProblemTextAndToggleByAssignment) {
    const auto state = sdrHDRTestState({"s", "h"});
    struct Case {
        const char* why;
        std::optional<SDRHDRColorProfileAssignment> assignment;
        std::string problem;
        bool canEnable;
        bool toggleEnabled;
    };
    // Enabling needs two different profiles that are both in the list. The toggle is usable if the
    // pair can be enabled or is already on, so "s" with "gone" locks it when off but leaves it
    // usable when on. Otherwise a broken assignment could not be switched off.
    const std::vector<Case> cases{
        {"no assignment", std::nullopt, "SDR과 HDR 프로파일을 모두 선택해야 자동 전환을 켤 수 있습니다.", false, false},
        {"only SDR chosen", sdrHDRTestAssignment("s", std::nullopt, false),
         "SDR과 HDR 프로파일을 모두 선택해야 자동 전환을 켤 수 있습니다.", false, false},
        {"the same profile twice", sdrHDRTestAssignment("s", "s", false),
         "SDR과 HDR에는 서로 다른 프로파일을 선택하세요.", false, false},
        {"a valid pair, off", sdrHDRTestAssignment("s", "h", false),
         "SDR/HDR 상태를 확인할 수 있을 때 선택한 프로파일로 자동 전환합니다.", true, true},
        {"a vanished profile, off", sdrHDRTestAssignment("s", "gone", false),
         "사용할 수 없는 프로파일이 있습니다. 프로파일 정보를 새로고침하고 다시 선택하세요.", false, false},
        {"a vanished profile while on: the toggle stays usable to turn it off", sdrHDRTestAssignment("s", "gone", true),
         "사용할 수 없는 프로파일이 있습니다. 프로파일 정보를 새로고침하고 다시 선택하세요.", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto model = SDRHDRAutoProfileEditorModel::make(c.assignment, state);
        EXPECT_EQ(model.problemText, c.problem);
        EXPECT_EQ(model.canEnable, c.canEnable);
        EXPECT_EQ(model.toggleEnabled, c.toggleEnabled);
        // The text is filled in for a valid pair too, where it explains the automatic switch; the
        // problem line is shown only when enabling is not possible.
        EXPECT_EQ(model.showsProblemLine, !c.canEnable);
    }
}

TEST(SDRHDRAutoProfileEditorModel, PickersKeepAStaleChoiceVisible) {
    using Item = SDRHDRAutoProfileEditorModel::PickerItem;
    const auto model =
        SDRHDRAutoProfileEditorModel::make(sdrHDRTestAssignment("s", "gone", false), sdrHDRTestState({"s", "h"}));
    EXPECT_EQ(model.sdrItems,
              (std::vector<Item>{{"선택 안 함", true, ""}, {"Profile s", false, "s"}, {"Profile h", false, "h"}}));
    // The missing identifier gets a row of its own after the empty choice, so the selection "gone"
    // still matches a row. The SDR picker has no such row because "s" is in the list. The middle
    // flag is true for the rows that are not listed profiles.
    EXPECT_EQ(model.hdrItems, (std::vector<Item>{{"선택 안 함", true, ""},
                                                 {"사용할 수 없는 프로파일", true, "gone"},
                                                 {"Profile s", false, "s"},
                                                 {"Profile h", false, "h"}}));
    EXPECT_EQ(model.sdrSelection, "s");
    EXPECT_EQ(model.hdrSelection, "gone");

    // With neither an assignment nor a profile state the model is still built, with an empty
    // selection and the switch off.
    const auto empty = SDRHDRAutoProfileEditorModel::make(std::nullopt, std::nullopt);
    EXPECT_FALSE(empty.hasProfiles);
    EXPECT_EQ(empty.sdrSelection, "");
    EXPECT_FALSE(empty.enabled);

    // "선택 안 함" clears the range: no identifier, never the empty string.
    EXPECT_EQ(sdrHDRProfileChoice(""), std::nullopt);
    EXPECT_EQ(sdrHDRProfileChoice("h"), std::optional<std::string>("h"));
}

TEST(DisplayStateObservationRowsModel, RowsFollowTheObservationAndTheLanguage) {
    // No observation gives no rows at all, not rows with placeholder text.
    EXPECT_EQ(DisplayStateObservationRowsModel::make(std::nullopt, Language::korean), std::nullopt);

    DisplayStateObservation observation;
    // An empty name is treated as a failed read and replaced by a sentence, while a real name such
    // as "Display P3" passes through unchanged.
    observation.colorSpaceName = "";
    observation.profileFreshness = DisplayProfileFreshness::read;
    auto rows = DisplayStateObservationRowsModel::make(observation, Language::korean);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->colorSpaceValue, "색공간을 읽지 못함");
    EXPECT_EQ(rows->freshnessLabel, "Ulvo가 읽은 값");
    // A value that was read needs no advice, so the optional is empty; the notRead case below must
    // carry a text that is not empty.
    EXPECT_EQ(rows->freshnessAdvice, std::nullopt);

    observation.colorSpaceName = "Display P3";
    observation.profileFreshness = DisplayProfileFreshness::notRead;
    rows = DisplayStateObservationRowsModel::make(observation, Language::english);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->colorSpaceValue, "Display P3");
    EXPECT_EQ(rows->freshnessLabel, "Not read yet");
    ASSERT_TRUE(rows->freshnessAdvice);
    EXPECT_FALSE(rows->freshnessAdvice->empty());
}

} // namespace
} // namespace ulvo
