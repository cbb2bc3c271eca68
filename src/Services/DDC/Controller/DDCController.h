#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Models/DDC/DDCAvailability.h"
#include "Models/DDC/DDCControlValue.h"
#include "Models/DDC/DDCSnapshot.h"
#include "Platform/AccessProblem.h"
#include "Services/DDC/Controller/DDCConnectionAwareWriting.h"
#include "Services/DDC/Controller/DDCConnectionLaneRegistry.h"
#include "Services/DDC/Controller/DDCControlling.h"
#include "Services/DDC/Transport/DDCTransporting.h"
#include "Foundation/Executor.h"

namespace ulvo {

// The one object through which the system talks to monitors: probes, single reads and writes
// with a read-back. It turns the transport's result codes into snapshots, values and errors with
// their texts, and keeps at most one transaction per physical connection in flight by running
// every transport call on the lane of that connection. Built once per run and shared.
//
// Each asynchronous operation starts on the task pool (where the connection is resolved, which
// blocks for a helper process in production) and continues on the connection's lane; its answer
// comes on the lane's thread, or on the pool's when it ends before reaching a lane.
class DDCController final : public DDCControlling, public DDCConnectionAwareWriting {
public:
    // Asked, on a worker thread, when a monitor cannot be reached at all: whether this user's
    // access to the buses is why. Its answer replaces the code's text wherever that text goes
    // (probe snapshots, read and write errors).
    using AccessDiagnosis = std::function<std::optional<platform::AccessProblem>()>;

    // `taskPool` runs the start of every operation; without one the controller keeps a pool of
    // its own. Without `accessDiagnosis` every code keeps its own text.
    DDCController(
        std::shared_ptr<DDCTransporting> transport,
        std::shared_ptr<DDCConnectionLaneRegistry> laneRegistry = std::make_shared<DDCConnectionLaneRegistry>(),
        std::shared_ptr<Executor> taskPool = nullptr, AccessDiagnosis accessDiagnosis = nullptr);
    DDCController(const DDCController&) = delete;
    DDCController& operator=(const DDCController&) = delete;
    // Shuts down.
    ~DDCController() override;

    const std::shared_ptr<DDCTransporting>& transport() const;
    const std::shared_ptr<DDCConnectionLaneRegistry>& laneRegistry() const;

    PendingResult<DDCSnapshot> probe(DisplayID displayID, const CancellationToken& cancellation) override;
    PendingResult<DDCSnapshot> probeBrightness(DisplayID displayID, const CancellationToken& cancellation) override;
    PendingResult<DDCControlResult> read(DisplayID displayID, DDCVCPCode code,
                                         const CancellationToken& cancellation) override;
    PendingResult<DDCControlResult> write(DisplayID displayID, DDCVCPCode code, std::uint16_t value,
                                          const CancellationToken& cancellation) override;
    PendingResult<DDCControlResult> write(DisplayID displayID, const DDCConnectionToken& expectedToken, DDCVCPCode code,
                                          std::uint16_t value, const CancellationToken& cancellation) override;

    std::optional<DDCConnectionToken> currentConnectionToken(DisplayID displayID) override;
    bool isConnectionTokenCurrent(const DDCConnectionToken& token) override;
    void invalidateConnectionTokens() override;
    std::optional<platform::AccessProblem> unreachableAccessProblem() override;
    // Also ends the threads of the pool (when it is the controller's own) and of the lanes.
    void shutdown() override;

    // The text shown for a transport result code.
    static std::string message(std::int32_t status);

    // The snapshot of a brightness-only probe: what the transport's availability says, and either
    // the brightness value read or why it was not.
    static DDCSnapshot brightnessProbeSnapshot(DisplayID displayID, const DDCAvailability& availability,
                                               const std::optional<DDCControlValue>& value,
                                               const std::optional<std::string>& readError);

    // "모니터 설정 연결은 있지만 응답한 항목이 없습니다.": a connection was found but no probed
    // code answered.
    static const std::string& noAnsweringControlMessage();

private:
    struct Core;
    // Runs `probe(transport, core, context, flag)` on the display's connection, unless the probe
    // was cancelled before it got there.
    template <typename Probe>
    PendingResult<DDCSnapshot> probeOnConnection(DisplayID displayID, const CancellationToken& cancellation,
                                                 Probe probe);

    std::shared_ptr<Core> core_;
};

} // namespace ulvo
