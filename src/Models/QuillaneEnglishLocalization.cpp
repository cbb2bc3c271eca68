#include "Models/QuillaneEnglishLocalization.h"

namespace ulvo {

// The localization tables (and the built-in fallback for texts they miss) are looked up here.
// Until they are loaded, every text is shown as written.
std::string englishLocalizedString(std::string_view korean) {
    return std::string(korean);
}

} // namespace ulvo
