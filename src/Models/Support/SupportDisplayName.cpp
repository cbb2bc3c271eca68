#include "Models/Support/SupportDisplayName.h"

namespace ulvo {

std::string supportDisplayName(const DisplaySnapshot& display, QuillaneLanguage language) {
    // The snapshot's title knows the fallback names; without the role flags it is the bare
    // name.
    DisplaySnapshot unmarked = display;
    unmarked.isMain = false;
    unmarked.isBuiltin = false;
    return unmarked.title(language);
}

} // namespace ulvo
