/*
 * Checks that a diagnostic report's status message is stripped of personal text gathered from
 * several sources. Two names come from the stored preferences, one is handed to the report owner
 * after construction, and the home folder comes from the system. All four are put into one status
 * message, and a report is then built from it in each privacy mode.
 */
#include <string>

#include "Services/Diagnostics/DiagnosticHomeDirectory.h"
#include "Models/Diagnostics/DiagnosticEnvironment.h"
#include "Models/Diagnostics/DiagnosticReport.h"
#include "Services/DisplayStore/DiagnosticReports.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"

namespace ulvo::test {
namespace {

class DisplayStoreDiagnosticsTest : public DisplayStoreFixture {};

// Names the user gave, remembered profile names and the home folder never leave the machine in
// a report's free text, in either privacy mode.
TEST_F(DisplayStoreDiagnosticsTest, TheReportHidesSavedNamesRememberedTokensAndTheHomeFolder) {
    auto& stored = preferencesStore->stored;
    stored.language = Language::korean;
    DisplayGroup group;
    group.id = "group-1";
    group.name = "Kim Office Wall";
    stored.customDisplayGroups = {group};
    stored.displayAliasesByKey = {{"alias-key", "Jiwoo's Monitor"}};
    const auto store = makeStore();
    // This name is in no stored preference, so the report can only know it by being told, before
    // the report is made.
    store->diagnosticReports().rememberDiagnosticPrivacyTokenTexts({"Customer Proof Profile"});
    const auto homeDirectory = diagnosticHomeDirectory();
    // An assertion that ends the test here keeps the dereference below from running on an empty
    // optional.
    ASSERT_TRUE(homeDirectory.has_value());
    const auto home = *homeDirectory;
    store->assignStatusMessage("Kim Office Wall, Jiwoo's Monitor and Customer Proof Profile at " + home +
                               "/profiles/x.icc");

    for (const auto mode : {DiagnosticPrivacyMode::privacyPreserving, DiagnosticPrivacyMode::hardwareDetails}) {
        const auto report = store->diagnosticReports().makeDiagnosticReport({}, Date{}, mode);
        const auto& message = report.appState.statusMessage;
        EXPECT_EQ(message.find("Kim Office Wall"), std::string::npos) << message;
        // Searching for part of the alias is stricter than searching for all of it: a half-removed
        // name fails too.
        EXPECT_EQ(message.find("Jiwoo"), std::string::npos) << message;
        EXPECT_EQ(message.find("Customer Proof"), std::string::npos) << message;
        EXPECT_EQ(message.find(home), std::string::npos) << message;
    }
}

} // namespace
} // namespace ulvo::test
