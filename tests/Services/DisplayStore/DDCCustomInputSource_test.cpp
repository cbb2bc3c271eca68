/*
 * Checks that a user's saved input source reaches the monitor as one DDC write, and that a source
 * is refused when it is not saved as given or when two monitors look alike. Each test calls start,
 * which seeds the source, builds the store and answers the probe, then applies a source and looks
 * at the write queue. A refusal must return false, set a status text and submit nothing.
 */
#include "Services/DisplayStore/CustomInputSources.h"
#include "Services/DisplayStore/DisplayStoreDDCTestAccess.h"
#include "Services/DisplayStore/DisplayStoreFixture.h"
#include "Services/DisplayStore/MonitorControls.h"

namespace ulvo::test {
namespace {

constexpr DisplayID inputMonitorID = 3;

// A monitor with one saved input source ("Dock", value 20), probed so that writes may go out.
class DDCCustomInputSourceTest : public DisplayStoreFixture {
protected:
    std::shared_ptr<DisplayStore> store;
    const CustomDDCInputSource dock{"dock", "Dock", 20};

    // The preferences are filled before makeStore so that the new store can load them, and the
    // queue is drained after each step so that its pending work is done before the next. An answer
    // is given only if a probe went out, since with none recorded there is no last index.
    void start(std::vector<DisplaySnapshot> displays) {
        displayManager->displays = displays;
        preferencesStore->stored.language = Language::korean;
        preferencesStore->stored.customDDCInputSourcesByDisplayIdentity = {
            {DisplayIdentity::of(ddcTestMonitor(inputMonitorID)).rawValue, {dock}}};
        store = makeStore();
        queue->runUntilIdle();
        store->monitorControls().probeDDC(inputMonitorID);
        queue->runUntilIdle();
        if (!ddcController->probeCalls().empty()) {
            ddcController->answerProbe(ddcController->probeCalls().size() - 1, ddcTestProbeAnswer());
            queue->runUntilIdle();
        }
    }
};

TEST_F(DDCCustomInputSourceTest, ASavedSourceIsWrittenAsADiscreteInputSwitch) {
    start({ddcTestMonitor(inputMonitorID)});
    ASSERT_TRUE(store->customInputSources().setCustomDDCInputSource(dock, inputMonitorID));
    const auto submissions = ddcWriteQueue->submissions();
    ASSERT_EQ(submissions.size(), 1u);
    EXPECT_EQ(submissions[0].request.key, (DDCWriteKey{inputMonitorID, DDCVCPCode::inputSource}));
    EXPECT_EQ(submissions[0].request.rawValue, 20);
    EXPECT_EQ(submissions[0].request.kind, DDCWriteRequestKind::discreteAction);
}

TEST_F(DDCCustomInputSourceTest, ASourceNotSavedForTheDisplayIsRefused) {
    start({ddcTestMonitor(inputMonitorID)});
    // Each candidate differs from dock in one field, the value 21 or the id "other", so id and
    // value must both match the saved source.
    for (const auto& stale : {CustomDDCInputSource{"dock", "Dock", 21}, CustomDDCInputSource{"other", "Dock", 20}}) {
        EXPECT_FALSE(store->customInputSources().setCustomDDCInputSource(stale, inputMonitorID));
        EXPECT_EQ(store->state().statusMessage.value(), "저장된 사용자 지정 입력 소스만 적용할 수 있습니다.");
    }
    EXPECT_TRUE(ddcWriteQueue->submissions().empty());
}

TEST_F(DDCCustomInputSourceTest, LookAlikeMonitorsGetNoCustomSources) {
    // Two monitors that cannot be told apart: a source saved for "the" monitor could switch the
    // wrong one.
    auto twin = ddcTestMonitor(inputMonitorID + 1);
    twin.serialNumber = ddcTestMonitor(inputMonitorID).serialNumber;
    start({ddcTestMonitor(inputMonitorID), twin});
    EXPECT_FALSE(store->customInputSources().setCustomDDCInputSource(dock, inputMonitorID));
    EXPECT_EQ(
        store->state().statusMessage.value(),
        "동일하게 보이는 모니터가 여러 대 있어 이 화면에는 사용자 지정 입력 소스를 저장하거나 적용하지 않습니다.");
    EXPECT_TRUE(ddcWriteQueue->submissions().empty());
}

} // namespace
} // namespace ulvo::test
