/*
 * Exercises the controller against a fake transport whose replies and timing the tests set.
 * Statuses scripted per connection and code become snapshots, values or errors, and the
 * transport's recorded calls show what reached the bus. Where timing matters, a test closes the
 * fake's gate, waits until a transaction is held, then cancels, changes an answer or shuts down,
 * and opens the gate again; acting before the transaction is held would test a different moment.
 * Later parts cover connection tokens, the lanes on which operations of one connection take turns,
 * and shutdown, including releasing the controller inside a result handler.
 */
#include "Services/DDC/Controller/DDCController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <thread>

#include "Models/DDC/DDCResultCodeMessage.h"
#include "Models/HardwareAccessMessage.h"
#include "Support/Fakes/FakeDDCTransport.h"
#include "Support/Fakes/FakeExecutor.h"
#include "Support/ThreadSafetyLimit.h"

namespace ulvo {
namespace {

using test::FakeDDCTransport;

using test::safety;
const std::string noAnswerText = "모니터 설정 연결은 있지만 응답한 항목이 없습니다.";
// Expected from two places: a probe of a connection named in an older epoch, and a read to which
// the transport answers -10.
const std::string connectionChangedText = "모니터 연결이 바뀌어 이전 요청을 안전하게 중단했습니다.";

// T must be default-constructible: after a missed limit the failure is recorded and an empty T
// returned, so the test carries on to its other checks instead of hanging.
template <typename T>
T awaited(const PendingResult<T>& pending) {
    const auto value = pending.waitFor(safety);
    if (!value) {
        ADD_FAILURE() << "no answer within the safety limit";
        return T();
    }
    return *value;
}

// Answers a missed limit with a cancellation error. A test that expects a cancellation still fails
// then, because ADD_FAILURE has already marked it.
DDCControlResult awaitedControl(const PendingResult<DDCControlResult>& pending) {
    const auto value = pending.waitFor(safety);
    if (!value) {
        ADD_FAILURE() << "no answer within the safety limit";
        return DDCCancellationError{};
    }
    return *value;
}

class DDCControllerTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so a test that stopped early with the gate closed
    // leaves no transaction held while the controller goes away.
    void TearDown() override { transport->openGate(); }

    std::shared_ptr<FakeDDCTransport> transport = std::make_shared<FakeDDCTransport>();
    DDCController controller{transport};
};

// ----- probes -----

struct ProbeCase {
    const char* name;
    // Read statuses of the eight probe codes in probe order (0 answers 40 of 100); empty: no
    // connection is resolved for the display.
    std::vector<std::int32_t> readStatuses;
    // The status comes first, 0 meaning available, then the bus count: {-3, 2} is two buses
    // without a usable signal.
    DDCTransportAvailability availability;
    std::uint32_t expectedBusCount;
    // List these in ascending key order, because the test collects them by walking the snapshot's
    // std::map.
    std::vector<DDCVCPCode> expectedValues;
    // Holds raw statuses; the test turns them into texts with ddcResultCodeMessage before
    // comparing.
    std::map<DDCVCPCode, std::int32_t> expectedUnsupported;
    std::optional<std::string> expectedLastError;
    // Counts code reads alone. The availability query is a recorded transport call too, but is
    // left out.
    std::size_t expectedReads;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages instead of its raw bytes.
void PrintTo(const ProbeCase& value, std::ostream* out) {
    *out << value.name;
}

class DDCControllerProbeTest : public DDCControllerTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(DDCControllerProbeTest, BuildsTheSnapshotFromWhatTheMonitorAnswers) {
    const auto& probeCase = GetParam();
    constexpr DisplayID display = 3;
    if (probeCase.readStatuses.empty()) {
        transport->setUnresolvedAvailability(display, probeCase.availability);
    } else {
        transport->connect(display, 77);
        transport->setConnectionAvailability(77, probeCase.availability);
        // A case with statuses must supply one for each code in ddcVCPCodeProbeOrder, since the
        // index is not checked against the vector's size.
        for (std::size_t index = 0; index < ddcVCPCodeProbeOrder.size(); ++index) {
            // The 40 of 100 is sent along even with a failing status, so a controller that ignored
            // the status would show up as an extra entry in the snapshot's values.
            transport->setRead(77, ddcVCPCodeProbeOrder[index], {probeCase.readStatuses[index], 40, 100});
        }
    }

    const auto snapshot = awaited(controller.probe(display, CancellationToken()));

