#pragma once

#include <memory>

#include <unicode/coll.h>

namespace ulvo {

// A collator for the user's locale that ignores case but not accents, or null when ICU cannot make
// one. The POSIX locale (a process started without a language) would order every upper-case
// letter before every lower-case one, so it falls back to the root collation.
std::unique_ptr<icu::Collator> caseInsensitiveCollator();

} // namespace ulvo
