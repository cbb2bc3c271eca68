/*
 * Reads and loads the gamma ramps of X outputs by name, and ties them to a record file so that
 * changed ramps can be given back. RandRColorTableRestoration runs inside connection_->use(),
 * wraps the session in a RandROutputGammaAccess and hands that to the keeper; if the display
 * cannot be reached, the keeper is not called and the report names the problem. shown() and load()
 * look the output's CRTC up again on each call, so a changed layout is noticed.
 */
#include "Platform/Linux/X11/RandRColorTableRestoration.h"

#include <algorithm>
#include <cstdio>

#include "Platform/Linux/X11/RandRLayout.h"
#include "Platform/Linux/X11/RandRScreenAccess.h"
#include "Platform/Linux/X11/RandRWireProtocol.h"

namespace ulvo::platform {

namespace {

// FNV-1a: the same in every run and build.
std::uint64_t colorTableDisplayHash(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    // Bytes are taken as unsigned, because a negative char would be sign-extended and flip the
    // upper bits of the hash.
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
    // ":0.0" becomes ":0", while ":0.1" names another screen and stays. The dot must follow the
    // colon, so the dots of a host name, as in "a.b:0", are left alone.
    if (colon != std::string::npos && dot != std::string::npos && dot > colon && name.substr(dot) == ".0")
        name.erase(dot);
    return name;
}

} // namespace

std::optional<RandROutputGammaAccess::Showing> RandROutputGammaAccess::crtcOf(const std::string& output) {
    // No CRTC, no mode; RandR's connection state of an output that has no monitor.
    constexpr std::uint32_t none = 0;
    constexpr int disconnected = 1;
    session_.clearErrors();
    const auto resources = readRandRScreenResources(session_);
    if (!resources) return std::nullopt;
    const auto infos = readRandROutputInfos(session_, resources->outputs, resources->configTimestamp);
    std::uint32_t crtc = none;
    std::uint32_t found = none;
    // infos runs parallel to resources->outputs, so one index serves both. An output of that name
    // without a CRTC does not end the search, and a connection state that is unknown still counts.
    for (std::size_t index = 0; index < infos.size() && crtc == none; ++index) {
        const auto& info = infos[index];
        if (info && info->name == output && info->connection != disconnected) {
            crtc = info->crtc;
            found = resources->outputs[index];
        }
    }
    if (crtc == none) return std::nullopt;
    // send() only queues, so both requests go out together and cost one round trip.
    const auto crtcRequest =
        session_.send(encodeRandRGetCrtcInfo(session_.randrOpcode(), crtc, resources->configTimestamp));
    const auto sizeRequest = session_.send(encodeRandRGetCrtcGammaSize(session_.randrOpcode(), crtc));
    const auto crtcInfo = session_.reply(crtcRequest, decodeRandRCrtcInfoReply);
    const auto size = session_.reply(sizeRequest, decodeRandRCrtcGammaSizeReply);
    // A CRTC without a mode is switched off and shows nothing.
    if (!crtcInfo || crtcInfo->mode == none) return std::nullopt;
    // The sync also catches errors from the requests further up, since the errors were cleared at
    // the start.
    if (session_.syncAndTakeError() != 0 || !size || size->size == 0) return std::nullopt;
    return Showing{found, crtc, size->size};
}

std::optional<OutputGammaAccess::Shown> RandROutputGammaAccess::shown(const std::string& output) {
    const auto crtc = crtcOf(output);
    if (!crtc) return std::nullopt;
    session_.clearErrors();
    auto gamma = session_.reply(session_.send(encodeRandRGetCrtcGamma(session_.randrOpcode(), crtc->crtc)),
                                decodeRandRCrtcGammaReply);
    std::optional<Shown> result;
    if (session_.syncAndTakeError() == 0 && gamma && !gamma->red.empty())
        result = Shown{crtc->crtc, {std::move(gamma->red), std::move(gamma->green), std::move(gamma->blue)}, {}};
    // The EDID is read after the error check, so an X error from that request cannot cost the ramp
    // already read.
    if (result) result->monitor = randrMonitorOfEdid(readOutputEdid(session_, crtc->output));
    return result;
}

bool RandROutputGammaAccess::load(const std::string& output, const HardwareGammaRamp& ramp) {
    const auto crtc = crtcOf(output);
    // A ramp of another size was recorded for another mode or CRTC: it cannot be given back.
    if (!crtc || static_cast<std::size_t>(crtc->rampSize) != ramp.red.size() || ramp.green.size() != ramp.red.size() ||
        ramp.blue.size() != ramp.red.size())
        return false;
    session_.clearErrors();
    // Setting a ramp has no reply, so success shows only in the sync that follows finding no
    // error.
    session_.send(encodeRandRSetCrtcGamma(session_.randrOpcode(), crtc->crtc, ramp.red, ramp.green, ramp.blue));
    return session_.syncAndTakeError() == 0;
}

std::optional<std::string> RandROutputGammaAccess::outputName(std::uint32_t output) {
    session_.clearErrors();
    const auto resources = readRandRScreenResources(session_);
    if (!resources) return std::nullopt;
    // An id that is no longer listed is turned away here, before a request for it could draw an X
    // error.
    if (std::find(resources->outputs.begin(), resources->outputs.end(), output) == resources->outputs.end())
        return std::nullopt;
    const auto info = readRandROutputInfos(session_, {output}, resources->configTimestamp).front();
    if (!info) return std::nullopt;
    return info->name;
}

RandRColorTableRestoration::RandRColorTableRestoration(std::shared_ptr<RandRConnection> connection,
                                                       std::shared_ptr<ColorTableKeeper> keeper)
    : connection_(std::move(connection)), keeper_(std::move(keeper)) {}

std::string RandRColorTableRestoration::recordFileName(const std::string& ownerName, const std::string& displayName) {
    // Sixteen digits and the terminating zero; %016llx pads short values, so the length is fixed.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(colorTableDisplayHash(colorTableDisplayKey(displayName))));
    return ownerName + ".colour-tables-" + hash + ".json";
}

ColorTableRestorationReport RandRColorTableRestoration::keepRecord(const std::filesystem::path& folder,
                                                                   const std::string& ownerName) {
    // The path depends on folder, owner and display name alone, so a later run on the same display
    // meets the same file.
    const auto path = folder / recordFileName(ownerName, connection_->displayName().value_or(""));
    ColorTableRestorationReport report;
    const bool reached = connection_->use([&](RandRConnection::Session& session) {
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
    const bool reached = connection_->use([&](RandRConnection::Session& session) {
        RandROutputGammaAccess access(session);
        report = keeper_->giveBack(access, true);
    });
    // Without the display its tables are gone with it; the record stays for a later start.
    if (!reached) report.problems.push_back("The X display cannot be reached to give its colour tables back.");
    return report;
}

} // namespace ulvo::platform
