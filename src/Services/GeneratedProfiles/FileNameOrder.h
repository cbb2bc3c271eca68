#pragma once

#include <memory>
#include <string_view>

#include <unicode/coll.h>

namespace ulvo {

// Orders file names the way a file browser lists them, for the user's locale: runs of digits
// compare as numbers ("b9" before "b10") and case does not count. Names that the collation holds
// equal ("b01" and "b1") fall back to their bytes, so the order never depends on the folder's.
class FileNameOrder {
public:
    FileNameOrder();

    bool operator()(std::string_view a, std::string_view b) const;

private:
    std::shared_ptr<const icu::Collator> collator_;
};

} // namespace ulvo
