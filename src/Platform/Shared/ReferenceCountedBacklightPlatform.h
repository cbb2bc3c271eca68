#pragma once

#include <cstdint>

#include "Platform/BacklightPlatform.h"
#include "Platform/Shared/BacklightReferences.h"

namespace ulvo::platform {

// The reference counting every backlight platform shares. References are counted per object, as
// a process holds them: listing the devices takes one to each device listed (the subclass does,
// through references()), retain() takes one more and release() gives one back. A handle without
// a reference is refused with BacklightResultCode::badArgument; a retain of a device that went
// away, with BacklightResultCode::noDevice. Thread-safe.
class ReferenceCountedBacklightPlatform : public BacklightPlatform {
public:
    std::int32_t retain(BacklightHandle backlight) final;
    std::int32_t release(BacklightHandle backlight) final;

    // How many references this object holds to a backlight device.
    int referenceCount(BacklightHandle backlight) const;

protected:
    BacklightReferences& references() { return references_; }
    const BacklightReferences& references() const { return references_; }

    // Whether the device a handle stands for is still there to be used.
    virtual bool isPresent(BacklightHandle backlight) const = 0;

private:
    BacklightReferences references_;
};

} // namespace ulvo::platform