    EXPECT_EQ(snapshot.displayID, display);
    EXPECT_EQ(snapshot.busCount, probeCase.expectedBusCount);
    std::vector<DDCVCPCode> answered;
    for (const auto& [code, value] : snapshot.values) {
        answered.push_back(code);
        EXPECT_EQ(value, (DDCControlValue{code, 40, 100}));
    }
    EXPECT_EQ(answered, probeCase.expectedValues);
    std::map<DDCVCPCode, std::string> expectedUnsupported;
    for (const auto& [code, status] : probeCase.expectedUnsupported) {
        expectedUnsupported.emplace(code, ddcResultCodeMessage(status));
    }
    EXPECT_EQ(snapshot.unsupported, expectedUnsupported);
    EXPECT_EQ(snapshot.lastError, probeCase.expectedLastError);
    std::size_t reads = 0;
    for (const auto& call : transport->calls()) {
        reads += call.operation == "read" ? 1 : 0;
    }
    EXPECT_EQ(reads, probeCase.expectedReads);
}

// Statuses match codes by position. In TimeOutsAndChangedConnectionDoNotStopTheLoop the zeros
// stand at positions 1, 4 and 7, giving contrast, blue gain and input source; the other five codes
// land in unsupported, and lastError stays empty because something answered. BusButNoAnswer has no
// zero, so all eight are unsupported and lastError is set. NoDDCSignalOnTheConnectionReadsNothing
// would answer all codes, yet availability -3 ends the probe first: the bus count 2 is kept and no
// read is made.
INSTANTIATE_TEST_SUITE_P(
    Probes, DDCControllerProbeTest,
    ::testing::Values(
        ProbeCase{"BuiltInDisplayWithoutConnection",
                  {},
                  {-1, 0},
                  0,
                  {},
                  {},
                  "내장 디스플레이는 외장 모니터 기능 확인 대상이 아닙니다.",
                  0},
        ProbeCase{"BrightnessAndVolumeOnly",
                  {0, -8, -8, -8, -8, 0, -8, -8},
                  {0, 2},
                  2,
                  {DDCVCPCode::brightness, DDCVCPCode::audioVolume},
                  {{DDCVCPCode::contrast, -8},
                   {DDCVCPCode::redGain, -8},
                   {DDCVCPCode::greenGain, -8},
                   {DDCVCPCode::blueGain, -8},
                   {DDCVCPCode::audioMute, -8},
                   {DDCVCPCode::inputSource, -8}},
                  std::nullopt,
                  8},
        ProbeCase{"BusButNoAnswer",
                  {-8, -8, -8, -8, -8, -8, -8, -8},
                  {0, 1},
                  1,
                  {},
                  {{DDCVCPCode::brightness, -8},
                   {DDCVCPCode::contrast, -8},
                   {DDCVCPCode::redGain, -8},
                   {DDCVCPCode::greenGain, -8},
                   {DDCVCPCode::blueGain, -8},
                   {DDCVCPCode::audioVolume, -8},
                   {DDCVCPCode::audioMute, -8},
                   {DDCVCPCode::inputSource, -8}},
                  noAnswerText,
                  8},
        ProbeCase{"TimeOutsAndChangedConnectionDoNotStopTheLoop",
                  {-1000, 0, -10, -7, 0, -6, -9, 0},
                  {0, 1},
                  1,
                  {DDCVCPCode::contrast, DDCVCPCode::blueGain, DDCVCPCode::inputSource},
                  {{DDCVCPCode::brightness, -1000},
                   {DDCVCPCode::redGain, -10},
                   {DDCVCPCode::greenGain, -7},
                   {DDCVCPCode::audioVolume, -6},
                   {DDCVCPCode::audioMute, -9}},
                  std::nullopt,
                  8},
        ProbeCase{"NoDDCSignalOnTheConnectionReadsNothing",
                  {0, 0, 0, 0, 0, 0, 0, 0},
                  {-3, 2},
                  2,
                  {},
                  {},
                  "이 연결에서는 모니터 설정 신호가 보이지 않습니다. 케이블·허브 또는 모니터 메뉴를 확인하세요.",
                  0}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

// A monitor that cannot be reached because this user may not use its bus is told so, with the
// file and what to do, in probes and in writes; a monitor that fails for another reason, or a
// machine where access is fine, keeps the code's own text.
TEST(DDCControllerAccessTest, UnreachableMonitorsSayWhenAccessIsWhy) {
    const platform::AccessProblem denied{platform::AccessProblemKind::permissionDenied, "/dev/i2c-5",
                                         platform::AccessRemedy::applyUdevRuleOrJoinI2CGroup, std::nullopt};
    const auto deniedText = hardwareAccessMessage(denied);
    // The first two rows differ from the third in the access problem, and the fourth shows that -1
    // keeps its own text even while a problem is reported.
    const struct {
        const char* name;
        DDCTransportAvailability availability;
        std::optional<platform::AccessProblem> problem;
        std::string expected;
    } cases[] = {
        {"no service, access denied", {-2, 0}, denied, deniedText},
        {"no bus, access denied", {-3, 0}, denied, deniedText},
        {"no service, access fine", {-2, 0}, std::nullopt, ddcResultCodeMessage(-2)},
        {"built-in display, never about access", {-1, 0}, denied, ddcResultCodeMessage(-1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto transport = std::make_shared<FakeDDCTransport>();
        // The last argument is the access check, replaced by a lambda that returns this row's
        // problem. It captures the loop variable by reference, which works because the controller
        // lives and dies within the iteration. The third argument is the executor, left null here.
        DDCController controller(transport, std::make_shared<DDCConnectionLaneRegistry>(), nullptr,
                                 [&] { return c.problem; });
        transport->setUnresolvedAvailability(3, c.availability);
        EXPECT_EQ(awaited(controller.probe(3, CancellationToken())).lastError, c.expected);
        EXPECT_EQ(awaited(controller.probeBrightness(3, CancellationToken())).lastError, c.expected);
        transport->openGate();
    }

    // A bus that would not open mid-write: the write's error carries the words.
    const auto transport = std::make_shared<FakeDDCTransport>();
    DDCController controller(transport, std::make_shared<DDCConnectionLaneRegistry>(), nullptr,
                             [&] { return std::optional(denied); });
    transport->connect(4, 77);
    transport->setConnectionAvailability(77, {0, 1});
    // The connection resolves and reports itself available, so the failure arises only at the
    // write transaction.
    transport->setWriteStatus(77, DDCVCPCode::brightness, -4);
    const auto written = awaitedControl(controller.write(4, DDCVCPCode::brightness, 30, CancellationToken()));
    EXPECT_EQ(failureDescription(written), deniedText);
    // With no connection at all a write says it too.
    const auto unresolved = awaitedControl(controller.write(9, DDCVCPCode::brightness, 30, CancellationToken()));
    EXPECT_EQ(failureDescription(unresolved), deniedText);
    transport->openGate();
}

// A monitor whose bus the transport names but whose every transaction fails before reaching it
// (the device file would not open, or is not there) failed for access when the platform finds an
// access problem: the check says which file, why and what to do, and no code counts as refused by
// the monitor. A monitor that answers one code, or that stays silent on an open bus, or a machine
// where access is fine, keeps the monitor's own answers.
TEST(DDCControllerAccessTest, EveryTransactionFailingBeforeTheMonitorIsAnAccessFailure) {
    const platform::AccessProblem denied{platform::AccessProblemKind::permissionDenied, "/dev/i2c-5",
                                         platform::AccessRemedy::applyUdevRuleOrJoinI2CGroup, std::nullopt};
    const platform::AccessProblem missing{platform::AccessProblemKind::busNodeMissing, "/dev/i2c-5",
                                          platform::AccessRemedy::recreateBusNode, std::nullopt};
    // Three conditions must meet for an access failure: no code answers, the status is one that
    // arises before the monitor (-4 or -3 here), and the access check reports a problem. Each of
    // the last three rows breaks exactly one of them: no problem reported, brightness answering,
    // and -6 from an open bus.
    const struct {
        const char* name;
        std::int32_t readStatus;
        bool brightnessAnswers;
        std::optional<platform::AccessProblem> problem;
        bool isAccessFailure;
    } cases[] = {
        {"bus would not open, permission", -4, false, denied, true},
        {"bus not there, device file missing", -3, false, missing, true},
        {"bus would not open, access fine", -4, false, std::nullopt, false},
        {"brightness answered", -4, true, denied, false},
        {"monitor silent on an open bus", -6, false, denied, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto transport = std::make_shared<FakeDDCTransport>();
        DDCController controller(transport, std::make_shared<DDCConnectionLaneRegistry>(), nullptr,
                                 [&] { return c.problem; });
        transport->connect(4, 77);
        transport->setConnectionAvailability(77, {0, 1});
        for (const auto code : ddcVCPCodeProbeOrder) {
            const bool answers = c.brightnessAnswers && code == DDCVCPCode::brightness;
            // In the "brightness answered" row only brightness gets status 0 and the other seven
            // get -4; that single answer is enough to rule out an access failure.
            transport->setRead(77, code, {answers ? 0 : c.readStatus, 40, 100});
        }
        // Both probes run on the same controller, so the full probe also shows that nothing from
        // the brightness probe carries over.
        for (const bool brightnessOnly : {false, true}) {
            SCOPED_TRACE(brightnessOnly ? "brightness probe" : "full probe");
            const auto snapshot = awaited(brightnessOnly ? controller.probeBrightness(4, CancellationToken())
                                                         : controller.probe(4, CancellationToken()));
            if (c.isAccessFailure) {
                EXPECT_EQ(snapshot.hardwareAccessProblem, c.problem);
                EXPECT_EQ(snapshot.lastError, hardwareAccessMessage(*c.problem));
                EXPECT_TRUE(snapshot.unsupported.empty()) << "the monitor was never asked";
                EXPECT_TRUE(snapshot.values.empty());
            } else {
                EXPECT_FALSE(snapshot.lastErrorIsHardwareAccess());
                // value_or lets a snapshot without any lastError pass too, as fits a probe in
                // which brightness answered.
                EXPECT_NE(snapshot.lastError.value_or(""), hardwareAccessMessage(denied));
                EXPECT_EQ(snapshot.values.contains(DDCVCPCode::brightness), c.brightnessAnswers);
                // Together with the line before, brightness must be in exactly one of the two
                // maps: answered or unsupported, not both and not neither.
                EXPECT_EQ(snapshot.unsupported.contains(DDCVCPCode::brightness), !c.brightnessAnswers);
            }
        }
        transport->openGate();
    }
}

TEST_F(DDCControllerTest, ProbeOfAConnectionNamedBeforeTheEpochBeganFailsWithThatErrorsText) {
    // The controller's epoch starts at 1, as the token {40, 1} in a later test shows, so a
    // connection named at epoch 0 is already out of date.
    transport->connectAtEpoch(4, 77, 0);
    const auto snapshot = awaited(controller.probe(4, CancellationToken()));
    EXPECT_EQ(snapshot, (DDCSnapshot{4, 0, {}, {}, connectionChangedText}));
    EXPECT_TRUE(transport->calls().empty()) << "nothing reaches the bus";
}

TEST_F(DDCControllerTest, CancellingAProbeBetweenTwoCodesDropsEvenTheCodesThatAnswered) {
    transport->connect(3, 77);
    for (const auto code : ddcVCPCodeProbeOrder) {
        transport->setRead(77, code, {0, 10, 100});
    }
    // Close the gate before the probe starts; otherwise its transactions could run through before
    // the test gets to cancel.
    transport->closeGate();
    CancellationToken cancellation;
    const auto probe = controller.probe(3, cancellation);
    ASSERT_TRUE(transport->letOneThrough()); // availability
    ASSERT_TRUE(transport->letOneThrough()); // brightness
    // Once contrast is held, brightness has been answered and the cancellation falls inside the
    // third transaction.
    ASSERT_TRUE(transport->waitForHeld(1));
    ASSERT_EQ(transport->heldCalls().front().code, DDCVCPCode::contrast);

    cancellation.cancel();
    transport->openGate(); // contrast, already on its way, still completes
    const auto snapshot = awaited(probe);

    // Brightness had already answered 10 of 100 and the availability had been fetched, yet values
    // are empty and the bus count is 0: a cancelled probe reports no partial result.
    EXPECT_EQ(snapshot, (DDCSnapshot{3, 0, {}, {}, DDCCancellationError{}.description()}));
    // Three calls: availability, brightness and contrast. The remaining six codes are not sent.
    EXPECT_EQ(transport->calls().size(), 3U) << "no code after the cancellation is read";
}

TEST_F(DDCControllerTest, AProbeFromACancelledTaskTouchesNoBus) {
    transport->connect(3, 77);
    CancellationToken cancellation;
    cancellation.cancel();
    const auto snapshot = awaited(controller.probe(3, cancellation));
    EXPECT_EQ(snapshot.lastError, DDCCancellationError{}.description());
    // The cancellation precedes the call, so not even the availability is asked for.
    EXPECT_TRUE(transport->calls().empty());
}

struct BrightnessProbeCase {
    const char* name;
    DDCTransportAvailability availability;
    DDCTransportReadResult brightness;
    DDCSnapshot expected;
};

void PrintTo(const BrightnessProbeCase& value, std::ostream* out) {
    *out << value.name;
}

class DDCControllerBrightnessProbeTest : public DDCControllerTest,
                                         public ::testing::WithParamInterface<BrightnessProbeCase> {};

TEST_P(DDCControllerBrightnessProbeTest, ReadsBrightnessAlone) {
    const auto& probeCase = GetParam();
    transport->connect(5, 21);
    transport->setConnectionAvailability(21, probeCase.availability);
    transport->setRead(21, DDCVCPCode::brightness, probeCase.brightness);
    // Contrast would answer if it were asked, so a stray read would show in the snapshot as well
    // as in the recorded calls.
    transport->setRead(21, DDCVCPCode::contrast, {0, 1, 2});

    EXPECT_EQ(awaited(controller.probeBrightness(5, CancellationToken())), probeCase.expected);
    for (const auto& call : transport->calls()) {
        // The availability query carries no code, hence the first half of the condition.
        EXPECT_TRUE(!call.code || call.code == DDCVCPCode::brightness);
    }
}

// Refused keeps its bus count of 1 and explains itself twice: the code's text under unsupported
// and the general no-answer text as lastError. TransportUnavailable keeps bus count 3 but lists
// nothing as unsupported, since status -4 ended the probe before brightness was read, although {0,
// 55, 100} was ready.
INSTANTIATE_TEST_SUITE_P(
    BrightnessProbes, DDCControllerBrightnessProbeTest,
    ::testing::Values(
        BrightnessProbeCase{
            "Answered",
            {0, 1},
            {0, 55, 100},
            DDCSnapshot{5, 1, {{DDCVCPCode::brightness, {DDCVCPCode::brightness, 55, 100}}}, {}, std::nullopt}},
        BrightnessProbeCase{"Refused",
                            {0, 1},
                            {-8, 0, 0},
                            DDCSnapshot{5, 1, {}, {{DDCVCPCode::brightness, ddcResultCodeMessage(-8)}}, noAnswerText}},
        BrightnessProbeCase{
            "TransportUnavailable", {-4, 3}, {0, 55, 100}, DDCSnapshot{5, 3, {}, {}, ddcResultCodeMessage(-4)}}),
    [](const ::testing::TestParamInfo<BrightnessProbeCase>& info) { return std::string(info.param.name); });

TEST(DDCControllerBrightnessSnapshotTest, AFailedReadWithoutMessageSaysBrightnessDidNotAnswer) {
    // Calls the static builder directly with both optionals empty, so the default brightness text
    // has to fill the gap. The availability's own message does not appear in the snapshot; only
    // its bus count 2 does.
    const auto snapshot = DDCController::brightnessProbeSnapshot(6, DDCAvailability{true, 2, "모니터가 응답했습니다."},
                                                                 std::nullopt, std::nullopt);
    EXPECT_EQ(snapshot,
              (DDCSnapshot{
                  6, 2, {}, {{DDCVCPCode::brightness, "이 모니터는 밝기 항목에 응답하지 않습니다."}}, noAnswerText}));
}

// ----- reads and writes -----

struct ReadCase {
    const char* name;
    bool connected;
    // Status, current value and maximum: {0, 7, 12} reads as 7 of 12, and with a non-zero status
    // the two numbers are not used.
    DDCTransportReadResult transportResult;
    DDCControlResult expected;
};

void PrintTo(const ReadCase& value, std::ostream* out) {
    *out << value.name;
}

class DDCControllerReadTest : public DDCControllerTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(DDCControllerReadTest, TurnsTheResultCodeIntoAValueOrAnError) {
    const auto& readCase = GetParam();
    if (readCase.connected) {
        transport->connect(2, 40);
    }
    // Set up whether or not display 2 is connected, so NoConnection fails for want of a connection
    // and not for want of an answer.
    transport->setRead(40, DDCVCPCode::sharpness, readCase.transportResult);
    EXPECT_EQ(awaitedControl(controller.read(2, DDCVCPCode::sharpness, CancellationToken())), readCase.expected);
}

// Only -1000 becomes the separate time-out error; the other failing statuses become a transport
// error carrying a text. That includes -10: it yields the connection-changed wording but compares
// unequal to connectionChanged(), the error for refused tokens. A status without a text of its
// own, such as -42, gets the general one.
INSTANTIATE_TEST_SUITE_P(
    Reads, DDCControllerReadTest,
    ::testing::Values(ReadCase{"Answered", true, {0, 7, 12}, DDCControlValue{DDCVCPCode::sharpness, 7, 12}},
                      ReadCase{"HelperTimedOut", true, {-1000, 0, 0}, DDCControllerError::operationTimedOut()},
                      ReadCase{"ConnectionChangedArrivesAsTransportText",
                               true,
                               {-10, 0, 0},
                               DDCControllerError::transport(connectionChangedText)},
                      ReadCase{"Refused", true, {-8, 0, 0}, DDCControllerError::transport(ddcResultCodeMessage(-8))},
                      ReadCase{"UnknownCode",
                               true,
                               {-42, 0, 0},
                               DDCControllerError::transport("모니터 기능 확인 중 알 수 없는 문제가 발생했습니다.")},
                      ReadCase{
                          "NoConnection",
                          false,
                          {0, 7, 12},
                          DDCControllerError::transport("이 컴퓨터가 이 화면의 모니터 설정 연결을 찾지 못했습니다.")}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    std::int32_t writeStatus;
    DDCControlResult expected;
    // Two calls are a write and its read-back; one call is a write that failed, after which
    // nothing is read.
    std::size_t expectedCalls;
};

void PrintTo(const WriteCase& value, std::ostream* out) {
    *out << value.name;
}

class DDCControllerWriteTest : public DDCControllerTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(DDCControllerWriteTest, WritesThenReadsTheSameCodeBack) {
    const auto& writeCase = GetParam();
    transport->connect(2, 40);
    transport->setWriteStatus(40, DDCVCPCode::contrast, writeCase.writeStatus);
    // No read is set up for contrast, so the fake answers the read-back from the write itself: 61
    // out of 100.
    EXPECT_EQ(awaitedControl(controller.write(2, DDCVCPCode::contrast, 61, CancellationToken())), writeCase.expected);
    EXPECT_EQ(transport->calls().size(), writeCase.expectedCalls);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, DDCControllerWriteTest,
    ::testing::Values(WriteCase{"ReadBackAsTheMonitorReportsIt", 0, DDCControlValue{DDCVCPCode::contrast, 61, 100}, 2},
                      WriteCase{"WriteTimedOut", -1000, DDCControllerError::operationTimedOut(), 1},
                      WriteCase{"WriteRefused", -5, DDCControllerError::transport(ddcResultCodeMessage(-5)), 1}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST_F(DDCControllerTest, AReadBackIsNotComparedWithTheValueWrittenAndKeepsItsOwnErrors) {
    transport->connect(2, 40);
    transport->closeGate();
    const auto mismatched = controller.write(2, DDCVCPCode::contrast, 61, CancellationToken());
    ASSERT_TRUE(transport->letOneThrough()); // the write
    ASSERT_TRUE(transport->waitForHeld(1));
    // Replace the answer only after the write has passed and its read-back is held. Otherwise the
    // read-back would return the 61 just written and there would be no mismatch to see.
    transport->setRead(40, DDCVCPCode::contrast, {0, 12, 100});
    transport->openGate();
    EXPECT_EQ(awaitedControl(mismatched), DDCControlResult(DDCControlValue{DDCVCPCode::contrast, 12, 100}));

    transport->closeGate();
    const auto timedOut = controller.write(2, DDCVCPCode::contrast, 61, CancellationToken());
    ASSERT_TRUE(transport->letOneThrough());
    ASSERT_TRUE(transport->waitForHeld(1));
    transport->setRead(40, DDCVCPCode::contrast, {-1000, 0, 0});
    transport->openGate();
    // The write itself succeeded, but the caller gets the read-back's time-out, not the value 61
    // it asked for.
    EXPECT_EQ(awaitedControl(timedOut), DDCControlResult(DDCControllerError::operationTimedOut()));
}

TEST_F(DDCControllerTest, AWriteCancelledWhileOnTheWireSkipsItsReadBack) {
    transport->connect(2, 40);
    transport->closeGate();
    CancellationToken cancellation;
    const auto written = controller.write(2, DDCVCPCode::audioVolume, 30, cancellation);
    // The write must be held at the transport before the cancellation. Cancelled sooner, it might
    // not be sent at all and the call count below would be 0.
    ASSERT_TRUE(transport->waitForHeld(1));
    cancellation.cancel();
    transport->openGate();
    // A cancelled result therefore does not mean the monitor is unchanged: here the write was sent
    // and only its confirmation is missing.
    EXPECT_EQ(awaitedControl(written), DDCControlResult(DDCCancellationError{}));
    ASSERT_EQ(transport->calls().size(), 1U);
    EXPECT_EQ(transport->calls().front().operation, "write") << "the write itself was not interrupted";
}

TEST_F(DDCControllerTest, APinnedWriteGoesOnlyToTheExpectedConnection) {
    transport->connect(2, 40);
    const auto token = controller.currentConnectionToken(2);
    // The token pairs the connection's registry entry, 40, with the controller's epoch, 1.
    ASSERT_EQ(token, (DDCConnectionToken{40, 1}));
    EXPECT_TRUE(controller.isConnectionTokenCurrent(*token));

    EXPECT_EQ(awaitedControl(controller.write(2, *token, DDCVCPCode::brightness, 80, CancellationToken())),
              DDCControlResult(DDCControlValue{DDCVCPCode::brightness, 80, 100}));

    struct Refusal {
        const char* name;
        DisplayID display;
        DDCConnectionToken expected;
    };
    // Each row departs from the valid pair of display 2 and token {40, 1} in one respect: the
    // entry, the epoch or the display.
    const Refusal refusals[] = {
        {"another registry entry", 2, {41, 1}},
        {"an epoch from before a reconfiguration", 2, {40, 0}},
        {"a display without connection", 9, {40, 1}},
    };
    for (const auto& refusal : refusals) {
        // The successful write above already left calls behind, so compare counts rather than
        // expect an empty list.
        const auto callsBefore = transport->calls().size();
        EXPECT_EQ(awaitedControl(controller.write(refusal.display, refusal.expected, DDCVCPCode::brightness, 10,
                                                  CancellationToken())),
                  DDCControlResult(DDCControllerError::connectionChanged()))
            << refusal.name;
        EXPECT_EQ(transport->calls().size(), callsBefore) << refusal.name << ": nothing reaches the bus";
    }
}

TEST_F(DDCControllerTest, InvalidatingTokensRefusesEveryOneHandedOutBefore) {
    transport->connect(2, 40);
    const auto before = controller.currentConnectionToken(2);
    ASSERT_TRUE(before);
    // Same entry but an older epoch, so it is refused even before anything is invalidated.
    EXPECT_FALSE(controller.isConnectionTokenCurrent(DDCConnectionToken{40, 0}));

    controller.invalidateConnectionTokens();

    EXPECT_FALSE(controller.isConnectionTokenCurrent(*before));
    EXPECT_EQ(awaitedControl(controller.write(2, *before, DDCVCPCode::brightness, 10, CancellationToken())),
              DDCControlResult(DDCControllerError::connectionChanged()));
    const auto after = controller.currentConnectionToken(2);
    ASSERT_TRUE(after);
    EXPECT_TRUE(controller.isConnectionTokenCurrent(*after));
    // The display is still on entry 40, so it is the epoch that tells the new token from the old
    // one.
    EXPECT_NE(after, before);
}

// ----- lanes -----

TEST_F(DDCControllerTest, DifferentConnectionsOverlap) {
    transport->connect(1, 7);
    transport->connect(3, 9);
    transport->closeGate();
    const auto onSeven = controller.write(1, DDCVCPCode::brightness, 10, CancellationToken());
    const auto onNine = controller.write(3, DDCVCPCode::brightness, 20, CancellationToken());

    // Both writes are on the wire at the same moment.
    ASSERT_TRUE(transport->waitForHeld(2));
    transport->openGate();
    EXPECT_EQ(awaitedControl(onSeven), DDCControlResult(DDCControlValue{DDCVCPCode::brightness, 10, 100}));
    EXPECT_EQ(awaitedControl(onNine), DDCControlResult(DDCControlValue{DDCVCPCode::brightness, 20, 100}));
}

// Inline starts: once a call returns, its operation waits on its lane.
class DDCControllerInlineStartTest : public ::testing::Test {
protected:
    void TearDown() override { transport->openGate(); }

    std::shared_ptr<FakeDDCTransport> transport = std::make_shared<FakeDDCTransport>();
    // The fake executor starts each operation inside the call itself, whereas the other fixture
    // leaves the executor to the controller.
    DDCController controller{transport, std::make_shared<DDCConnectionLaneRegistry>(),
                             std::make_shared<test::FakeExecutor>()};
};

TEST_F(DDCControllerInlineStartTest, DisplaysBehindOnePhysicalConnectionTakeTurns) {
    transport->connect(1, 7);
    transport->connect(2, 7);
    transport->closeGate();

    // The order of these calls is the order of the turns on connection 7, which relies on the
    // inline start; started elsewhere, the second could reach the lane before the first.
    const auto first = controller.write(1, DDCVCPCode::brightness, 10, CancellationToken());
    const auto second = controller.write(2, DDCVCPCode::contrast, 20, CancellationToken());
    const auto third = controller.read(1, DDCVCPCode::brightness, CancellationToken());

    // Let one transaction through at a time: each time, exactly one is waiting, and it is the
    // next one of the operation whose turn it is.
    const std::vector<std::pair<std::string, DisplayID>> expectedOrder{
        {"write", 1}, {"read", 1}, {"write", 2}, {"read", 2}, {"read", 1}};
    for (const auto& [operation, display] : expectedOrder) {
        ASSERT_TRUE(transport->waitForHeld(1));
        const auto held = transport->heldCalls();
        // More than one held call would mean two transactions were on the same connection
        // together.
        ASSERT_EQ(held.size(), 1U);
        EXPECT_EQ(held.front().operation, operation);
        EXPECT_EQ(held.front().displayID, display);
        ASSERT_TRUE(transport->letOneThrough());
    }

    EXPECT_EQ(awaitedControl(first), DDCControlResult(DDCControlValue{DDCVCPCode::brightness, 10, 100}));
    EXPECT_EQ(awaitedControl(second), DDCControlResult(DDCControlValue{DDCVCPCode::contrast, 20, 100}));
    // 10 is what the first write stored; the second, though on the same connection, changed
    // contrast only.
    EXPECT_EQ(awaitedControl(third), DDCControlResult(DDCControlValue{DDCVCPCode::brightness, 10, 100}));
    EXPECT_EQ(transport->maximumInFlight(7), 1);
}

TEST_F(DDCControllerTest, TheLaneIsGivenBackWhenItsLastOperationEnds) {
    transport->connect(1, 7);
    transport->closeGate();
    const auto written = controller.write(1, DDCVCPCode::brightness, 10, CancellationToken());
    // By now the controller has borrowed the lane, so the borrow below joins an existing loan
    // instead of creating a lane.
    ASSERT_TRUE(transport->waitForHeld(1));

    // Borrowed alongside the controller's operation: the very lane it runs on.
    const DDCPhysicalExclusionKey key = DDCPhysicalConnection{7};
    const auto duringWrite = controller.laneRegistry()->borrowSynchronously(key);
    // Give it back at once so that the controller's operation is the only borrower left when the
    // write ends.
    controller.laneRegistry()->returnLane(duringWrite, key);
    transport->openGate();
    ASSERT_TRUE(written.waitFor(safety));

    // With every borrower gone, the next borrow creates a new lane.
    const auto afterWrite = controller.laneRegistry()->borrowSynchronously(key);
    // This needs the lane to be returned before the result resolves; in the other order the borrow
    // could still find the old lane. `duringWrite` keeps that lane alive, so the two addresses
    // must differ.
    EXPECT_NE(afterWrite, duringWrite);
    controller.laneRegistry()->returnLane(afterWrite, key);
}

TEST_F(DDCControllerTest, AnOperationCancelledWhileWaitingForTheLaneNeverRuns) {
    transport->connect(1, 7);
    transport->connect(2, 7);
    transport->closeGate();
    const auto first = controller.write(1, DDCVCPCode::brightness, 10, CancellationToken());
    // The write now occupies the lane of connection 7, which display 2 shares, so the read below
    // cannot have its turn yet.
    ASSERT_TRUE(transport->waitForHeld(1));
    CancellationToken cancellation;
    const auto waiting = controller.read(2, DDCVCPCode::contrast, cancellation);
    // The read has resolved its connection once the transport saw the second lookup.
    const auto giveUp = std::chrono::steady_clock::now() + safety;
    while (transport->connectionContextCalls() < 2 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::yield();
    }
    // One lookup per operation, the write's and the read's. A higher count would mean the loop had
    // ended on something other than the read.
    ASSERT_EQ(transport->connectionContextCalls(), 2);
    // Cancel while the gate is still closed, because opening it first could give the read its
    // turn.
    cancellation.cancel();
    transport->openGate();

    EXPECT_EQ(awaitedControl(waiting), DDCControlResult(DDCCancellationError{}));
    ASSERT_TRUE(first.waitFor(safety));
    for (const auto& call : transport->calls()) {
        // The calls left are the first write and its read-back, both for display 1.
        EXPECT_EQ(call.displayID, 1U) << "the cancelled read reached the bus";
    }
}

// ----- shutdown -----

// Whether `controller` refuses to name a connection it names while running, which it does once
// its shutdown has begun; waits for that at most the safety limit.
bool ddcControllerStopsWithinTheSafetyLimit(DDCController& controller, DisplayID connectedDisplay) {
    const auto giveUp = std::chrono::steady_clock::now() + safety;
    // The display must be connected beforehand: with no connection to name, the loop ends at once
    // and would wrongly pass for a begun shutdown.
    while (controller.currentConnectionToken(connectedDisplay)) {
        if (std::chrono::steady_clock::now() >= giveUp) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST_F(DDCControllerTest, AShutdownCancelsWhatRunsWaitsForItAndLeavesTheBusAloneAfterwards) {
    transport->connect(3, 77);
    for (const auto code : ddcVCPCodeProbeOrder) {
        transport->setRead(77, code, {0, 10, 100});
    }
    transport->closeGate();
    const auto probe = controller.probe(3, CancellationToken());
    ASSERT_TRUE(transport->waitForHeld(1)); // the availability, on the wire

    std::atomic<bool> returned{false};
    bool answeredBeforeReturning = false;
    // Shutdown blocks until the held availability query ends, and the test thread has to open the
    // gate for that, so the two need separate threads. `returned` is atomic because it is read
    // while this thread runs; `answeredBeforeReturning` is read only after join and needs no more
    // than that.
    std::thread owner([&] {
        controller.shutdown();
        answeredBeforeReturning = probe.isResolved();
        returned = true;
    });
    const bool stopped = ddcControllerStopsWithinTheSafetyLimit(controller, 3);
    // An EXPECT and not an ASSERT: leaving the test here would destroy a joinable std::thread,
    // which terminates the process.
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(returned) << "the shutdown returned while a transaction of its own was on the wire";
    // Open the gate before joining, or the shutdown would wait for the held query and the join for
    // the shutdown.
    transport->openGate();
    owner.join();

    EXPECT_TRUE(answeredBeforeReturning) << "the probe was answered before the shutdown returned";
    EXPECT_EQ(awaited(probe).lastError, DDCCancellationError{}.description());
    // The one call is the availability query that was on the wire; the codes would all have
    // answered, but none is asked for.
    EXPECT_EQ(transport->calls().size(), 1U) << "no code is read after the shutdown began";

    // Later operations are answered without reaching the bus.
    EXPECT_EQ(awaited(controller.probe(3, CancellationToken())).lastError, DDCCancellationError{}.description());
    EXPECT_EQ(awaitedControl(controller.write(3, DDCVCPCode::brightness, 20, CancellationToken())),
              DDCControlResult(DDCCancellationError{}));
    EXPECT_FALSE(controller.currentConnectionToken(3).has_value());
    EXPECT_EQ(transport->calls().size(), 1U);
    // The first shutdown is complete at this point, so a second must return without waiting.
    controller.shutdown(); // again: nothing more to do
}

TEST(DDCControllerShutdownTest, TheLastOwnerLettingGoInAHandlerOfItsAnswerDoesNotWaitForItself) {
    const auto transport = std::make_shared<FakeDDCTransport>();
    transport->connect(1, 7);
    transport->closeGate();
    // Held through a shared pointer, unlike in the fixtures, so that the handler below can release
    // the only owner.
    auto controller = std::make_shared<DDCController>(transport);
    // A read queued behind the write on the same connection, which the lane's thread must still
    // answer after the handler has let the controller go.
    const auto written = controller->write(1, DDCVCPCode::brightness, 10, CancellationToken());
    ASSERT_TRUE(transport->waitForHeld(1));
    const auto queuedRead = controller->read(1, DDCVCPCode::contrast, CancellationToken());
    const auto giveUp = std::chrono::steady_clock::now() + safety;
    while (transport->connectionContextCalls() < 2 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::yield();
    }
    // Two lookups show that the read has found its connection while the write still holds the
    // lane.
    ASSERT_EQ(transport->connectionContextCalls(), 2);
    // The handler captures a copy of this, and resolving the copy wakes the wait on the original,
    // since copies share one state.
    const PendingResult<bool> letGo;
    // Registered while the write is still held, so it runs when the answer arrives after the gate
    // opens. The reset destroys the controller within the answering of its own operation; a
    // destructor that waited for that operation to finish would never return.
    written.onResolved([&controller, letGo](const DDCControlResult&) {
        controller.reset();
        letGo.resolve(true);
    });
    transport->openGate();

    EXPECT_TRUE(letGo.waitFor(safety)) << "the handler never came back";
    // The queued read outlives the controller that started it and still gets an answer, a
    // cancellation, instead of staying pending.
    EXPECT_EQ(awaitedControl(queuedRead), DDCControlResult(DDCCancellationError{}));
    for (const auto& call : transport->calls()) {
        EXPECT_NE(call.code, DDCVCPCode::contrast) << "the queued read reached the bus after the controller went";
    }
}

} // namespace
} // namespace ulvo
