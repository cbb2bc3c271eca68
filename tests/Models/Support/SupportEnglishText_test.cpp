/*
 * Checks that what an English user reads in the support summary, and in the health check drawn
 * from it, has no Korean left in it. Shared fixtures go through inEnglish, which sets the language
 * and resolves the badge again, then through the summary builder; shownTexts flattens the summary
 * and the wizard content into labelled texts that are searched for Hangul syllables. A second test
 * calls the message and step builders directly for statuses the fixtures do not reach, and a third
 * pins exact wordings. Each case also states the badge and row statuses it expects, so a fixture
 * that drifts off its intended path fails instead of passing quietly.
 */
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DDC/DDCCapabilityBadgeResolver.h"
#include "Models/Localization/EnglishRuntimeLocalization.h"
#include "Models/Support/DisplaySupportSummaryBuilder.h"
#include "Models/Support/HealthCheckWizardModel.h"
#include "Models/Support/SupportStatusPresentation.h"
#include "Models/Support/SupportFixtures.h"

namespace ulvo {
namespace {

using Builder = DisplaySupportSummaryBuilder;
using BadgeKind = DDCCapabilityBadgeKind;
using Status = SupportStatus;
using namespace test::support;

// The moment the saved evidence of these displays was gathered.
const Date checkedAt = Date{} + std::chrono::hours(24 * 365 * 55);

// A text that the summary carries as it was found, together with where it was found.
struct ShownText {
    // Only used in the failure message; it has no part in deciding whether a text passes.
    std::string place;
    std::string text;
};

// Title, detail and reason become separate entries, so a failure names the exact field. An absent
// detail or reason adds nothing.
void addAction(std::vector<ShownText>& texts, const std::string& place, const SupportAction& action) {
    texts.push_back({place + " action title", action.title});
    if (action.detail) {
        texts.push_back({place + " action detail", *action.detail});
    }
    if (action.disabledReason) {
        texts.push_back({place + " action reason", *action.disabledReason});
    }
}

// The same job as addAction for the wizard's own button type, whose title and help are plain
// strings and whose reason alone is optional.
void addActionItem(std::vector<ShownText>& texts, const std::string& place, const HealthCheckActionItem& item) {
    texts.push_back({place + " button", item.title});
    texts.push_back({place + " button help", item.helpText});
    if (item.disabledReasonText) {
        texts.push_back({place + " button reason", *item.disabledReasonText});
    }
}

// Every text an English user reads in the summary and in the health check drawn from it (the
// support lines opened).
std::vector<ShownText> shownTexts(const DisplaySupportSummary& summary) {
    // The summary is read first and the wizard content after it. The order decides only the order
    // in which failures are printed.
    std::vector<ShownText> texts;
    texts.push_back({"subtitle", summary.subtitle});
    texts.push_back({"overall message", summary.overallMessage});
    texts.push_back({"capability line", summary.capabilityLine});
    for (const auto& row : summary.capabilities) {
        texts.push_back({row.id + " title", row.title});
        texts.push_back({row.id + " detail", row.detail});
        if (row.technicalDetail) {
            texts.push_back({row.id + " technical detail", *row.technicalDetail});
        }
        for (const auto& action : row.actions) {
            addAction(texts, row.id, action);
        }
    }
    for (const auto& step : summary.wizardSteps) {
        texts.push_back({step.id + " title", step.title});
        texts.push_back({step.id + " detail", step.detail});
        if (step.action) {
            addAction(texts, step.id, *step.action);
        }
    }
    // These lines are read again below as "support group line", after the wizard model has passed
    // them through its own content.
    for (const auto& line : summary.technicalDetails) {
        texts.push_back({"support line", line});
    }

    HealthCheckWizardModel model(summary, nullptr);
    // This has to come before content is taken: the result is held as a copy, so expanding the
    // group afterwards would not change the lines collected below.
    model.setTechnicalDetailsExpanded(true);
    const auto content = model.content(Language::english);
    texts.push_back({"header status", content.header.status.label});
    texts.push_back({"header title", content.header.title});
    texts.push_back({"header subtitle", content.header.subtitle});
    texts.push_back({"header message", content.header.overallMessage});
    // The reliability section is optional, and its heading goes with it; without the section
    // neither the heading nor any row is collected.
    if (content.reliability) {
        texts.push_back({"reliability heading", content.reliability->heading});
        for (const auto& row : content.reliability->rows) {
            texts.push_back({"reliability row", row.title});
            texts.push_back({"reliability status", row.statusText});
            texts.push_back({"reliability detail", row.detailText});
        }
    }
    texts.push_back({"capabilities heading", content.capabilitiesHeading});
    // Capabilities and steps appear twice in the result, once from the summary and once as the
    // wizard words them. The " card" and " row" parts of the place tell the second reading from
    // the first.
    for (const auto& card : content.capabilities) {
        texts.push_back({card.id + " card status", card.status.label});
        texts.push_back({card.id + " card title", card.title});
        texts.push_back({card.id + " card help", card.helpText});
        for (const auto& item : card.actions) {
            addActionItem(texts, card.id + " card", item);
        }
    }
    texts.push_back({"steps heading", content.stepsHeading});
    for (const auto& row : content.steps) {
        texts.push_back({row.id + " row status", row.status.label});
        texts.push_back({row.id + " row title", row.title});
        texts.push_back({row.id + " row help", row.helpText});
        if (row.action) {
            addActionItem(texts, row.id + " row", *row.action);
        }
    }
    texts.push_back({"support group label", content.technicalDetails.label});
    // The note is optional but still gets an entry when it is missing, unlike the optional texts
    // above, which are skipped.
    texts.push_back({"support group note", content.technicalDetails.note.value_or("")});
    for (const auto& line : content.technicalDetails.lines) {
        texts.push_back({"support group line", line});
    }
    return texts;
}

// The fixture as an English user's store hands it over: the interface language is English and
// the badge is resolved in it, from the same saved evidence and busy state.
DisplaySupportSummaryInput inEnglish(DisplaySupportSummaryInput input, Date now = checkedAt) {
    // The language alone is not enough: the fixtures carry a ready-made badge with Korean detail,
    // which is why the badge is replaced below. The input is a by-value copy, so the caller's
    // fixture keeps its own badge and language.
    input.language = Language::english;
    if (input.capabilityEntry) {
        // The fixtures leave the time of the evidence unset. Stamping it here makes its age
        // exactly now minus checkedAt: zero for most cases, eight days for the old evidence.
        input.capabilityEntry->lastCheckedAt = checkedAt;
    }
    // The busy flag is read at this moment. Set before this call it can turn the badge into
    // "checking"; set on the returned input it reaches the summary but leaves the badge as it was.
    input.ddcBadge =
        DDCCapabilityBadgeResolver::badge(input.display, input.capabilityEntry, input.isDDCBusy, true, now,
                                          DDCCapabilityBadgeResolver::defaultStaleInterval, Language::english);
    return input;
}

// A twin of `display` (same model, no serial number) beside it: neither can be told apart.
DisplaySupportSummaryInput besideItsTwin(DisplaySupportSummaryInput input) {
    // Copying the display keeps its name and its zero serial number. Only the id and position
    // change: for the silent monitor the id goes from 3 to 13 and x from 4072 to 8072.
    auto twin = input.display;
    twin.id = input.display.id + 10;
    twin.bounds.x += 4000;
    // Both displays must go into one call, since the builder can only notice a look-alike that it
    // is given. The fixtures describe each display alone and so never show this state. The display
    // under test is listed first, and the first descriptor is taken as its own.
    input.identityDescriptor = DisplayIdentityDescriptorBuilder::descriptors({input.display, twin}, {}).front();
    return input;
}

// Filled by position in the lists below, so the order of the fields matters. The identity status
// comes last with a default, because only the look-alike case expects anything else.
struct EnglishCase {
    const char* name;
    DisplaySupportSummaryInput input;
    // What the case is there for: the badge it resolves to and the status of the monitor
    // control and identity rows.
    BadgeKind badge;
    // Compared with the summary's capability row at index 2; identityRow is compared with the one
    // at index 4.
    Status monitorRow;
    Status identityRow = Status::informational;
};

// The fixtures, and small changes to them that take the other paths of the rows and steps.
std::vector<EnglishCase> englishCases() {
    // The plain fixtures come first. The built-in panel and the unchecked monitor share the
    // unchecked badge but expect different monitor rows, unavailable against needsCheck, so the
    // row cannot be worked out from the badge alone.
    std::vector<EnglishCase> cases{
        {"built-in panel", inEnglish(builtInPanel()), BadgeKind::unchecked, Status::unavailable},
        {"answering monitor", inEnglish(answeringMonitor()), BadgeKind::confirmed, Status::available},
        {"silent monitor", inEnglish(silentMonitor()), BadgeKind::unsupported, Status::unavailable},
        {"unchecked monitor", inEnglish(uncheckedMonitor()), BadgeKind::unchecked, Status::needsCheck},
        {"profile unreadable", inEnglish(monitorWithoutProfile()), BadgeKind::confirmed, Status::available},
    };

    auto panelWithoutBrightness = builtInPanel();
    // Takes away the brightness reading that the built-in fixture sets to 0.7. The badge and
    // monitor row stay as they were; it is the wording for a panel without brightness that gets
    // read.
    panelWithoutBrightness.display.hardwareBrightness.reset();
    cases.push_back({"built-in panel without brightness", inEnglish(panelWithoutBrightness), BadgeKind::unchecked,
                     Status::unavailable});

    auto checking = uncheckedMonitor();
    // Set before inEnglish, so the resolver sees it and gives the checking badge.
    checking.isDDCBusy = true;
    cases.push_back({"check running", inEnglish(checking), BadgeKind::checking, Status::checking});

    // Busy with something else than a check: the badge stays, the check button waits.
    auto busyUncheckedInEnglish = inEnglish(uncheckedMonitor());
    // Set after inEnglish, the reverse of the case above: the badge was resolved while idle and
    // stays unchecked, yet the summary is built from a busy input.
    busyUncheckedInEnglish.isDDCBusy = true;
    cases.push_back(
        {"unchecked while another transfer runs", busyUncheckedInEnglish, BadgeKind::unchecked, Status::needsCheck});

    auto unstable = answeringMonitor();
    // Two supported codes and one unstable one: a single unstable record is enough to turn the
    // badge from confirmed to unstable and the row to limited.
    unstable.capabilityEntry = savedEvidence(unstable.display, {0x10, 0x12}, {0x60});
    cases.push_back({"unstable with answered controls", inEnglish(unstable), BadgeKind::unstable, Status::limited});

    auto unstableNothingAnswered = uncheckedMonitor();
    // Nothing supported and one unstable code still resolves to unstable rather than unsupported,
    // but the summary has no answered control to name.
    unstableNothingAnswered.capabilityEntry = savedEvidence(unstableNothingAnswered.display, {}, {0x10});
    cases.push_back(
        {"unstable, nothing answered", inEnglish(unstableNothingAnswered), BadgeKind::unstable, Status::limited});

    auto partial = answeringMonitor();
    // Only the snapshot changes; the three supported codes in the saved evidence stay. The badge
    // is resolved from that evidence, so it remains confirmed although this check heard from
    // brightness alone.
    partial.ddcSnapshot = probe(2, {DDCVCPCode::brightness}, {DDCVCPCode::audioVolume});
    cases.push_back({"confirmed, volume silent", inEnglish(partial), BadgeKind::confirmed, Status::available});

    auto partialUnknownCodes = uncheckedMonitor();
    // A supported record counts towards the confirmed badge even when its code byte is one the
    // program has no name for. With no answered code in the snapshot either, the text has to
    // manage without any control names.
    partialUnknownCodes.capabilityEntry = savedEvidence(partialUnknownCodes.display, {0x05});
    partialUnknownCodes.ddcSnapshot = probe(4, {}, {DDCVCPCode::audioVolume});
    cases.push_back({"confirmed, only unknown codes saved", inEnglish(partialUnknownCodes), BadgeKind::confirmed,
                     Status::available});

    // The evidence is the same as in the answering case; only the clock moves, by 24 * 8 = 192
    // hours. That is past the default stale interval, so confirmed becomes recheckNeeded.
    cases.push_back({"old evidence", inEnglish(answeringMonitor(), checkedAt + std::chrono::hours(24 * 8)),
                     BadgeKind::recheckNeeded, Status::needsCheck});

    // The one case that overrides the identity status: the twin makes it limited, while the badge
    // and monitor row match the plain silent monitor.
    cases.push_back({"look-alike monitors", inEnglish(besideItsTwin(silentMonitor())), BadgeKind::unsupported,
                     Status::unavailable, Status::limited});

    auto noDescriptor = silentMonitor();
    // Without a descriptor the identity row has to be worded from the display alone, which here
    // has serial number 0.
    noDescriptor.identityDescriptor.reset();
    cases.push_back(
        {"no identity diagnosis, no serial", inEnglish(noDescriptor), BadgeKind::unsupported, Status::unavailable});

    auto profileWithoutMessage = monitorWithoutProfile();
    // With no message, carriedInTexts has nothing to collect for the profile, so whatever the
    // summary says in its place has to be English.
    profileWithoutMessage.colorProfileState = unreadableProfiles(2, std::nullopt);
    cases.push_back({"unreadable profile without a message", inEnglish(profileWithoutMessage), BadgeKind::confirmed,
                     Status::available});
    return cases;
}

// Texts that other parts hand to the summary as they made them (the badge's detail, the
// monitor's last error, the colour profile reader's message) are theirs to translate; they are
// left out of the check.
std::vector<std::string> carriedInTexts(const DisplaySupportSummaryInput& input) {
    // Three sources are collected and no others. The reasons stored for single codes in the
    // snapshot's unsupported map are not among them, so Hangul coming from there is not excused.
    std::vector<std::string> texts;
    if (input.ddcBadge.detail) {
        texts.push_back(*input.ddcBadge.detail);
    }
    if (input.ddcSnapshot && input.ddcSnapshot->lastError) {
        // Looked up in English first, so the text that is excused is the result of the lookup and
        // not the stored original. The same holds for the profile message below.
        texts.push_back(localizedString(Language::english, *input.ddcSnapshot->lastError));
    }
    if (input.colorProfileState && input.colorProfileState->message) {
        texts.push_back(localizedString(Language::english, *input.colorProfileState->message));
    }
    return texts;
}

// Each case goes through three stages: confirm that the input has the intended badge, confirm that
// two rows have the intended status, then search every collected text.
TEST(SupportEnglishText, EverySummaryAndHealthCheckTextIsEnglish) {
    for (const auto& testCase : englishCases()) {
        SCOPED_TRACE(testCase.name);
        // A wrong badge means the case no longer covers its path, so this ends the whole test at
        // once; the trace above names the case. The row checks below report and carry on.
        ASSERT_EQ(testCase.input.ddcBadge.kind, testCase.badge);
        const auto summary = Builder::summary(testCase.input);
        EXPECT_EQ(summary.capabilities.at(2).status, testCase.monitorRow);
        EXPECT_EQ(summary.capabilities.at(4).status, testCase.identityRow);
        const auto carriedIn = carriedInTexts(testCase.input);
        for (const auto& shown : shownTexts(summary)) {
            if (!EnglishRuntimeLocalization::containsHangulSyllable(shown.text)) {
                continue;
            }
            // A carried text may sit inside a longer sentence, so it is searched for as a part of
            // the shown text rather than compared with the whole.
            const bool fromElsewhere = std::any_of(carriedIn.begin(), carriedIn.end(), [&](const std::string& text) {
                // The empty check is needed because an empty string is found at position 0 of
                // every string and would excuse any Hangul at all.
                return !text.empty() && shown.text.find(text) != std::string::npos;
            });
            EXPECT_TRUE(fromElsewhere) << shown.place << ": " << shown.text;
        }
    }
}

// The messages, status labels and step titles the summaries above never reach: every status,
// for a built-in and an external display, with a monitor control row that can and cannot be
// used, and a monitor control row in every status.
TEST(SupportEnglishText, EveryOverallMessageStatusLabelAndStepTitleIsEnglish) {
    // Only the displays are borrowed. The builder functions below take a display and rows
    // directly, so no badge, evidence or summary input is involved.
    const auto external = answeringMonitor().display;
    const auto builtIn = builtInPanel().display;
    // Only the status is set on these rows, since it is what marks the monitor control as usable
    // or not.
    SupportCapabilityRow usableRow;
    usableRow.status = Status::available;
    SupportCapabilityRow unusableRow;
    unusableRow.status = Status::unavailable;
    const auto isEnglish = [](const std::string& text) {
        return !EnglishRuntimeLocalization::containsHangulSyllable(text);
    };
    // With seven statuses, two displays and two rows this reads 7 * 2 * 2 = 28 messages, 7 * 2 =
    // 14 step titles and 7 labels.
    for (const auto status : supportStatusAllCases) {
        SCOPED_TRACE(rawValue(status));
        const auto label = SupportStatusPresentation::of(status, Language::english).label;
        EXPECT_TRUE(isEnglish(label)) << label;
        SupportCapabilityRow monitorRow;
        monitorRow.status = status;
        for (const auto* display : {&external, &builtIn}) {
            for (const auto* row : {&usableRow, &unusableRow}) {
                // overallMessage takes no language, so its result is put through the English
                // lookup here. The step title below needs the same.
                const auto message =
                    localizedString(Language::english, Builder::overallMessage(status, *display, *row));
                EXPECT_TRUE(isEnglish(message)) << message;
            }
            // The other two rows are held at available, so the title at index 1 varies only with
            // the display and the monitor row's status.
            const auto steps = Builder::wizardSteps(*display, monitorRow, usableRow, usableRow);
            const auto title = localizedString(Language::english, steps.at(1).title);
            EXPECT_TRUE(isEnglish(title)) << title;
        }
    }
}

// Returns the first matching line. When there is none it returns a readable note instead of
// failing, so the comparison that uses it shows which line was missing.
std::string supportLine(const DisplaySupportSummary& summary, std::string_view prefix) {
    for (const auto& line : summary.technicalDetails) {
        if (line.starts_with(prefix)) {
            return line;
        }
    }
    return "(no line starting with " + std::string(prefix) + ")";
}

// The pointer leads into the row's own list and is valid only while that row lives and its actions
// are unchanged. It is null when the row has no action of that kind.
const SupportAction* actionOfKind(const SupportCapabilityRow& row, SupportActionKind kind) {
    for (const auto& action : row.actions) {
        if (action.kind == kind) {
            return &action;
        }
    }
    return nullptr;
}

// Where the wording of the English text is fixed, it is that wording exactly.
TEST(SupportEnglishText, FixedWordingsReadExactly) {
    const auto answering = Builder::summary(inEnglish(answeringMonitor()));
    const auto silent = Builder::summary(inEnglish(silentMonitor()));
    const auto unchecked = Builder::summary(inEnglish(uncheckedMonitor()));
    auto busy = uncheckedMonitor();
    // Set before inEnglish so that the badge resolves to checking; the test reads both the badge
    // word and the button title of that state.
    busy.isDDCBusy = true;
    const auto checking = Builder::summary(inEnglish(busy));
    const auto old = Builder::summary(inEnglish(answeringMonitor(), checkedAt + std::chrono::hours(24 * 8)));
    const auto panel = Builder::summary(inEnglish(builtInPanel()));

    // Index 2 is the monitor control row, as in the first test. A missing action yields a marker
    // text that no expected wording matches.
    const auto actionTitle = [](const DisplaySupportSummary& summary, SupportActionKind kind) {
        const auto* action = actionOfKind(summary.capabilities.at(2), kind);
        return action ? action->title : std::string("(no such action)");
    };
    // The model and its content are temporaries that end with the statement. The lambda returns
    // the label by value, so the copy outlives them.
    const auto statusLabel = [](const DisplaySupportSummary& summary) {
        return HealthCheckWizardModel(summary, nullptr).content(Language::english).header.status.label;
    };

    struct Case {
        const char* name;
        std::string actual;
        std::string expected;
    };
    // The confirmed and recheck cases differ only in the clock, yet read "Available" and "Check
    // again". The panel's header says "Available" although its monitor row is unavailable, so the
    // overall status does not simply follow that row.
    const std::vector<Case> cases{
        {"confirmed badge word", supportLine(answering, "Monitor capability check: "),
         "Monitor capability check: Available"},
        {"checking badge word", supportLine(checking, "Monitor capability check: "),
         "Monitor capability check: Checking"},
        {"unsupported badge word", supportLine(silent, "Monitor capability check: "),
         "Monitor capability check: Not found on this connection"},
        {"unchecked badge word", supportLine(unchecked, "Monitor capability check: "),
         "Monitor capability check: Not checked yet"},
        {"recheck badge word", supportLine(old, "Monitor capability check: "), "Monitor capability check: Check again"},
        {"status label of a usable display", statusLabel(panel), "Available"},
        {"probe action of a silent monitor", actionTitle(silent, SupportActionKind::probeDDC), "Check again"},
        {"probe action while checking", actionTitle(checking, SupportActionKind::probeDDC), "Checking…"},
        {"built-in subtitle", panel.subtitle, "Built-in display"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(testCase.actual, testCase.expected) << testCase.name;
    }
}

} // namespace
} // namespace ulvo
