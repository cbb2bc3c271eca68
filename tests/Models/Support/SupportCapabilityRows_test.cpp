/*
 * Checks the rows that tell a user which adjustments work on a display: direct monitor control,
 * color profile, identity and system backlight. Each test feeds a table of inputs to one static
 * builder function and compares the complete row, including status, technical detail and actions.
 * The helpers at the top write the expected rows and actions by hand, so the builder's output is
 * never compared with itself. Cases share no state and can be added or reordered freely.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Models/Support/DisplaySupportSummaryBuilder.h"
#include "Models/Support/SupportFixtures.h"

namespace ulvo {
namespace {

using Builder = DisplaySupportSummaryBuilder;
using ActionKind = SupportActionKind;
using Status = SupportStatus;
using BadgeKind = DDCCapabilityBadgeKind;
using namespace test::support;

// Shared by the expected probe actions made with the helper below. The built-in display's disabled
// button is the exception: it has no detail.
constexpr const char* probeDetail = "모니터가 답하는지만 확인하고, 답한 항목만 보여줍니다.";

// Expected value for a probe button. Callers pair enabled with no reason and disabled with a
// reason, which is the rule the builder is held to.
SupportAction probeDDC(std::string title, bool enabled, std::optional<std::string> reason) {
    return {ActionKind::probeDDC, std::move(title), probeDetail, enabled, std::move(reason)};
}

// Opening the hardware section is expected to be enabled and without detail or reason; only the
// title varies with how much the monitor answered.
SupportAction openHardware(std::string title) {
    return {ActionKind::openHardwareSection, std::move(title), std::nullopt, true, std::nullopt};
}

// Never pressable: it is a hint in button form. In the unsupported rows it comes before the
// recheck button, and the order counts in the comparison.
const SupportAction cableChecklist{ActionKind::readOnlyChecklist, "케이블·허브·모니터 메뉴 확인",
                                   "모니터 메뉴의 외부 제어가 꺼져 있거나 허브가 신호를 막을 수 있습니다.", false,
                                   "아래 순서를 확인한 뒤 필요하면 다시 시도하세요."};

// Built with the same number, 5, as the probe results in the tables below, and without a system
// brightness value, which the backlight test relies on.
DisplaySnapshot external() {
    return test::externalDisplay(5, "Studio Panel", 901, {0, 0, 2560, 1440});
}

// One call of the monitor control row: the five inputs and the complete row expected from them.
// The snapshot holds the latest check, the entry the evidence saved earlier, and either may be
// absent.
struct DDCRowCase {
    const char* name;
    DisplaySnapshot display;
    DDCCapabilityBadge badge;
    std::optional<DDCSnapshot> snapshot;
    std::optional<DDCCapabilityEntry> entry;
    bool isDDCBusy;
    SupportCapabilityRow expected;
};

// Id and title stay the same for every badge, so a case states only what varies.
SupportCapabilityRow monitorRow(std::string detail, Status status, std::optional<std::string> technicalDetail,
                                std::vector<SupportAction> actions) {
    return {"monitor-direct-control",   "모니터 자체 설정", std::move(detail), status,
            std::move(technicalDetail), std::move(actions)};
}

// A built-in display is decided first, whatever its badge says. For external ones the badge picks
// the status and the kind of text, and the evidence refines it for confirmed and unstable.
// Confirmed gives the full text when brightness and contrast both answered and nothing failed. If
// contrast failed, or the saved evidence lists 0x12 as unstable, the row stays available but names
// only what answered.
std::vector<DDCRowCase> ddcRowCases() {
    const auto display = external();
    const auto builtIn = test::builtInDisplay(1);
    // The badge's own detail comes back as the row's technical detail. Badges made without one, as
    // in the busy unchecked case, must leave it empty.
    const std::string detail = "배지 설명";
    const std::string unchecked = "아직 확인하지 않았습니다. 확인 전에는 모니터 자체 값이 바뀌는 버튼을 숨깁니다.";
    const std::string unsupported =
        "이 연결에서는 모니터 밝기·대비 같은 모니터 자체 값을 직접 바꿀 수 없습니다. 화면 색감과 프리셋은 계속 사용할 "
        "수 있습니다.";
    const std::string recheck =
        "예전 확인 결과가 지금 연결과 다를 수 있습니다. 다시 확인하기 전에는 모니터 자체 설정을 숨깁니다.";
    // These beginnings are completed with the answered controls or, when there are none, with a
    // general sentence. Brightness and volume answering while contrast fails gives "사용 가능: 모니터 밝기,
    // 모니터 볼륨" after the first one.
    const std::string partialHead = "모니터 밝기처럼 답한 항목만 보여줍니다. 빠진 항목은 경고가 아닙니다. ";
    const std::string limitedHead = "일부 항목만 안정적으로 답했습니다. ";
    // Given when a probe button is disabled because other work is running. The checking badge has
    // a reason of its own, since there the check itself is what is running.
    const std::string busyReason = "잠시 후 다시 시도하세요.";
    return {
        {"built-in display ignores a confirmed badge", builtIn, badge(BadgeKind::confirmed, detail),
         probe(1, {DDCVCPCode::brightness}), std::nullopt, false,
         monitorRow("내장 화면은 이 방식 대신 시스템 백라이트 조정을 사용합니다.", Status::unavailable,
                    "내장 화면은 모니터 자체 설정 확인을 건너뜁니다",
                    {{ActionKind::probeDDC, "외장 모니터에서만 확인", std::nullopt, false,
                      "내장 화면은 모니터 자체 설정 확인 대상이 아닙니다."}})},
        {"unchecked", display, badge(BadgeKind::unchecked, detail), std::nullopt, std::nullopt, false,
         monitorRow(unchecked, Status::needsCheck, detail, {probeDDC("모니터 자체 설정 확인", true, std::nullopt)})},
        {"unchecked while busy", display, badge(BadgeKind::unchecked), std::nullopt, std::nullopt, true,
         monitorRow(unchecked, Status::needsCheck, std::nullopt,
                    {probeDDC("모니터 자체 설정 확인", false, busyReason)})},
        {"checking", display, badge(BadgeKind::checking, detail), std::nullopt, std::nullopt, true,
         monitorRow("모니터가 답하는지 확인 중입니다. 케이블이나 허브에 따라 몇 초 걸릴 수 있습니다.", Status::checking,
                    detail, {probeDDC("확인 중…", false, "이미 확인 중입니다.")})},
        {"confirmed everywhere", display, badge(BadgeKind::confirmed, detail),
         probe(5, {DDCVCPCode::brightness, DDCVCPCode::contrast}), savedEvidence(display, {0x10, 0x12}), false,
         monitorRow("이 모니터가 응답한 항목만 보여줍니다. 모니터 밝기·대비는 버튼을 눌렀을 때만 바뀝니다.",
                    Status::available, detail, {openHardware("모니터 자체 설정 열기")})},
        {"confirmed, one code did not answer the latest check", display, badge(BadgeKind::confirmed, detail),
         probe(5, {DDCVCPCode::audioVolume, DDCVCPCode::brightness}, {DDCVCPCode::contrast}),
         savedEvidence(display, {0x10, 0x62}), false,
         monitorRow(partialHead + "사용 가능: 모니터 밝기, 모니터 볼륨", Status::available, detail,
                    {openHardware("확인된 항목 보기")})},
        {"confirmed, saved evidence unstable, unknown code dropped", display, badge(BadgeKind::confirmed, detail),
         std::nullopt, savedEvidence(display, {0x05, 0x10}, {0x12}), false,
         monitorRow(partialHead + "사용 가능: 모니터 밝기", Status::available, detail,
                    {openHardware("확인된 항목 보기")})},
        {"confirmed partial with nothing answered", display, badge(BadgeKind::confirmed),
         probe(5, {}, {DDCVCPCode::brightness}), std::nullopt, false,
         monitorRow(partialHead + "답한 항목만 표시합니다.", Status::available, std::nullopt,
                    {openHardware("확인된 항목 보기")})},
        {"unstable lists what answered", display, badge(BadgeKind::unstable, detail),
         probe(5, {DDCVCPCode::inputSource, DDCVCPCode::brightness}), savedEvidence(display, {0x10}, {0x12}), false,
         monitorRow(limitedHead + "사용 가능: 모니터 밝기, 입력 소스", Status::limited, detail,
                    {openHardware("가능한 항목 보기")})},
        {"unstable with nothing answered", display, badge(BadgeKind::unstable, detail), std::nullopt,
         savedEvidence(display, {}, {0x10}), false,
         monitorRow(limitedHead + "답한 항목만 제한적으로 사용할 수 있습니다.", Status::limited, detail,
                    {openHardware("가능한 항목 보기")})},
        {"unsupported", display, badge(BadgeKind::unsupported, detail), probe(5, {}, {DDCVCPCode::brightness}),
         std::nullopt, false,
         monitorRow(unsupported, Status::unavailable, detail,
                    {cableChecklist, probeDDC("다시 확인", true, std::nullopt)})},
        {"unsupported while busy", display, badge(BadgeKind::unsupported, detail), std::nullopt, std::nullopt, true,
         monitorRow(unsupported, Status::unavailable, detail,
                    {cableChecklist, probeDDC("다시 확인", false, busyReason)})},
        {"recheck needed", display, badge(BadgeKind::recheckNeeded, detail), std::nullopt,
         savedEvidence(display, {0x10}), false,
         monitorRow(recheck, Status::needsCheck, detail, {probeDDC("다시 확인", true, std::nullopt)})},
        {"recheck needed while busy", display, badge(BadgeKind::recheckNeeded, detail), std::nullopt, std::nullopt,
         true, monitorRow(recheck, Status::needsCheck, detail, {probeDDC("다시 확인", false, busyReason)})},
    };
}

TEST(SupportCapabilityRows, MonitorControlRowFollowsTheBadgeAndTheEvidence) {
    for (const auto& testCase : ddcRowCases()) {
        // Every case fails on the same source line, so the trace is what names the one that broke.
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(Builder::ddcCapabilityRow(testCase.display, testCase.badge, testCase.snapshot, testCase.entry,
                                            testCase.isDDCBusy),
                  testCase.expected);
    }
}

// Without an explicit reason a disabled probe gets the general "try again shortly" text; a given
// reason replaces it, and an enabled probe has none.
TEST(SupportCapabilityRows, ProbeActionReasons) {
    EXPECT_EQ(Builder::probeAction(true, "확인"), probeDDC("확인", true, std::nullopt));
    EXPECT_EQ(Builder::probeAction(false, "확인"), probeDDC("확인", false, "잠시 후 다시 시도하세요."));
    EXPECT_EQ(Builder::probeAction(false, "확인", "직접 준 이유"), probeDDC("확인", false, "직접 준 이유"));
}

// The two sources are not merged. In the first case the saved evidence knows 0x12, yet contrast is
// not listed, because the latest check has answers of its own. A check in which nothing answered
// counts as no source, and the saved evidence is used instead.
TEST(SupportCapabilityRows, AnsweredControlsComeFromTheLatestCheckElseTheSavedEvidenceInCodeOrder) {
    const auto display = external();
    struct Case {
        const char* name;
        std::optional<DDCSnapshot> snapshot;
        std::optional<DDCCapabilityEntry> entry;
        std::vector<std::string> expected;
    };
    // Sorting has to be numeric: the saved codes 0x8D, 0x62 and 0x10 are 141, 98 and 16, so
    // brightness comes first and mute last. In the third case 0x10 is known but unstable and
    // therefore left out along with the unknown codes.
    const std::vector<Case> cases{
        {"latest check, listed by code",
         probe(5, {DDCVCPCode::audioVolume, DDCVCPCode::brightness, DDCVCPCode::inputSource}),
         savedEvidence(display, {0x12}),
         {"모니터 밝기", "입력 소스", "모니터 볼륨"}},
        // Saved records are keyed by decimal text, so "141" (audio mute) comes before "16" there.
        {"check without answers falls back to the evidence",
         probe(5, {}, {DDCVCPCode::brightness}),
         savedEvidence(display, {0x8D, 0x62, 0x10}),
         {"모니터 밝기", "모니터 볼륨", "오디오 음소거"}},
        {"unknown saved codes are dropped",
         std::nullopt,
         savedEvidence(display, {0x05, 0xFF, 0x12}, {0x10}),
         {"모니터 대비"}},
        {"nothing known", std::nullopt, std::nullopt, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(Builder::supportedControlLabels(testCase.snapshot, testCase.entry), testCase.expected);
    }
}

TEST(SupportCapabilityRows, ColorProfileRow) {
    // Expected at the end of every color profile row, whatever the state. It is disabled because
    // this screen only explains where the report is made.
    const SupportAction report{ActionKind::openSettingsDiagnostics, "설정 > 지원에서 리포트 미리보기",
                               "공유하기 전에 내용을 확인하는 리포트는 설정 창에서 만들 수 있습니다.", false,
                               "이 화면은 안내만 표시합니다. 파일 생성은 설정 창에서 명시적으로 실행하세요."};
    // Holds the report by reference, which works because both live until the end of this test.
    const auto row = [&report](std::string detail, Status status, std::optional<std::string> technicalDetail) {
        return SupportCapabilityRow{"color-profile", "색상 기준", std::move(detail), status, std::move(technicalDetail),
                                    {report}};
    };
    // An empty read normally means that no profile is set and gives an informational row.
    // Overriding both fields produces the other empty case: available, but with nothing to name,
    // so the row falls back to "현재 프로파일" and a count of 0.
    auto availableWithoutProfiles = readProfiles(7, {});
    availableWithoutProfiles.availability = DisplayColorProfileState::Availability::available;
    availableWithoutProfiles.noProfileSet = false;
    struct Case {
        const char* name;
        std::optional<DisplayColorProfileState> state;
        SupportCapabilityRow expected;
    };
    // Only a missing error message is replaced by the default sentence; an empty one is kept as it
    // is. For a successful read the name comes from the profile marked as current, not the first,
    // and loses its surrounding spaces: "  Studio Panel  " is shown as "Studio Panel", while the
    // count of 3 includes the others.
    const std::vector<Case> cases{
        {"not read", std::nullopt,
         row("아직 시스템 색상 프로파일을 읽지 못했습니다. 기본 색감 조정에는 없어도 됩니다.", Status::informational,
             std::nullopt)},
        {"unreadable with a message", unreadableProfiles(7, "ColorSync 오류"),
         row("ColorSync 오류", Status::unavailable, "색상 프로파일 사용할 수 없음")},
        {"unreadable with an empty message", unreadableProfiles(7, ""),
         row("", Status::unavailable, "색상 프로파일 사용할 수 없음")},
        {"unreadable without a message", unreadableProfiles(7, std::nullopt),
         row("이 디스플레이의 색상 기준 정보를 읽지 못했습니다.", Status::unavailable, "색상 프로파일 사용할 수 없음")},
        {"read, the current profile named",
         readProfiles(7, {profile("a", "Adobe RGB", false), profile("b", "  Studio Panel  ", true),
                          profile("c", "sRGB", false)}),
         row("시스템 색상 프로파일을 읽었습니다. 현재: Studio Panel. 처음에는 바꾸지 않아도 됩니다.", Status::available,
             "색상 프로파일 3개")},
        {"read, no profile set (the usual case on Linux): nothing to mend", readProfiles(7, {}),
         row(DisplayColorProfileState::noProfileSetMessage(), Status::informational, "색상 프로파일 지정 안 됨")},
        {"read without any profile", availableWithoutProfiles,
         row("시스템 색상 프로파일을 읽었습니다. 현재: 현재 프로파일. 처음에는 바꾸지 않아도 됩니다.",
             Status::available, "색상 프로파일 0개")},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(Builder::colorProfileCapabilityRow(testCase.state), testCase.expected);
    }
}

// A descriptor that says serialMissing or ambiguous decides the row. In the remaining cases the
// serial number of the snapshot decides, so even a reliable descriptor gets the "no serial" text
// when the number is 0.
TEST(SupportCapabilityRows, IdentityRowTrustsTheSnapshotSerialNotTheDescriptor) {
    const auto withSerial = external();
    auto withoutSerial = external();
    // Zero stands for a monitor that reports no serial number.
    withoutSerial.serialNumber = 0;
    // The reason must open the detail text of the serialMissing and ambiguous rows and must not
    // appear in the reliable one.
    const auto descriptor = [](DisplayIdentityConfidence confidence) {
        DisplayIdentityDescriptor result;
        result.confidence = confidence;
        result.reason = "이유.";
        return result;
    };
    const std::string reliableText = "이 컴퓨터가 이 모니터를 비교적 안정적으로 구분할 수 있습니다.";
    const std::string noSerialText =
        "이 모니터는 고유번호를 알려 주지 않습니다. 같은 모델 여러 대를 쓰면 저장값이 헷갈릴 수 있습니다.";
    struct Case {
        const char* name;
        DisplaySnapshot display;
        std::optional<DisplayIdentityDescriptor> descriptor;
        Status status;
        std::string detail;
        std::string technicalDetail;
    };
    const std::vector<Case> cases{
        {"serial missing", withoutSerial, descriptor(DisplayIdentityConfidence::serialMissing), Status::informational,
         "이유. 이 화면을 직접 눈으로 확인한 뒤 별칭을 붙이면 알아보기 쉬워지지만, 별칭은 이름표일 뿐이라 자동 적용을 "
         "허용하는 근거로 쓰지 않습니다.",
         "안정적인 고유번호 없음"},
        {"ambiguous", withoutSerial, descriptor(DisplayIdentityConfidence::ambiguous), Status::limited,
         "이유. 이름표는 화면을 알아보기 쉽게 할 뿐, 헷갈리는 화면을 안전하다고 바꿔 주지는 않습니다. 그래서 자동 "
         "적용과 설정 가져오기 대상 지정은 계속 막아 둡니다.",
         "화면 구분 불확실"},
        {"reliable with a serial", withSerial, descriptor(DisplayIdentityConfidence::reliable), Status::informational,
         reliableText, "안정적인 고유번호 있음"},
        {"reliable descriptor but serial 0", withoutSerial, descriptor(DisplayIdentityConfidence::reliable),
         Status::informational, noSerialText, "안정적인 고유번호 없음"},
        {"no descriptor, serial", withSerial, std::nullopt, Status::informational, reliableText,
         "안정적인 고유번호 있음"},
        {"no descriptor, serial 0", withoutSerial, std::nullopt, Status::informational, noSerialText,
         "안정적인 고유번호 없음"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The trailing empty list is part of the expectation: the identity row offers no buttons.
        EXPECT_EQ(
            Builder::identityCapabilityRow(testCase.display, testCase.descriptor),
            (SupportCapabilityRow{
                "display-identity", "화면 구분", testCase.detail, testCase.status, testCase.technicalDetail, {}}));
    }
}

TEST(SupportCapabilityRows, PlatformBrightnessRow) {
    auto builtInWithValue = test::builtInDisplay();
    // A brightness of 0 is still a reading. The row must depend on whether a value is present, not
    // on whether it is nonzero.
    builtInWithValue.hardwareBrightness = 0.0;
    auto externalWithValue = external();
    externalWithValue.hardwareBrightness = 0.5;
    struct Case {
        const char* name;
        DisplaySnapshot display;
        Status status;
        std::string detail;
        std::string technicalDetail;
    };
    const std::string readable = "키보드 밝기 키처럼 시스템 백라이트 제어로 이 화면 밝기를 직접 다룰 수 있습니다.";
    // With a value, built-in and external displays get the same row. Without one the technical
    // detail is still shared, but the status differs: unavailable for a built-in panel, merely
    // informational for an external monitor, whose brightness may be reachable through direct
    // control.
    const std::vector<Case> cases{
        {"built-in with a value (even 0)", builtInWithValue, Status::available, readable,
         "시스템 백라이트 조정 사용 가능"},
        {"external with a value", externalWithValue, Status::available, readable, "시스템 백라이트 조정 사용 가능"},
        {"built-in without a value", test::builtInDisplay(), Status::unavailable,
         "지금은 시스템 백라이트에서 밝기 값을 받지 못했습니다.", "시스템 백라이트 조정 사용 불가"},
        {"external without a value", external(), Status::informational,
         "외장 모니터 밝기는 모니터 자체 설정 확인이 필요할 수 있습니다.", "시스템 백라이트 조정 사용 불가"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(Builder::hardwareBrightnessCapabilityRow(testCase.display),
                  (SupportCapabilityRow{"native-brightness",
                                        "시스템 백라이트",
                                        testCase.detail,
                                        testCase.status,
                                        testCase.technicalDetail,
                                        {}}));
    }
}

} // namespace
} // namespace ulvo
