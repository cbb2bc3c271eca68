/*
 * Supplies the texts and the delete rule for a list of generated profile files, from an owner and
 * a use state that the caller has already determined.
 */
#include "Models/MainWindow/Display/GeneratedColorProfileFilesModel.h"

#include <cstdint>

namespace ulvo {

std::string generatedColorProfileFileOwnerText(const GeneratedColorProfileFileOwnerSummary& owner, Language language) {
    // Without a default case, compilers can warn when a new kind is not handled. The not-connected
    // kind leaves the switch for the shared return below.
    switch (owner.kind) {
    case GeneratedColorProfileFileOwnerSummary::Kind::connected: return owner.displayLabel;
    case GeneratedColorProfileFileOwnerSummary::Kind::ambiguous:
        return localizedString(language, "어느 화면인지 확인 불가");
    case GeneratedColorProfileFileOwnerSummary::Kind::notConnected: break;
    }
    return localizedString(language, "지금 연결되지 않은 화면");
}

std::optional<std::string> generatedColorProfileFileStateWord(GeneratedColorProfileFileUse use) {
    switch (use) {
    case GeneratedColorProfileFileUse::inUse: return "현재 사용 중";
    case GeneratedColorProfileFileUse::undetermined: return "사용 여부 확인 불가";
    case GeneratedColorProfileFileUse::notInUse: break;
    }
    return std::nullopt;
}

bool generatedColorProfileFileDeleteEnabled(GeneratedColorProfileFileUse use) {
    return use != GeneratedColorProfileFileUse::inUse;
}

std::string generatedColorProfileFilesSummary(const std::vector<GeneratedColorProfileFile>& files) {
    std::int64_t total = 0;
    for (const auto& file : files) {
        // A file with a negative count still counts as a file: sizes 3000, -1 and 2000 give 3
        // files and a total of 5000.
        if (file.byteCount > 0) total += file.byteCount;
    }
    return std::to_string(files.size()) + " · " + GeneratedColorProfileFile::sizeLabel(total);
}

} // namespace ulvo
