// The recovery journal, the list of recent changes and how to take them back: read from the
// user's settings by the interface and the command line, whoever wrote it last.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "Services/RecoveryJournal/RecoveryJournalCoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ulvo::fuzz::require;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto journal = ulvo::decodeRecoveryJournal(bytes);
    if (!journal) return 0;
    // What was read can be stored again, and what is stored reads back as itself. The texts are
    // compared: a stored number that is not a number never equals itself.
    const auto written = ulvo::encodeRecoveryJournal(*journal);
    require(written.has_value(), "a journal that was read can be stored");
    const auto reread = ulvo::decodeRecoveryJournal(*written);
    require(reread.has_value(), "a stored journal reads back");
    require(ulvo::encodeRecoveryJournal(*reread) == written, "a stored journal reads back as itself");
    return 0;
}
