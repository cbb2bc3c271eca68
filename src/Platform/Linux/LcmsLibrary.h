#pragma once

#include <lcms2.h>

namespace ulvo::platform {

// The Little CMS functions this program calls, looked up in liblcms2.so.2 with
// dlopen the first time any of them is needed. The command line and the DDC
// helper start without mapping the library at all; only reading or checking a
// colour profile pays for it. Each member has the name and type of the
// library's own function. Profiles are handed to it as bytes already read
// (cmsOpenProfileFromMemTHR), never by file name: opening a file is ours to do
// safely.
struct LcmsLibrary {
#define ULVO_LCMS_FUNCTIONS(X)                                                                                         \
    X(cmsCreateContext)                                                                                                \
    X(cmsDeleteContext)                                                                                                \
    X(cmsGetContextUserData)                                                                                           \
    X(cmsSetLogErrorHandlerTHR)                                                                                        \
    X(cmsOpenProfileFromMemTHR)                                                                                        \
    X(cmsCreate_sRGBProfileTHR)                                                                                        \
    X(cmsCloseProfile)                                                                                                 \
    X(cmsReadTag)                                                                                                      \
    X(cmsMLUgetWide)                                                                                                   \
    X(cmsCreateTransformTHR)                                                                                           \
    X(cmsDeleteTransform)
#define ULVO_LCMS_MEMBER(name) decltype(&::name) name = nullptr;
    ULVO_LCMS_FUNCTIONS(ULVO_LCMS_MEMBER)
#undef ULVO_LCMS_MEMBER

    // The library, loaded once per process (thread-safe) and never unloaded;
    // nullptr when it or one of its functions cannot be found.
    static const LcmsLibrary* get();
};

} // namespace ulvo::platform
