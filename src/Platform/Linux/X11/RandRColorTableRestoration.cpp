#include "Platform/Linux/X11/RandRColorTableRestoration.h"

#include <algorithm>
#include <cstdio>

#include "Platform/Linux/X11/RandRLayout.h"
#include "Platform/Linux/X11/RandRScreenAccess.h"
#include "Platform/Linux/X11/X11Library.h"

namespace ulvo::platform {

namespace {

Display* colorTableXDisplay(X11Connection::Session& session) {
    return reinterpret_cast<Display*>(session.display());
}

struct ColorTableScreenResources {
    const X11Library& xlib;
    XRRScreenResources* resources;
    ~ColorTableScreenResources() {
        if (resources) xlib.XRRFreeScreenResources(resources);
    }
};

XRRScreenResources* colorTableScreenResources(X11Connection::Session& session) {
    const X11Library& xlib = session.library();
    return session.randrMinorVersion() >= 3
               ? xlib.XRRGetScreenResourcesCurrent(colorTableXDisplay(session), session.rootWindow())
               : xlib.XRRGetScreenResources(colorTableXDisplay(session), session.rootWindow());
}

// FNV-1a: the same in every run and build.
std::uint64_t colorTableDisplayHash(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char byte : text) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

// ":0" and ":0.0" name one display.
std::string colorTableDisplayKey(std::string name) {
    const auto colon = name.rfind(':');
    const auto dot = name.rfind('.');
    if (colon != std::string::npos && dot != std::string::npos && dot > colon && name.substr(dot) == ".0")
        name.erase(dot);
    return name;
}

} // namespace

std::optional<RandROutputGammaAccess::Showing> RandROutputGammaAccess::crtcOf(const std::string& output) {
    const X11Library& xlib = session_.library();
    Display* display = colorTableXDisplay(session_);
    session_.clearErrors();
    ColorTableScreenResources holder{xlib, colorTableScreenResources(session_)};
    if (!holder.resources) return std::nullopt;
    RRCrtc crtc = None;
    RROutput found = None;
    for (int index = 0; index < holder.resources->noutput && crtc == None; ++index) {
        XRROutputInfo* info = xlib.XRRGetOutputInfo(display, holder.resources, holder.resources->outputs[index]);
        if (!info) continue;
        const std::string name(info->name, static_cast<std::size_t>(std::max(0, info->nameLen)));
        if (name == output && info->connection != RR_Disconnected) {
            crtc = info->crtc;
            found = holder.resources->outputs[index];
        }
        xlib.XRRFreeOutputInfo(info);
    }
    if (crtc == None) return std::nullopt;
    XRRCrtcInfo* crtcInfo = xlib.XRRGetCrtcInfo(display, holder.resources, crtc);
    const bool showing = crtcInfo && crtcInfo->mode != None;
    if (crtcInfo) xlib.XRRFreeCrtcInfo(crtcInfo);
    if (!showing) return std::nullopt;
    const int size = xlib.XRRGetCrtcGammaSize(display, crtc);
    if (session_.syncAndTakeError() != 0 || size <= 0) return std::nullopt;
    return Showing{static_cast<std::uint32_t>(found), static_cast<std::uint32_t>(crtc), size};
}

std::optional<OutputGammaAccess::Shown> RandROutputGammaAccess::shown(const std::string& output) {
    const auto crtc = crtcOf(output);
    if (!crtc) return std::nullopt;
    const X11Library& xlib = session_.library();
    session_.clearErrors();
    XRRCrtcGamma* gamma = xlib.XRRGetCrtcGamma(colorTableXDisplay(session_), crtc->crtc);
    std::optional<Shown> result;
    if (session_.syncAndTakeError() == 0 && gamma && gamma->size > 0) {
        const auto size = static_cast<std::size_t>(gamma->size);
        result = Shown{
            crtc->crtc,
            {{gamma->red, gamma->red + size}, {gamma->green, gamma->green + size}, {gamma->blue, gamma->blue + size}},
            {}};
    }
    if (gamma) xlib.XRRFreeGamma(gamma);
    if (result) result->monitor = randrMonitorOfEdid(readOutputEdid(session_, crtc->output));
    return result;
}

bool RandROutputGammaAccess::load(const std::string& output, const HardwareGammaRamp& ramp) {
    const auto crtc = crtcOf(output);
    // A ramp of another size was recorded for another mode or CRTC: it cannot be given back.
    if (!crtc || static_cast<std::size_t>(crtc->rampSize) != ramp.red.size()) return false;
    const X11Library& xlib = session_.library();
    XRRCrtcGamma* gamma = xlib.XRRAllocGamma(crtc->rampSize);
    if (!gamma) return false;
    std::copy(ramp.red.begin(), ramp.red.end(), gamma->red);
    std::copy(ramp.green.begin(), ramp.green.end(), gamma->green);
    std::copy(ramp.blue.begin(), ramp.blue.end(), gamma->blue);
    session_.clearErrors();
    xlib.XRRSetCrtcGamma(colorTableXDisplay(session_), crtc->crtc, gamma);
    xlib.XRRFreeGamma(gamma);
    return session_.syncAndTakeError() == 0;
}

std::optional<std::string> RandROutputGammaAccess::outputName(std::uint32_t output) {
    const X11Library& xlib = session_.library();
    session_.clearErrors();
    ColorTableScreenResources holder{xlib, colorTableScreenResources(session_)};
    if (!holder.resources) return std::nullopt;
    for (int index = 0; index < holder.resources->noutput; ++index) {
        if (holder.resources->outputs[index] != output) continue;
        XRROutputInfo* info = xlib.XRRGetOutputInfo(colorTableXDisplay(session_), holder.resources, output);
        if (!info) return std::nullopt;
        std::string name(info->name, static_cast<std::size_t>(std::max(0, info->nameLen)));
        xlib.XRRFreeOutputInfo(info);
        return name;
    }
    return std::nullopt;
}

RandRColorTableRestoration::RandRColorTableRestoration(std::shared_ptr<X11Connection> connection,
                                                       std::shared_ptr<ColorTableKeeper> keeper)
    : connection_(std::move(connection)), keeper_(std::move(keeper)) {}

std::string RandRColorTableRestoration::recordFileName(const std::string& ownerName, const std::string& displayName) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(colorTableDisplayHash(colorTableDisplayKey(displayName))));
    return ownerName + ".colour-tables-" + hash + ".json";
}

ColorTableRestorationReport RandRColorTableRestoration::keepRecord(const std::filesystem::path& folder,
                                                                   const std::string& ownerName) {
    const auto path = folder / recordFileName(ownerName, connection_->displayName().value_or(""));
    ColorTableRestorationReport report;
    const bool reached = connection_->use([&](X11Connection::Session& session) {
        RandROutputGammaAccess access(session);
        report = keeper_->begin(access, path);
    });
    if (!reached)
        report.problems.push_back("The X display cannot be reached, so the colour tables Ulvo changes cannot be "
                                  "given back when it ends.");
    return report;
}

ColorTableRestorationReport RandRColorTableRestoration::giveBack() {
    ColorTableRestorationReport report;
    const bool reached = connection_->use([&](X11Connection::Session& session) {
        RandROutputGammaAccess access(session);
        report = keeper_->giveBack(access, true);
    });
    // Without the display its tables are gone with it; the record stays for a later start.
    if (!reached) report.problems.push_back("The X display cannot be reached to give its colour tables back.");
    return report;
}

} // namespace ulvo::platform
