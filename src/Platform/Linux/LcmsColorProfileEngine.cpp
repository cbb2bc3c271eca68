/*
 * Opens a colour profile from memory with Little CMS and tells whether its tags can be read and
 * whether it converts to and from standard RGB. LcmsColorProfileEngine::open() gives every profile
 * a context and a complaint record of its own, so messages about one never mix with another's. The
 * opened profile owns all of these and answers by trying: it builds a transform, notes whether
 * that worked and drops it without converting a colour.
 */
#include "Platform/Linux/LcmsColorProfileEngine.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>

#include "Platform/Linux/LcmsLibrary.h"

namespace ulvo::platform {
namespace {

// Little CMS's last complaint, kept per context.
struct LcmsComplaints {
    // Each complaint replaces the one before and a later success does not clear it, so it may stem
    // from an earlier call. Empty until the first.
    std::string last;
};

// Called only by Little CMS, which is loaded by then.
void collectLcmsComplaint(cmsContext context, cmsUInt32Number, const char* text) {
    // A plain callback has no object of its own, so the record is reached through the pointer
    // open() stored in the context.
    auto* complaints = static_cast<LcmsComplaints*>(LcmsLibrary::get()->cmsGetContextUserData(context));
    if (complaints != nullptr && text != nullptr) {
        complaints->last = text;
    }
}

// Made only once Little CMS is loaded.
struct LcmsContextDeleter {
    void operator()(cmsContext context) const { LcmsLibrary::get()->cmsDeleteContext(context); }
};
struct LcmsProfileCloser {
    void operator()(void* profile) const { LcmsLibrary::get()->cmsCloseProfile(static_cast<cmsHPROFILE>(profile)); }
};
struct LcmsTransformDeleter {
    void operator()(void* transform) const {
        LcmsLibrary::get()->cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform));
    }
};

using LcmsContext = std::unique_ptr<std::remove_pointer_t<cmsContext>, LcmsContextDeleter>;
using LcmsProfile = std::unique_ptr<void, LcmsProfileCloser>;

class LcmsOpenedProfile final : public OpenedColorProfile {
public:
    // `complaints` is what `context` reports to; the profile is closed before the context goes.
    LcmsOpenedProfile(const LcmsLibrary& lcms, std::unique_ptr<LcmsComplaints> complaints, LcmsContext context,
                      LcmsProfile profile)
        : lcms_(lcms), complaints_(std::move(complaints)), context_(std::move(context)), profile_(std::move(profile)) {}

    bool readsTag(std::string_view signature) override {
        if (signature.size() != 4) return false;
        std::uint32_t value = 0;
        // Packs the four characters with the first one highest: "rXYZ" becomes 0x7258595A. The
        // cast keeps a character above 127 from being sign-extended over the others.
        for (const char c : signature) value = (value << 8) | static_cast<std::uint8_t>(c);
        return lcms_.cmsReadTag(profile_.get(), static_cast<cmsTagSignature>(value)) != nullptr;
    }

    Conversion convertsToStandardRGB() override { return converts(true); }
    Conversion convertsFromStandardRGB() override { return converts(false); }

    std::string lastComplaint() const override { return complaints_->last; }

private:
    Conversion converts(bool fromProfile) {
        LcmsProfile srgb(lcms_.cmsCreate_sRGBProfileTHR(context_.get()));
        // Without the sRGB side nothing was learnt about the profile, so this is not reported as a
        // refusal.
        if (!srgb) return Conversion::engineFailed;
        void* from = fromProfile ? profile_.get() : srgb.get();
        void* to = fromProfile ? srgb.get() : profile_.get();
        // Both sides are 8-bit RGB, so a profile of another colour space is refused. Declared
        // after `srgb`, the transform is deleted before that profile closes.
        std::unique_ptr<void, LcmsTransformDeleter> transform(lcms_.cmsCreateTransformTHR(
            context_.get(), from, TYPE_RGB_8, to, TYPE_RGB_8, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE));
        return transform ? Conversion::converts : Conversion::refused;
    }

    const LcmsLibrary& lcms_;
    // Members go in reverse order: profile, context, then the record the context points to. Moving
    // the unique_ptr leaves the record at its address, so the context's pointer stays good.
    std::unique_ptr<LcmsComplaints> complaints_;
    LcmsContext context_;
    LcmsProfile profile_;
};

} // namespace

std::unique_ptr<OpenedColorProfile> LcmsColorProfileEngine::open(std::span<const std::uint8_t> bytes) const {
    // Little CMS takes a 32-bit size; without this limit the cast below would turn 4 GiB plus 100
    // bytes into 100.
    if (bytes.empty() || bytes.size() > std::numeric_limits<cmsUInt32Number>::max()) return nullptr;
    const auto* lcms = LcmsLibrary::get();
    if (lcms == nullptr) return nullptr;
    auto complaints = std::make_unique<LcmsComplaints>();
    LcmsContext context(lcms->cmsCreateContext(nullptr, complaints.get()));
    if (!context) return nullptr;
    // Set before the profile is opened, so that complaints about opening it are recorded too.
    lcms->cmsSetLogErrorHandlerTHR(context.get(), collectLcmsComplaint);
    LcmsProfile profile(
        lcms->cmsOpenProfileFromMemTHR(context.get(), bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
    if (!profile) return nullptr;
    return std::make_unique<LcmsOpenedProfile>(*lcms, std::move(complaints), std::move(context), std::move(profile));
}

} // namespace ulvo::platform
