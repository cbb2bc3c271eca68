#include "Services/Diagnostics/DiagnosticRedaction.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "Models/DDC/CapabilityCache/DDCCapabilityCacheKey.h"
#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"

namespace ulvo::test {
namespace {

using Redaction = DiagnosticRedaction;

TEST(DiagnosticValueRedactionTest, RemovesNumbersStepByStep) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        // A number after a colon goes with the colon, percent sign included.
        {"밝기: 50%", "밝기"},
        {"밝기:50 % 설정됨", "밝기 설정됨"},
        // The word of a request, a confirmation or a value stays.
        {"DDC 밝기 요청 70 확인 68", "DDC 밝기 요청 [redacted-value] 확인 [redacted-value]"},
        {"값 12.5", "값 [redacted-value]"},
        // A percentage without a colon before it.
        {"밝기 45.5 % 적용", "밝기 [redacted-value] 적용"},
        // A unit directly after the number stays.
        {"응답 120ms", "응답 [redacted-value]ms"},
        // Prefix digit before a letter, then the digits left inside the word.
        {"VCP 0x10 값 50", "VCP [redacted-value]x[redacted-value] 값 [redacted-value]"},
        // Digits inside an ASCII word are caught only by the last digit rule.
        {"bus2 ready", "bus[redacted-value] ready"},
        // Korean letters do not continue a word: the number stands free.
        {"모니터3 응답", "모니터[redacted-value] 응답"},
        // A colon left over at the end goes, then the text is trimmed.
        {"  오류 코드:  ", "오류 코드"},
        {"실패:\n", "실패"},
        {"   \n\t ", ""},
        {"", ""},
        // No digits: only trimming.
        {"응답 없음", "응답 없음"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Redaction::redactingValueFragmentsFromFreeText(c.text), c.expected);
    }
}

DiagnosticRedactionContext context(std::vector<std::string> tokens,
                                   std::optional<std::string> homeDirectory = std::nullopt) {
    return {std::move(tokens), std::move(homeDirectory)};
}

TEST(DiagnosticTokenRedactionTest, ReplacesTokensAndHomePaths) {
    // "e\u0301" is the decomposed spelling of "é"; "\u1112\u1161" the jamo of "하" and
    // "\u1112\u1161\u11AB" those of "한".
    const struct {
        const char* name;
        std::string text;
        DiagnosticRedactionContext redaction;
        std::string expected;
    } cases[] = {
        {"longer token first, whole", "probe vendor-1-model-2-serial-4711-external failed for 4711",
         context({"vendor-1-model-2-serial-4711-external", "4711"}), "probe [redacted] failed for [redacted]"},
        {"every occurrence, case-sensitive", "Studio studio Studio", context({"Studio"}),
         "[redacted] studio [redacted]"},
        {"mac home path stops at the comma", "/Users/someone/Library/ColorSync/Profiles/x.icc, 2", context({}),
         "[redacted-path], 2"},
        {"linux home path stops at white space, semicolon and colon", "a /home/kim/x.icc; b /home/lee:c", context({}),
         "a [redacted-path]; b [redacted-path]:c"},
        {"bare folder names are not paths", "/Users/ and /home/ only", context({}), "/Users/ and /home/ only"},
        {"literal home outside /home", "saved to /var/lib/kim/.config/ulvo/x.json now", context({}, "/var/lib/kim"),
         "saved to [redacted-path] now"},
        {"literal home given with a trailing slash", "cd /srv/users/kim", context({}, "/srv/users/kim/"),
         "cd [redacted-path]"},
        {"a longer name that starts like the home is left", "/rootfs/etc and /root/.cache", context({}, "/root"),
         "/rootfs/etc and [redacted-path]"},
        {"a name that continues the home after a dot is left", "/root.old and /root-2", context({}, "/root"),
         "/root.old and /root-2"},
        // Error texts put paths in brackets or quotes and sentences end in a full stop.
        {"literal home closed by punctuation", "cannot create [/var/lib/kim] or '/var/lib/kim' in /var/lib/kim.",
         context({}, "/var/lib/kim"), "cannot create [[redacted-path]] or '[redacted-path]' in [redacted-path]."},
        {"a home of / adds nothing", "/etc/ulvo", context({}, "/"), "/etc/ulvo"},
        {"token inside a path: token first, then the path", "/home/Studio/x", context({"Studio"}), "[redacted-path]"},
        {"composed token matches decomposed text", "Caf\x65\xCC\x81 Monitor", context({"Caf\xC3\xA9"}),
         "[redacted] Monitor"},
        {"decomposed token matches composed text", "Caf\xC3\xA9 Monitor", context({"Caf\x65\xCC\x81"}),
         "[redacted] Monitor"},
        {"a base letter never matches without its accent", "Caf\x65\xCC\x81 Monitor", context({"Cafe"}),
         "Caf\x65\xCC\x81 Monitor"},
        {"a letter never matches when an accent that does not compose follows it", "Nox\xCC\x81 Nox 2",
         context({"Nox"}), "Nox\xCC\x81 [redacted] 2"},
        {"jamo token matches its syllable but never part of a longer one", "\xED\x95\x9C \xED\x95\x98",
         context({"\xE1\x84\x92\xE1\x85\xA1"}), "\xED\x95\x9C [redacted]"},
        {"jamo spelling of a syllable matches the syllable", "\xED\x95\x9C\xEA\xB8\x80",
         context({"\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB"}), "[redacted]\xEA\xB8\x80"},
        {"empty text", "", context({"x"}, "/home/x"), ""},
        {"numbers stay", "밝기 요청 70", context({}), "밝기 요청 70"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Redaction::redactingTokensAndPaths(c.text, c.redaction), c.expected);
    }
}

