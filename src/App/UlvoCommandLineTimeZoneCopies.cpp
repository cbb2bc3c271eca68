// ICU's static archives are not position-independent: its platform layer reads the C library's
// time-zone globals `__timezone` and `tzname` directly (PC-relative), which code in a shared
// library cannot do for data that another library owns. The command-line library's link redirects
// those reads (-Wl,--wrap) to the copies below, and ICU's calls to tzset() to a tzset that asks the
// C library first and then copies what it now says, so that ICU reads exactly the values it would
// have read from the C library itself: it reads them only after its own tzset().

#include <ctime>

extern "C" {

void __real_tzset();

__attribute__((visibility("hidden"))) long __wrap___timezone = 0;
__attribute__((visibility("hidden"))) char* __wrap_tzname[2] = {nullptr, nullptr};

// `timezone` and `__tzname` are the C library's other names of the two globals, which the link
// does not redirect.
__attribute__((visibility("hidden"))) void __wrap_tzset() {
    __real_tzset();
    __wrap___timezone = timezone;
    __wrap_tzname[0] = __tzname[0];
    __wrap_tzname[1] = __tzname[1];
}

} // extern "C"

namespace {

// The C library's values before any tzset(), for a read that comes first.
[[maybe_unused]] const bool timeZoneCopiesStartEqual = [] {
    __wrap___timezone = timezone;
    __wrap_tzname[0] = __tzname[0];
    __wrap_tzname[1] = __tzname[1];
    return true;
}();

} // namespace
