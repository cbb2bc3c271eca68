#pragma once

#include <string>

#include "Models/DDC/DDCSnapshot.h"
#include "Models/DDC/DDCVCPCode.h"
#include "Models/Language.h"

namespace ulvo {

// Why the store refused to put DDC traffic on a monitor.
enum class DDCTrafficRefusal {
    // A probe, dump or write may still be on the wire, or settles after one.
    previousTrafficCleaningUp,
    // An emergency-recovery write to the display has not come back yet.
    emergencyRecoveryInFlight,
    // The connection the last probe saw is not the monitor's connection now.
    connectionChanged,
    // A monitor slider needs a probed maximum to scale its value.
    probeRequired,
};

// The status-line texts of DDC probes, writes and dumps. Texts marked "Korean" are the source
// text the store passes through the language lookup; those taking a language are fixed pairs
// chosen by the interface language directly.
namespace DDCStoreStatusText {

// Korean: "이전 모니터 통신을 정리 중입니다. 잠시 후 다시 시도하세요."
const std::string& busyRefusal();

// The text of a refusal in `language`: the Korean text for the first, second and fourth
// refusals (the store localizes it), the fixed pair of `connectionChanged`.
std::string refusal(DDCTrafficRefusal refusal, Language language);

// Whether the refusal's text is a fixed pair, already in the interface language.
bool isFixedPair(DDCTrafficRefusal refusal);

// Korean: "모니터 기능 확인 중… 모니터/케이블에 따라 몇 초 걸릴 수 있습니다".
const std::string& probeStarted();

// Fixed pair: the monitor's connection could not be resolved before a probe.
std::string connectionNotFound(Language language);

// Korean: "모니터 설정 가능: " and the snapshot's supported summary when a code answered;
// otherwise the snapshot's error, or "모니터 설정 응답 없음".
std::string fullProbeFinished(const DDCSnapshot& snapshot);

// Korean: "모니터 밝기 제어 확인됨" when brightness answered; otherwise the snapshot's error,
// or "모니터 밝기 응답 없음".
std::string brightnessProbeFinished(const DDCSnapshot& snapshot);

// Korean: the code's label followed by " 적용 대기…".
std::string writePending(DDCVCPCode code);

// Korean: the code's label, " 적용됨: " and the value text.
std::string writeApplied(DDCVCPCode code, const std::string& valueText);

// Korean: "쓰기가 완료되지 않았습니다(", the code's label, "). 모니터에서 다시 읽은 값: " and the
// value text. A write that timed out, read back from the monitor afterwards.
std::string writeNotCompleted(DDCVCPCode code, const std::string& valueText);

// Korean: "쓰기가 완료되지 않았습니다(", the code's label and "). 모니터의 현재 값을 읽지 못했습니다.
// 모니터 기능 확인을 다시 실행하세요." A write that timed out, whose control did not answer the read
// after it.
std::string writeNotCompletedValueUnknown(DDCVCPCode code);

// Fixed pair: a failed brightness write replaced by software dimming.
std::string softwareDimmingReplacedWrite(Language language);

// Korean: "저장된 사용자 지정 입력 소스만 적용할 수 있습니다."
const std::string& customInputSourceNotSaved();

// Korean: "디스플레이 모드 변경됨: " and the mode's label.
std::string displayModeChanged(const std::string& modeLabel);

// How a finished dump ended, for its status text.
enum class DumpEnding {
    completed,
    timedOut,
    cancelled,
};

// Korean texts of the dump.
const std::string& dumpNeedsSelection();
const std::string& dumpBuiltInDisplay();
const std::string& dumpStarted();
const std::string& dumpCancelRequested();
std::string dumpFinished(DumpEnding ending);

} // namespace DDCStoreStatusText
} // namespace ulvo
