/*
 * Checks which evidence about a monitor's controls counts and what is concluded from it. A
 * snapshot from this run is preferred; a saved check is turned into a snapshot only under a
 * confirmed or unstable badge. The resulting snapshot then answers two questions: whether
 * brightness responds, and whether the no-answer guidance is shown. The last test covers the cache
 * key, which must survive a change of geometry but not a change of monitor.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DDC/MonitorControlEvidence.h"

namespace ulvo {
namespace {

// A saved check of a monitor that answered brightness (50 of 100) and refused the input source.
DDCCapabilityEntry monitorEvidenceSavedCheck() {
    DDCCapabilityEntry entry;
    entry.busCount = 1;
    DDCCapabilityControlRecord brightness;
    brightness.codeRawValue = 0x10;
    brightness.state = DDCCapabilityControlState::supported;
    brightness.currentValue = 50;
    brightness.maximumValue = 100;
    // Controls are keyed by the code byte written in decimal: 0x10 is "16" here and 0x60 is "96"
    // below.
    entry.controls["16"] = brightness;
    DDCCapabilityControlRecord input;
    input.codeRawValue = 0x60;
    // Unstable is a state of its own, yet the resulting snapshot must list the code among the
    // unsupported ones.
    input.state = DDCCapabilityControlState::unstable;
    input.failureReason = "no answer";
    entry.controls["96"] = input;
    return entry;
}

TEST(MonitorControlEvidence, TheSessionProbeWinsAndASavedCheckCountsOnlyWhileTheBadgeVouchesForIt) {
    using Kind = DDCCapabilityBadgeKind;
    DDCSnapshot session;
    session.displayID = 4;
    // This run refuses brightness while the saved check answers it, so the outcome reveals which
    // source was used.
    session.unsupported[DDCVCPCode::brightness] = "refused";

    struct Case {
        const char* when;
        bool hasSession;
        bool hasSavedCheck;
        Kind badge;
        // Kept apart from answersBrightness because evidence can exist and still refuse
        // brightness, as in the last row.
        bool expectsEvidence;
        bool answersBrightness;
    };
    // An old check and a running one give no evidence although a saved entry is passed in. The
    // last row passes both sources: the refusal from this run wins over the saved 50 of 100, even
    // under a confirmed badge.
    const std::vector<Case> cases{
        {"fresh start, never checked", false, false, Kind::unchecked, false, false},
        {"restart after a confirmed check", false, true, Kind::confirmed, true, true},
        {"restart, the saved check is unstable", false, true, Kind::unstable, true, true},
        {"the saved check is old", false, true, Kind::recheckNeeded, false, false},
        {"a check is running", false, true, Kind::checking, false, false},
        {"this run's probe, brightness refused", true, true, Kind::confirmed, true, false},
    };
    for (const auto& c : cases) {
        const auto evidence = MonitorControlEvidence::effectiveSnapshot(
            4, c.hasSession ? std::optional(session) : std::nullopt,
            c.hasSavedCheck ? std::optional(monitorEvidenceSavedCheck()) : std::nullopt, c.badge);
        EXPECT_EQ(evidence.has_value(), c.expectsEvidence) << c.when;
        // The first argument stays empty, so the answer rests on the evidence alone.
        EXPECT_EQ(MonitorControlEvidence::answersBrightness(std::nullopt, evidence), c.answersBrightness) << c.when;
    }

    const auto saved =
        MonitorControlEvidence::effectiveSnapshot(4, std::nullopt, monitorEvidenceSavedCheck(), Kind::confirmed);
    ASSERT_TRUE(saved);
    // The saved entry sets no display ID, so the 4 must come from the argument.
    EXPECT_EQ(saved->displayID, 4u);
    EXPECT_EQ(saved->values.at(DDCVCPCode::brightness), (DDCControlValue{DDCVCPCode::brightness, 50, 100}));
    EXPECT_EQ(saved->unsupported.at(DDCVCPCode::inputSource), "no answer") << "an unstable code is not offered";
    EXPECT_FALSE(saved->values.contains(DDCVCPCode::inputSource));
}

TEST(MonitorControlEvidence, TheNoAnswerGuidanceWaitsForACheck) {
    DDCSnapshot refused;
    refused.unsupported[DDCVCPCode::brightness] = "refused";
    DDCSnapshot answered;
    answered.values[DDCVCPCode::brightness] = {DDCVCPCode::brightness, 30, 100};
    struct Case {
        const char* when;
        bool isBuiltin;
        std::optional<double> hardwareBrightness;
        std::optional<DDCSnapshot> evidence;
        bool shows;
    };
    // An external monitor is judged by its evidence, and missing evidence means it has not been
    // asked, so nothing is claimed. A built-in panel is judged by its hardware brightness: it
    // shows the guidance when that is missing, even without evidence.
    const std::vector<Case> cases{
        {"a monitor not checked yet says nothing", false, std::nullopt, std::nullopt, false},
        {"a checked monitor that refused brightness", false, std::nullopt, refused, true},
        {"a monitor that answered", false, std::nullopt, answered, false},
        {"a built-in panel without a readable brightness", true, std::nullopt, std::nullopt, true},
        {"a built-in panel with its brightness", true, 0.5, std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MonitorControlEvidence::showsNoAnswerGuidance(c.isBuiltin, c.hardwareBrightness, c.evidence), c.shows)
            << c.when;
    }
}

TEST(MonitorControlEvidence, AnotherResolutionIsTheSameMonitorConnectionButAnotherMonitorIsNot) {
    DisplaySnapshot display;
    display.name = "Studio Panel";
    display.vendorNumber = 1234;
    display.modelNumber = 5678;
    display.bounds = {0, 0, 2560, 1440};
    // The identity text is the same on both sides of the loop below, so each row is decided by the
    // fingerprint alone.
    const DDCCapabilityCacheKey before{"identity", DDCCapabilityCacheKey::connectionFingerprintFor(display)};

    struct Case {
        const char* change;
        void (*apply)(DisplaySnapshot&);
        bool same;
    };
    // Size and position change while a monitor stays plugged in, so the fingerprint must leave the
    // bounds out. The name, the serial number and the built-in flag must each alter it.
    const std::vector<Case> cases{
        {"nothing", [](DisplaySnapshot&) {}, true},
        {"another resolution",
         [](DisplaySnapshot& d) {
             d.bounds.width = 1920;
             d.bounds.height = 1080;
         },
         true},
        {"another position", [](DisplaySnapshot& d) { d.bounds.x = -1920; }, true},
        {"another name", [](DisplaySnapshot& d) { d.name = "Studio Panel 2"; }, false},
        {"a serial number appeared", [](DisplaySnapshot& d) { d.serialNumber = 77; }, false},
        {"built-in instead of external", [](DisplaySnapshot& d) { d.isBuiltin = true; }, false},
    };
    for (const auto& c : cases) {
        // Every row starts from the unchanged display, so the changes do not add up.
        DisplaySnapshot changed = display;
        c.apply(changed);
        const DDCCapabilityCacheKey after{"identity", DDCCapabilityCacheKey::connectionFingerprintFor(changed)};
        EXPECT_EQ(before.isSameMonitorConnection(after), c.same) << c.change;
    }
    // The reverse check: an equal fingerprint is not enough when the identity differs.
    EXPECT_FALSE(before.isSameMonitorConnection({"another identity", before.connectionFingerprint}));
}

} // namespace
} // namespace ulvo
