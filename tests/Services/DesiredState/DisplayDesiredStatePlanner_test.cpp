/*
 * Checks how desired-state blocks from a display.toml text turn into a plan against a list of
 * active displays and saved preferences. Text goes through the production parser, the resulting
 * config goes to the planner, and the tests read the returned variant: either a plan with its
 * entries or one error whose text is compared word for word. The planner is called through static
 * functions, so a test's result depends on the displays, preferences, mode and table-less displays
 * it passes in. Marking screens left unknown by an interrupted command is a second step that
 * changes a finished plan in place, so it has to follow planning. The desk of six displays below
 * is shared by several tests and is constant.
 */
#include "Services/DesiredState/DisplayDesiredStatePlanner.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DisplayAdjustmentKeying.h"
#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Services/DesiredState/DisplayDesiredStateParser.h"

namespace ulvo {
namespace {

using Mode = DisplayDesiredStatePlan::Mode;
using Status = DisplayDesiredStatePlan::Status;
using test::builtInDisplay;
using test::externalDisplay;

// A parse error is recorded with ADD_FAILURE, because the ASSERT macros cannot be used in a
// function that returns a value. The test goes on with an empty config, so the parser's message
// shows up beside whatever fails afterwards.
DisplayDesiredStateConfig parsed(const std::string& text) {
    auto result = DisplayDesiredStateParser::production().parseText(text);
    if (auto* error = std::get_if<DisplayDesiredStateParserError>(&result)) {
        ADD_FAILURE() << error->description();
        return {};
    }
    return std::get<DisplayDesiredStateConfig>(result);
}

// Taken from the production identity code instead of being spelled out, so the expected messages
// and preference keys below follow the identity format if it changes.
std::string identityOf(const DisplaySnapshot& display) {
    return DisplayIdentity::of(display).rawValue;
}

// The desk: the built-in panel, a monitor with a serial number, two look-alike monitors that
// share one identity (same model, no serial, same name), and two monitors of one name that
// their serials tell apart.
const DisplaySnapshot panel = builtInDisplay(1);
// The arguments are number, name, serial and bounds. Studio starts at x 1512 and is 2560 wide, so
// it ends at 4072, which is where the right twin begins.
const DisplaySnapshot studio = externalDisplay(2, "Studio", 11, {1512, 0, 2560, 1440});
// Serial 0 is how the fixture says that there is no serial. The twins differ in number and
// position alone, and neither of these enters the identity, so both yield the same text.
const DisplaySnapshot twinLeft = externalDisplay(3, "Twin", 0, {-1920, 0, 1920, 1080});
const DisplaySnapshot twinRight = externalDisplay(4, "Twin", 0, {4072, 0, 1920, 1080});
// Serials 21 and 22 give the two Office monitors different identities, so their shared name is
// ambiguous while a selector by identity or number is not.
const DisplaySnapshot officeA = externalDisplay(5, "Office", 21, {0, 982, 1920, 1080});
const DisplaySnapshot officeB = externalDisplay(6, "Office", 22, {1920, 982, 1920, 1080});
// The order matters to the expected messages: candidates are listed left twin before right twin
// and office A before office B, as they stand here. A new display with one of these names or
// identities would change those texts.
const std::vector<DisplaySnapshot> desk{panel, studio, twinLeft, twinRight, officeA, officeB};

// Mirrors how the planner lists a display in an ambiguity message: name, then number and identity
// in brackets, as in "Studio (2, ...)". It has to stay in step with the planner's wording.
std::string candidate(const DisplaySnapshot& display) {
    return display.name + " (" + std::to_string(display.id) + ", " + identityOf(display) + ")";
}

// An ambiguous selector has to fail instead of picking the first match, and its message must list
// each candidate with its number and identity so that the user can choose another selector.
TEST(DisplayDesiredStatePlannerTest, SelectorsResolveToOneDisplayOrFailWithTheirText) {
    struct Case {
        std::string name;
        DisplayDesiredStateSelector selector;
        std::vector<DisplaySnapshot> displays;
        // Holds the number of the display that must be found. Without a value the row expects a
        // failure, and only then is the error text compared.
        std::optional<DisplayID> resolved;
        std::string error;
    };
    // The suffix "(#6)" works for Office because two displays share that name; Studio is unique,
    // so "Studio (#2)" is compared as a literal name and finds nothing. For the 100 kB name the
    // limit covers the whole selector text: "name:" takes 5 bytes and 507 x's follow, which makes
    // 512 bytes before the ellipsis, and the full length is reported as 5 + 100000 = 100005 bytes.
    const std::vector<Case> cases{
        {"by number", DisplayDesiredStateSelector::displayID(2), desk, 2, ""},
        {"by identity", DisplayDesiredStateSelector::identity(identityOf(studio)), desk, 2, ""},
        {"by name", DisplayDesiredStateSelector::name("Studio"), desk, 2, ""},
        {"name compares case", DisplayDesiredStateSelector::name("studio"), desk, std::nullopt,
         "No active display matched selector name:studio."},
        {"name compares blanks", DisplayDesiredStateSelector::name(" Studio"), desk, std::nullopt,
         "No active display matched selector name: Studio."},
        {"unknown number", DisplayDesiredStateSelector::displayID(9), desk, std::nullopt,
         "No active display matched selector displayID:9."},
        {"no display at all",
         DisplayDesiredStateSelector::displayID(1),
         {},
         std::nullopt,
         "No active display matched selector displayID:1."},
        {"by the name shown with what tells it apart", DisplayDesiredStateSelector::name("Office (#6)"), desk, 6, ""},
        {"a name that tells nothing apart is only a name", DisplayDesiredStateSelector::name("Studio (#2)"), desk,
         std::nullopt, "No active display matched selector name:Studio (#2)."},
        // A name from the file is echoed escaped and cut: it must not drive the terminal, nor
        // fill it.
        {"a name with control characters", DisplayDesiredStateSelector::name("\x1b]0;PWNED\x07\x1b[2J"), desk,
         std::nullopt, "No active display matched selector name:\\x1b]0;PWNED\\x07\\x1b[2J."},
        {"a name of 100 kB", DisplayDesiredStateSelector::name(std::string(100000, 'x')), desk, std::nullopt,
         "No active display matched selector name:" + std::string(507, 'x') + "\u2026 (100005 bytes)."},
        {"one name, two monitors", DisplayDesiredStateSelector::name("Office"), desk, std::nullopt,
         "Selector name:Office matched multiple displays; use displayID or identity: " + candidate(officeA) + ", " +
             candidate(officeB) + "."},
        {"one identity, two monitors", DisplayDesiredStateSelector::identity(identityOf(twinLeft)), desk, std::nullopt,
         "Selector identity:" + identityOf(twinLeft) + " matched multiple displays; use displayID or identity: " +
             candidate(twinLeft) + ", " + candidate(twinRight) + "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = DisplayDesiredStatePlanner::resolve(c.selector, c.displays);
        if (c.resolved) {
            // The streamed part is evaluated only when the assertion fails. That is why it may
            // read the error alternative, which the variant does not hold on success.
            ASSERT_TRUE(std::holds_alternative<DisplaySnapshot>(result))
                << std::get<DisplayDesiredStatePlanningError>(result).description();
            EXPECT_EQ(std::get<DisplaySnapshot>(result).id, *c.resolved);
        } else {
            ASSERT_TRUE(std::holds_alternative<DisplayDesiredStatePlanningError>(result));
            EXPECT_EQ(std::get<DisplayDesiredStatePlanningError>(result).description(), c.error);
        }
    }
}

TEST(DisplayDesiredStatePlannerTest, NamesMatchAsUnicodeTextSoComposedAndDecomposedFormsAreOne) {
    const auto composed = externalDisplay(7, "Écran", 31, {0, 0, 100, 100});
    // The selector spells the first letter as E followed by the combining acute accent U+0301,
    // whose UTF-8 bytes are CC 81. The literal is split after \x81 because a hex escape takes in
    // as many hex digits as follow, and the c of "cran" would be read as one.
    const auto result = DisplayDesiredStatePlanner::resolve(DisplayDesiredStateSelector::name("E\xCC\x81"
                                                                                              "cran"),
                                                            {panel, composed});
    ASSERT_TRUE(std::holds_alternative<DisplaySnapshot>(result));
    EXPECT_EQ(std::get<DisplaySnapshot>(result).id, 7u);
}

// Blocks are handled in file order and one bad block fails the whole plan: the caller gets an
// error and no partial list of changes.
TEST(DisplayDesiredStatePlannerTest, PlanningFailuresStopAtTheFirstBlockInFileOrder) {
    struct Case {
        std::string name;
        std::string file;
        std::string error;
    };
    const std::string twins = candidate(twinLeft) + ", " + candidate(twinRight);
    // Number 3 finds exactly one display, yet it is refused because its identity also fits display
    // 4. In the third row the selectors differ as text but both lead to display 2, so duplicates
    // must be detected on the resolved display; the message names the later selector. In the last
    // row two valid blocks come first, and the result is still just the error for display 8.
    const std::vector<Case> cases{
        {"look-alike chosen by number", "[[display]]\ndisplayID = 3\ngamma = 1.1\n",
         "Selector displayID:3 resolved to a display whose stable identity matched multiple displays; display-config "
         "cannot safely apply or roll back this target: " +
             twins + "."},
        {"look-alike chosen by name", "[[display]]\nname = \"Twin\"\ngamma = 1.1\n",
         "Selector name:Twin matched multiple displays; use displayID or identity: " + twins + "."},
        {"one display by number and by name",
         "[[display]]\ndisplayID = 2\ngamma = 1.1\n[[display]]\nname = \"Studio\"\nwarmth = 0.2\n",
         "More than one display block targets name:Studio."},
        {"the third block fails after two good ones",
         "[[display]]\ndisplayID = 1\ngamma = 1.1\n[[display]]\ndisplayID = 2\ngamma = 1.1\n"
         "[[display]]\ndisplayID = 8\ngamma = 1.1\n",
         "No active display matched selector displayID:8."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty preferences and an empty map of displays without colour tables leave the file and
        // the desk as the only possible causes of failure.
        const auto result = DisplayDesiredStatePlanner::plan(parsed(c.file), desk, Preferences{}, Mode::plan, {});
        ASSERT_TRUE(std::holds_alternative<DisplayDesiredStatePlanningError>(result));
        EXPECT_EQ(std::get<DisplayDesiredStatePlanningError>(result).description(), c.error);
    }
}

// Plan and drift must find the same differences. The rows run through both modes, and the two
// results are then compared with each other.
TEST(DisplayDesiredStatePlannerTest, ChangesCompareTheFileWithTheSavedValuesInEitherMode) {
    ColorAdjustment savedStudio;
    savedStudio.gamma = 1.2;
    savedStudio.outputFilter = OutputFilter::invert;
    Preferences preferences;
    // Studio has a serial number, and its values are looked up under its identity. The panel has
    // no entry, so it counts as neutral.
    preferences.displayAdjustments[identityOf(studio)] = savedStudio;

    struct Case {
        std::string name;
        std::string block;
        // An empty list also means that the entry must be unchanged and that the plan must report
        // no changes.
        std::vector<std::string> changedFields;
    };
    // For Studio the saved gamma 1.2 equals the file's 1.2 and drops out, while contrast 1.1
    // differs from the neutral 1.0 and is listed. The last row writes filter, blue gain and
    // brightness in that order, but expects brightness, blue gain and filter: the list follows the
    // planner's own field order and not the file's.
    const std::vector<Case> cases{
        {"nothing saved, brightness 1 is neutral", "displayID = 1\nsoftwareBrightness = 1.0\n", {}},
        {"nothing saved, warmth differs", "displayID = 1\nwarmth = 0.2\n", {"warmth"}},
        {"filter none on a none display", "displayID = 1\noutputFilter = \"none\"\n", {}},
        {"one value equal, one differs", "displayID = 2\ngamma = 1.2\ncontrast = 1.1\n", {"contrast"}},
        {"listed in the fixed order, filter last",
         "displayID = 2\noutputFilter = \"none\"\nblueGain = 0.9\nsoftwareBrightness = 0.8\n",
         {"softwareBrightness", "blueGain", "outputFilter"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto config = parsed("[[display]]\n" + c.block);
        const auto planned = DisplayDesiredStatePlanner::plan(config, desk, preferences, Mode::plan, {});
        const auto drifted = DisplayDesiredStatePlanner::plan(config, desk, preferences, Mode::drift, {});
        ASSERT_TRUE(std::holds_alternative<DisplayDesiredStatePlan>(planned));
        ASSERT_TRUE(std::holds_alternative<DisplayDesiredStatePlan>(drifted));
        const auto& plan = std::get<DisplayDesiredStatePlan>(planned);
        const auto& drift = std::get<DisplayDesiredStatePlan>(drifted);
        ASSERT_EQ(plan.changes.size(), 1u);
        const auto& change = plan.changes.front();
        EXPECT_EQ(change.changedFields, c.changedFields);
        // The desired values are the current ones with the file's values laid over them, so a
        // field that the block doesn't mention keeps its saved value. Studio's invert filter, for
        // example, stays in the row that sets just gamma and contrast.
        EXPECT_EQ(change.desired, config.displays.front().software.applying(change.current));
        EXPECT_EQ(change.status, c.changedFields.empty() ? Status::unchanged : Status::planned);
        EXPECT_EQ(plan.hasChanges(), !c.changedFields.empty());
        EXPECT_EQ(plan.mode, Mode::plan);

        // The other mode differs only in the label of a differing entry.
        auto relabelled = drift.changes.front();
        EXPECT_EQ(relabelled.status, c.changedFields.empty() ? Status::unchanged : Status::drift);
        // With the status evened out, the comparison covers the rest of the entry, so a field that
        // came to depend on the mode would be caught here.
        relabelled.status = change.status;
        EXPECT_EQ(relabelled, change);
        EXPECT_EQ(drift.mode, Mode::drift);
    }
}

TEST(DisplayDesiredStatePlannerTest, EveryChangeCarriesItsDisplayAndTheKeyItsValuesAreSavedUnder) {
    // A serial-less monitor whose values were saved under its manual key keeps using that key;
    // the planner must read the current values from there, not from the identity.
    const auto solo = externalDisplay(9, "Solo", 0, {0, 0, 1920, 1080});
    const auto manualKey = DisplayAdjustmentKeying::manualKey(solo);
    ColorAdjustment savedSolo;
    savedSolo.warmth = 0.4;
    Preferences preferences;
    preferences.displayAdjustments[manualKey] = savedSolo;
    // A decoy under the identity. If the planner read this entry, the current values would be
    // brightness 0.5 and warmth 0, and the block asking for warmth 0.4 would look like a change.
    preferences.displayAdjustments[identityOf(solo)] = ColorAdjustment{.softwareBrightness = 0.5};

    const auto config = parsed("schemaVersion = 1\n[[display]]\nname = \"Solo\"\nwarmth = 0.4\n"
                               "[[display]]\nidentity = \"" +
                               identityOf(studio) + "\"\nredGain = 0.8\n");
    // The displays are listed in another order than the blocks select them from the whole list,
    // and the panel has no block. The plan must hold two entries, Solo then Studio, as in the
    // file.
    const std::vector<DisplaySnapshot> displays{panel, solo, studio};
    const auto result = DisplayDesiredStatePlanner::plan(config, displays, preferences, Mode::plan, {});
    ASSERT_TRUE(std::holds_alternative<DisplayDesiredStatePlan>(result));
    const auto& plan = std::get<DisplayDesiredStatePlan>(result);
    EXPECT_EQ(plan.schemaVersion, 1);
    EXPECT_TRUE(plan.localOnly);
    EXPECT_TRUE(plan.blockedReasons.empty());
    ASSERT_EQ(plan.changes.size(), 2u);

    const auto& first = plan.changes[0];
    EXPECT_EQ(first.displayID, 9u);
    EXPECT_EQ(first.displayName, "Solo");
    EXPECT_EQ(first.identityRawValue, identityOf(solo));
    EXPECT_EQ(first.adjustmentStorageKey, manualKey);
    EXPECT_EQ(first.selector, "name:Solo");
    EXPECT_EQ(first.current, savedSolo);
    // The file's warmth 0.4 equals the value under the manual key. The entry stays in the plan
    // although there is nothing to do for it.
    EXPECT_EQ(first.status, Status::unchanged);
    EXPECT_TRUE(first.isSafeSoftwareOnly);

    const auto& second = plan.changes[1];
    EXPECT_EQ(second.displayID, 2u);
    EXPECT_EQ(second.adjustmentStorageKey, identityOf(studio));
    EXPECT_EQ(second.selector, "identity:" + identityOf(studio));
    // Nothing is saved for Studio, so its current values are the defaults, and red gain 0.8 is a
    // change from the neutral 1.0.
    EXPECT_EQ(second.current, ColorAdjustment{});
    EXPECT_EQ(second.desired.redGain, 0.8);
    EXPECT_EQ(second.status, Status::planned);
}

TEST(DisplayDesiredStatePlannerTest, ChangedFieldsCompareExactlyWithoutTolerance) {
    ColorAdjustment current;
    ColorAdjustment desired;
    // Doubles just above 1.0 lie about 2.2e-16 apart, so 1 + 1e-15 is a different number from 1.
    // Any tolerance in the comparison would hide it and leave the expected list empty.
    desired.gamma = 1.0 + 1e-15;
    desired.warmth = -0.0; // equal to 0 as a number
    EXPECT_EQ(DisplayDesiredStatePlanner::changedFields(current, desired), std::vector<std::string>{"gamma"});
    EXPECT_TRUE(DisplayDesiredStatePlanner::changedFields(current, current).empty());
}

// A command that stopped between writing a screen and removing its intent leaves that screen
// unknown: it shows what was saved before the command or what the command was writing. The plan
// gives such a display no current values and names as changed every value in which either of
// them, or what is saved now, differs from the file: never a value that is the same everywhere.
TEST(DisplayDesiredStatePlannerTest, ADisplayAnInterruptedCommandWasWritingHasItsScreenUnknown) {
    const ColorAdjustment before{};
    // Six fields differ from the neutral values in before. The others, such as blueGamma, keep
    // their defaults, so the interrupted command can't have altered them.
    const ColorAdjustment writing{.softwareBrightness = 0.8,
                                  .contrast = 1.2,
                                  .gamma = 1.4,
                                  .redGain = 0.9,
                                  .warmth = 0.3,
                                  .outputFilter = OutputFilter::invert};
    // Kept in the planner's fixed field order, because the lists are compared element by element.
    const std::vector<std::string> writtenFields{"softwareBrightness", "contrast", "gamma", "redGain", "warmth",
                                                 "outputFilter"};
    const auto solo = externalDisplay(9, "Solo", 0, {0, 0, 1920, 1080});
    const std::vector<DisplaySnapshot> displays{panel, studio, solo};
    const auto soloKey = DisplayAdjustmentKeying::manualKey(solo);
    // Builds the trace of an interrupted command for one display: the values before it and the
    // values it was writing, both under the same key. The key is a parameter since a safe preset
    // uses the storage key where the other actions here use the identity.
    const auto intentFor = [&](DisplayDesiredStateIntent::Action action, const std::string& key) {
        DisplayDesiredStateIntent intent;
        intent.action = action;
        intent.change.previousAdjustmentsByDisplayIdentity[key] = before;
        intent.change.appliedAdjustmentsByDisplayIdentity[key] = writing;
        return intent;
    };
    // The file of the values saved before the command: the six it was changing, set back.
    const std::string backToBefore = "softwareBrightness = 1.0\ncontrast = 1.0\ngamma = 1.0\nredGain = 1.0\n"
                                     "warmth = 0.0\noutputFilter = \"none\"\n";
    const std::string writingAgain = "softwareBrightness = 0.8\ncontrast = 1.2\ngamma = 1.4\nredGain = 0.9\n"
                                     "warmth = 0.3\noutputFilter = \"invert\"\n";
    struct Case {
        std::string name;
        DisplayDesiredStateIntent intent;
        // What is saved for the studio now.
        ColorAdjustment saved;
        std::string file;
        Mode mode;
        Status status;
        // Expected both as the return value of markUnknownScreens and as the flag on the entry.
        bool unknown;
        std::vector<std::string> changedFields;
    };
    const auto apply = intentFor(DisplayDesiredStateIntent::Action::apply, identityOf(studio));
    // In the first row the saved values equal the file, so plain planning finds nothing; the
    // screen may already show the written values, and six fields count as changed. The second row
    // is the reverse: the file equals what was written, but the screen may still show the old
    // values. In the blueGamma row the file asks for 0.7 while both possible screens have the
    // neutral value, so it joins the six and takes its place between gamma and redGain.
    const std::vector<Case> cases{
        {"stopped before saving, the file of the saved values", apply, before,
         "[[display]]\ndisplayID = 2\n" + backToBefore, Mode::drift, Status::drift, true, writtenFields},
        {"stopped after saving, the file of the saved values", apply, writing,
         "[[display]]\ndisplayID = 2\n" + writingAgain, Mode::drift, Status::drift, true, writtenFields},
        {"a plan labels it planned", apply, before, "[[display]]\ndisplayID = 2\n" + backToBefore, Mode::plan,
         Status::planned, true, writtenFields},
        {"a value the command left alone counts where the file changes it",
         apply,
         before,
         "[[display]]\ndisplayID = 2\nblueGamma = 0.7\n",
         Mode::drift,
         Status::drift,
         true,
         {"softwareBrightness", "contrast", "gamma", "blueGamma", "redGain", "warmth", "outputFilter"}},
        {"a rollback stopped likewise", intentFor(DisplayDesiredStateIntent::Action::rollback, identityOf(studio)),
         before, "[[display]]\ndisplayID = 2\n" + backToBefore, Mode::drift, Status::drift, true, writtenFields},
        {"a display the command was not writing is known",
         apply,
         before,
         "[[display]]\ndisplayID = 1\ngamma = 1.0\n",
         Mode::drift,
         Status::unchanged,
         false,
         {}},
        // A safe apply keys its entries by the key the values are saved under.
        {"a safe apply's display, found by its storage key",
         intentFor(DisplayDesiredStateIntent::Action::safePreset, soloKey), before,
         "[[display]]\ndisplayID = 9\n" + backToBefore, Mode::drift, Status::drift, true, writtenFields},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences preferences;
        // Both keys get the same values, so a row can aim its file at Studio or at Solo without
        // further setup.
        preferences.displayAdjustments[identityOf(studio)] = c.saved;
        preferences.displayAdjustments[soloKey] = c.saved;
        auto result = DisplayDesiredStatePlanner::plan(parsed(c.file), displays, preferences, c.mode, {});
        ASSERT_TRUE(std::holds_alternative<DisplayDesiredStatePlan>(result));
        auto& plan = std::get<DisplayDesiredStatePlan>(result);
        ASSERT_EQ(plan.changes.size(), 1u);
        // Copied before the next call, which rewrites the entry in place; a reference would
        // compare the entry with itself.
        const auto desired = plan.changes.front().desired;

        // The result tells whether the intent concerned a display in this plan. For the row about
        // display 1 it must be false, and the entry must keep its status and its empty list.
        EXPECT_EQ(DisplayDesiredStatePlanner::markUnknownScreens(plan, c.intent), c.unknown);
        const auto& change = plan.changes.front();
        EXPECT_EQ(change.currentUnknown, c.unknown);
        EXPECT_EQ(change.status, c.status);
        EXPECT_EQ(change.changedFields, c.changedFields);
        EXPECT_EQ(change.desired, desired) << "what an apply would leave stays what it was";
        EXPECT_EQ(plan.hasChanges(), c.status != Status::unchanged);
    }

    // A change the plan blocked stays blocked, with its screen as it was told.
    const std::map<DisplayID, std::string> withoutTables{{2, ""}};
    auto blocked = std::get<DisplayDesiredStatePlan>(DisplayDesiredStatePlanner::plan(
        parsed("[[display]]\ndisplayID = 2\nwarmth = 0.5\n"), displays, Preferences{}, Mode::plan, withoutTables));
    // The intent does name Studio, the display of this plan, but its entry is already blocked.
    // Relabelling it as planned would drop the refusal, so the call reports that nothing was
    // marked.
    EXPECT_FALSE(DisplayDesiredStatePlanner::markUnknownScreens(blocked, apply));
    EXPECT_EQ(blocked.changes.front().status, Status::blocked);
    EXPECT_FALSE(blocked.changes.front().currentUnknown);
}

// The reasons are English, as every message of the desired-state commands is, whatever the
// interface language.
TEST(DisplayDesiredStatePlannerTest, AChangeToADisplayWithoutColourTablesIsBlockedWithItsReasonNeverPlanned) {
    const std::string withheld = "the desktop gives applications no colour tables";
    // A display listed here takes no colour tables, and the text is the platform's reason. Display
    // 1 is listed without a reason of its own, and the planner then uses its general wording.
    const std::map<DisplayID, std::string> withoutTables{{2, withheld}, {1, ""}};
    struct Case {
        std::string name;
        std::string file;
        Mode mode;
        std::vector<Status> statuses;
        std::vector<std::string> blockedReasons;
    };
    // Blocking depends on there being something to write: warmth 0.0 equals the neutral value, so
    // that entry is unchanged and gives no reason. A blocked display does not hold up the others:
    // display 5 stays planned beside blocked display 2. Drift mode writes nothing, so the same
    // missing tables leave its status at drift and add no reason.
    const std::vector<Case> cases{
        {"a change there, with the platform's reason",
         "[[display]]\ndisplayID = 2\nwarmth = 0.3\n",
         Mode::plan,
         {Status::blocked},
         {"Studio: software colour unavailable for this display: the desktop gives applications no colour tables"}},
        {"a change there, without one",
         "[[display]]\nname = \"Built-in Display\"\ncontrast = 1.2\n",
         Mode::plan,
         {Status::blocked},
         {"Built-in Display: software colour unavailable for this display: the display takes no colour tables"}},
        {"nothing to change there", "[[display]]\ndisplayID = 2\nwarmth = 0.0\n", Mode::plan, {Status::unchanged}, {}},
        {"a display with tables beside one without",
         "[[display]]\ndisplayID = 5\nwarmth = 0.3\n[[display]]\ndisplayID = 2\ngamma = 1.2\n",
         Mode::plan,
         {Status::planned, Status::blocked},
         {"Studio: software colour unavailable for this display: the desktop gives applications no colour tables"}},
        {"drift compares saved values alone",
         "[[display]]\ndisplayID = 2\nwarmth = 0.3\n",
         Mode::drift,
         {Status::drift},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result =
            DisplayDesiredStatePlanner::plan(parsed(c.file), desk, Preferences{}, c.mode, withoutTables);
        ASSERT_TRUE(std::holds_alternative<DisplayDesiredStatePlan>(result));
        const auto& plan = std::get<DisplayDesiredStatePlan>(result);
        // The statuses are gathered in plan order and compared as one list, which also catches a
        // missing or surplus entry.
        std::vector<Status> statuses;
        for (const auto& change : plan.changes) statuses.push_back(change.status);
        EXPECT_EQ(statuses, c.statuses);
        EXPECT_EQ(plan.blockedReasons, c.blockedReasons);
    }
}

} // namespace
} // namespace ulvo
