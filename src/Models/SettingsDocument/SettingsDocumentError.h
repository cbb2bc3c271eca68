#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "Foundation/TerminalText.h"

namespace ulvo {

// Why a settings document cannot be imported. `errorDescription` is the Korean text shown to
// the user (translated where it is shown); the current settings stay as they are.
struct SettingsDocumentError {
    // The document names another program ("Ulvo" and the earlier "Quillane" are accepted).
    struct UnsupportedAppName {
        std::string name;
        bool operator==(const UnsupportedAppName&) const = default;
    };
    struct UnsupportedDocumentVersion {
        std::int64_t version = 0;
        bool operator==(const UnsupportedDocumentVersion&) const = default;
    };
    struct FileTooLarge {
        std::int64_t maximumBytes = 0;
        bool operator==(const FileTooLarge&) const = default;
    };
    // A colour value outside its supported range; the label names where it sits
    // ("디스플레이 <key>", "프리셋 <name>", "작업 모드 <name> · 디스플레이 <key>").
    struct UnsafeColorAdjustment {
        std::string label;
        bool operator==(const UnsafeColorAdjustment&) const = default;
    };
    // Not a settings document: malformed JSON, a missing key, a wrong type, a bad date.
    // `reason` says what is wrong and where, in Korean like the other texts and translated where
    // it is shown ("3번째 줄, 14번째 글자: 키 뒤에 콜론(:)이 없습니다"); keys from the file in it are
    // cut but not escaped; empty when nothing more is known.
    struct InvalidData {
        std::string reason;
        bool operator==(const InvalidData&) const = default;
    };

    using Case =
        std::variant<UnsupportedAppName, UnsupportedDocumentVersion, FileTooLarge, UnsafeColorAdjustment, InvalidData>;
    Case value;

    // How much of a reason is echoed: its words and a few keys, never a whole hostile file.
    static constexpr std::size_t reasonEchoMaximumBytes = 400;

    static SettingsDocumentError unsupportedAppName(std::string name) { return {UnsupportedAppName{std::move(name)}}; }
    static SettingsDocumentError unsupportedDocumentVersion(std::int64_t version) {
        return {UnsupportedDocumentVersion{version}};
    }
    static SettingsDocumentError fileTooLarge(std::int64_t maximumBytes) { return {FileTooLarge{maximumBytes}}; }
    static SettingsDocumentError unsafeColorAdjustment(std::string label) {
        return {UnsafeColorAdjustment{std::move(label)}};
    }
    static SettingsDocumentError invalidData(std::string reason = {}) { return {InvalidData{std::move(reason)}}; }

    // "Ulvo 설정 파일이 아닙니다: <name>", "지원하지 않는 설정 파일 버전입니다: <version>",
    // "설정 파일이 너무 큽니다. 최대 1 MB 이하의 Ulvo 설정 파일만 가져올 수 있습니다.",
    // "안전 범위를 벗어난 화면 색상값이 있어 가져오기를 중단했습니다: <label>",
    // "설정 파일을 읽을 수 없습니다.".
    std::string errorDescription() const;

    // What is said where the reader can act on it: errorDescription(), translated by
    // `translate`, with the reason of an InvalidData, translated too and echoed for `target`
    // (what it quotes from the file came from outside), added in parentheses.
    template <typename Translate>
    std::string describedWith(const Translate& translate, EchoTarget target = EchoTarget::terminal) const {
        std::string text = translate(errorDescription());
        if (const auto* invalid = std::get_if<InvalidData>(&value); invalid && !invalid->reason.empty())
            text += " (" + echoedText(translate(invalid->reason), target, reasonEchoMaximumBytes) + ")";
        return text;
    }

    bool operator==(const SettingsDocumentError&) const = default;
};

} // namespace ulvo
