/*
 * Composes the status-line texts for DDC probes, writes and dumps, and keeps no state beyond
 * constant strings built on first use. Wholly fixed texts come back by reference to a
 * function-local static; texts that depend on a code, value, snapshot or language are built new
 * for each call. Some functions return Korean source text for a later lookup, others pick from a
 * Korean and English pair at once, and isFixedPair tells the caller which sort a refusal text is.
 */
#include "Models/DDC/StoreRules/DDCStoreStatusText.h"

#include <string_view>

namespace ulvo::DDCStoreStatusText {

const std::string& busyRefusal() {
    // Built once, on the first call, and kept until the program exits, so callers may hold the
    // returned reference.
    static const std::string text = "이전 모니터 통신을 정리 중입니다. 잠시 후 다시 시도하세요.";
    return text;
}

std::string refusal(DDCTrafficRefusal refusal, Language language) {
    switch (refusal) {
    case DDCTrafficRefusal::previousTrafficCleaningUp: return busyRefusal();
    case DDCTrafficRefusal::emergencyRecoveryInFlight: return "비상 복구를 적용 중입니다. 완료된 뒤 다시 시도하세요.";
    case DDCTrafficRefusal::connectionChanged:
        return std::string(choosing(language, "모니터 연결이 바뀌었습니다. 기능을 다시 확인한 뒤 설정을 적용하세요.",
                                    "The monitor connection changed. Check its controls again before applying a "
                                    "setting."));
    case DDCTrafficRefusal::probeRequired: return "먼저 모니터 기능 확인을 실행하세요";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that checks enum switches can point out a newly added refusal.
    return busyRefusal();
}

bool isFixedPair(DDCTrafficRefusal refusal) {
    // Must stay in step with refusal(): a case there that starts using choosing() has to be named
    // here too, or its already translated text would be treated as Korean source text.
    return refusal == DDCTrafficRefusal::connectionChanged;
}

const std::string& probeStarted() {
    static const std::string text = "모니터 기능 확인 중… 모니터/케이블에 따라 몇 초 걸릴 수 있습니다";
    return text;
}

std::string connectionNotFound(Language language) {
    return std::string(choosing(language, "이 컴퓨터가 이 모니터 연결을 찾지 못했습니다. 모니터를 다시 연결해 보세요.",
                                "This computer could not find this monitor connection. Try reconnecting it."));
}

std::string fullProbeFinished(const DDCSnapshot& snapshot) {
    // One answered code is enough: a snapshot holding both values and an error reports the
    // supported controls, and the error is not shown.
    if (!snapshot.values.empty()) {
        return "모니터 설정 가능: " + snapshot.supportedSummary();
    }
    return snapshot.lastError.value_or("모니터 설정 응답 없음");
}

std::string brightnessProbeFinished(const DDCSnapshot& snapshot) {
    // Only brightness counts here. A snapshot in which just another control answered falls through
    // to its error, or to the no-response text.
    if (snapshot.values.contains(DDCVCPCode::brightness)) {
        return "모니터 밝기 제어 확인됨";
    }
    return snapshot.lastError.value_or("모니터 밝기 응답 없음");
}

std::string writePending(DDCVCPCode code) {
    return label(code) + " 적용 대기…";
}

std::string writeApplied(DDCVCPCode code, const std::string& valueText) {
    return label(code) + " 적용됨: " + valueText;
}

std::string writeNotCompleted(DDCVCPCode code, const std::string& valueText) {
    return "쓰기가 완료되지 않았습니다(" + label(code) + "). 모니터에서 다시 읽은 값: " + valueText;
}

std::string writeNotCompletedValueUnknown(DDCVCPCode code) {
    return "쓰기가 완료되지 않았습니다(" + label(code) +
           "). 모니터의 현재 값을 읽지 못했습니다. 모니터 기능 확인을 다시 실행하세요.";
}

std::string softwareDimmingReplacedWrite(Language language) {
    return std::string(choosing(language, "DDC 밝기 실패 · 소프트웨어 디밍으로 대체됨",
                                "DDC brightness failed · software dimming applied"));
}

const std::string& customInputSourceNotSaved() {
    static const std::string text = "저장된 사용자 지정 입력 소스만 적용할 수 있습니다.";
    return text;
}

std::string displayModeChanged(const std::string& modeLabel) {
    return "디스플레이 모드 변경됨: " + modeLabel;
}

const std::string& dumpNeedsSelection() {
    static const std::string text = "VCP 덤프는 먼저 선택한 외장 디스플레이에서만 실행할 수 있습니다.";
    return text;
}

const std::string& dumpBuiltInDisplay() {
    static const std::string text = "내장 디스플레이는 VCP 덤프 대상이 아닙니다.";
    return text;
}

const std::string& dumpStarted() {
    static const std::string text = "선택한 외장 모니터의 VCP 덤프를 읽는 중…";
    return text;
}

const std::string& dumpCancelRequested() {
    static const std::string text = "VCP 덤프 취소 요청됨 — 진행 중인 읽기를 정리합니다.";
    return text;
}

std::string dumpFinished(DumpEnding ending) {
    switch (ending) {
    case DumpEnding::cancelled: return "VCP 덤프 취소됨 — 읽은 항목은 복사할 수 있습니다.";
    case DumpEnding::timedOut: return "VCP 덤프 시간이 초과됨 — 읽은 항목은 복사할 수 있습니다.";
    // Leaves the switch for the shared return below, which also covers a value outside the
    // enumerators.
    case DumpEnding::completed: break;
    }
    return "VCP 덤프 완료 — 복사하거나 파일로 저장할 수 있습니다.";
}

} // namespace ulvo::DDCStoreStatusText
