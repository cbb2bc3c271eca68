#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Models/Language.h"
#include "Models/GeneratedProfiles/GeneratedColorProfileFile.h"

namespace ulvo {

// Whether a generated profile file is used, as the store decides it for each file on every draw.
enum class GeneratedColorProfileFileUse {
    // Some display's recorded profiles include the file.
    inUse,
    // Made for a connected, uniquely identified display whose profiles were read without it.
    notInUse,
    // Anything else: the owner is not connected, ambiguous, or its profiles were not read.
    undetermined,
};

// Which display a generated profile file was made for.
struct GeneratedColorProfileFileOwnerSummary {
    enum class Kind {
        connected,
        notConnected,
        ambiguous,
    };
    Kind kind = Kind::notConnected;
    // The connected display's label, as the store gives it.
    std::string displayLabel;
    bool operator==(const GeneratedColorProfileFileOwnerSummary&) const = default;
};

// The owner line of a file row: the connected display's label as it is, otherwise a translated
// "어느 화면인지 확인 불가" or "지금 연결되지 않은 화면".
std::string generatedColorProfileFileOwnerText(const GeneratedColorProfileFileOwnerSummary& owner, Language language);

// The state word of a row (Korean source text): "현재 사용 중", "사용 여부 확인 불가", or none
// for a file known not to be in use.
std::optional<std::string> generatedColorProfileFileStateWord(GeneratedColorProfileFileUse use);

// A single file may be deleted unless it is in use. A file whose use cannot be told (for example
// one made for a display that is not connected now) stays deletable one at a time, behind a
// confirmation that warns about it; only the bulk clean-up keeps such files.
bool generatedColorProfileFileDeleteEnabled(GeneratedColorProfileFileUse use);

// "3 · 5 KB": the number of files and the size of their summed byte counts (a negative count
// adds nothing).
std::string generatedColorProfileFilesSummary(const std::vector<GeneratedColorProfileFile>& files);

} // namespace ulvo