TEST(DiagnosticTokenRedactionTest, FreeTextRemovesValuesOnlyWithoutHardwareDetails) {
    const auto redaction = context({"Studio"}, "/home/kim");
    const std::string text = "Studio 밝기 요청 70, 기록 /home/kim/log.txt";
    EXPECT_EQ(Redaction::redactingFreeText(text, redaction, DiagnosticPrivacyMode::hardwareDetails),
              "[redacted] 밝기 요청 70, 기록 [redacted-path]");
    EXPECT_EQ(Redaction::redactingFreeText(text, redaction, DiagnosticPrivacyMode::privacyPreserving),
              "[redacted] 밝기 요청 [redacted-value], 기록 [redacted-path]");
}

TEST(DiagnosticRedactionTokensTest, CollectsIdentifyingTextsLongestFirst) {
    auto studio = externalDisplay(7, "Studio", 4711, {0, 0, 2560, 1440});
    auto noSerial = externalDisplay(3, "Side", 0, {2560, 0, 1920, 1080});
    DDCCapabilityCache cache;
    DDCCapabilityEntry away;
    away.key = {"vendor-9-model-9-serial-55-external", "fingerprint-of-a-monitor-not-connected"};
    away.displayName = "Away Monitor";
    cache.entriesByDisplayIdentity[away.key.displayIdentityRawValue] = away;

    const auto tokens = Redaction::redactionTokens({studio, noSerial}, cache, {"", "Desk Group", "Studio"});

    const std::vector<std::string> expected{
        DisplayIdentity::of(studio).rawValue,
        DisplayIdentity::of(noSerial).rawValue,
        DDCCapabilityCacheKey::connectionFingerprintFor(studio),
        DDCCapabilityCacheKey::connectionFingerprintFor(noSerial),
        "vendor-9-model-9-serial-55-external",
        "fingerprint-of-a-monitor-not-connected",
        "Desk Group",
        "Studio",
        "Side",
        "4711",
    };
    // Same texts, each once; the stored display name of a cache entry is not one of them.
    ASSERT_EQ(std::multiset<std::string>(tokens.begin(), tokens.end()),
              std::multiset<std::string>(expected.begin(), expected.end()));
    for (std::size_t index = 1; index < tokens.size(); ++index) {
        EXPECT_GE(Redaction::userPerceivedLength(tokens[index - 1]), Redaction::userPerceivedLength(tokens[index]))
            << tokens[index - 1] << " before " << tokens[index];
    }
}

TEST(DiagnosticRedactionTokensTest, OrdersByUserPerceivedCharactersNotBytes) {
    // Three Hangul syllables take nine bytes but are three characters; "e" with a combining
    // accent is one character in two scalars.
    const std::string korean = "\xEB\xAA\xA8\xEB\x8B\x88\xED\x84\xB0";
    const std::string accented = "e\xCC\x81";
    const auto tokens = Redaction::redactionTokens({}, DDCCapabilityCache::empty(), {korean, "abcd", accented, "xy"});
    EXPECT_EQ(tokens, (std::vector<std::string>{"abcd", korean, "xy", accented}));
    EXPECT_EQ(Redaction::userPerceivedLength(korean), 3u);
    EXPECT_EQ(Redaction::userPerceivedLength(accented), 1u);
}

TEST(DiagnosticRedactionTest, RecognisesDDCContext) {
    DDCWriteStatus other;
    other.key = {9, DDCVCPCode::contrast};
    other.message = "모니터 대비 요청 40";
    DDCWriteStatus silent;
    silent.key = {1, DDCVCPCode::brightness};
    const std::unordered_map<DDCWriteKey, DDCWriteStatus> statuses{{other.key, other}, {silent.key, silent}};

    // Any display's message counts, but only when equal as a whole.
    EXPECT_TRUE(Redaction::statusMessageHasDDCWriteContext("모니터 대비 요청 40", statuses));
    EXPECT_FALSE(Redaction::statusMessageHasDDCWriteContext("모니터 대비 요청 4", statuses));
    EXPECT_FALSE(Redaction::statusMessageHasDDCWriteContext("모니터 대비 요청 40", {}));

    EXPECT_TRUE(Redaction::containsDDCLabel("적용: 모니터 밝기 50%"));
    EXPECT_TRUE(Redaction::containsDDCLabel("오디오 음소거 켬"));
    EXPECT_FALSE(Redaction::containsDDCLabel("Monitor brightness 50%"));
    EXPECT_FALSE(Redaction::containsDDCLabel("밝기 50%"));
}

} // namespace
} // namespace ulvo::test
