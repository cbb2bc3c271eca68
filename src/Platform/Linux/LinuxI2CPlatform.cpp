/*
 * Finds the I2C bus that leads to a monitor, carries out transfers on it and works out why a bus
 * cannot be used. connector() and monitorBuses() hand out packed 64-bit identities; transfer()
 * gives them to busOf(), which decodes them and checks them against sysfs again before a device
 * file is opened. Buses and connections found in one call are not kept for the next.
 * accessProblem() goes through the same folders on its own and stops at the first obstacle.
 */
#include "Platform/Linux/LinuxI2CPlatform.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <system_error>

#include "Platform/Linux/DrmConnectors.h"
#include "Platform/Shared/Edid.h"
#include "Platform/Shared/StableDisplayUUID.h"

namespace ulvo::platform {

namespace {
constexpr std::int32_t success = rawValue(I2CResultCode::success);
constexpr std::int32_t noDevice = rawValue(I2CResultCode::noDevice);
constexpr std::int32_t notAcknowledged = rawValue(I2CResultCode::notAcknowledged);
constexpr std::int32_t noReply = rawValue(I2CResultCode::noReply);
constexpr std::int32_t invalidArgument = rawValue(I2CResultCode::invalidArgument);
constexpr std::int32_t platformFailure = rawValue(I2CResultCode::platformFailure);

constexpr std::uint64_t connectorKind = 0x4;
constexpr std::uint64_t monitorBusKind = 0x5;
// Twenty bits hold the bus number, so the largest that fits is 1048575. connector(),
// monitorBuses() and accessProblem() leave out larger ones, which would otherwise be cut down to
// the number of a different bus.
constexpr std::uint32_t busMask = 0xFFFFF;

// Kind 4, name hash 0x89ABCDEF and bus 5 give 0x40089ABCDEF00005. Bits 52 to 59 stay zero, and
// decodeHardwareIdentity() relies on that.
std::uint64_t makeHardwareIdentity(std::uint64_t kind, const std::string& name, std::uint32_t bus) {
    return (kind << 60) | (static_cast<std::uint64_t>(fnv1a32(name)) << 20) | (bus & busMask);
}

struct DecodedHardwareIdentity {
    std::uint64_t kind;
    std::uint32_t nameHash;
    std::uint32_t bus;
};

std::optional<DecodedHardwareIdentity> decodeHardwareIdentity(std::uint64_t id) {
    // A number with any of bits 52 to 59 set cannot have come from makeHardwareIdentity().
    if ((id >> 52) & 0xFF) return std::nullopt;
    return DecodedHardwareIdentity{id >> 60, static_cast<std::uint32_t>((id >> 20) & 0xFFFFFFFFu),
                                   static_cast<std::uint32_t>(id & busMask)};
}

// Connector names as the kernel ("HDMI-A-1", "DVI-D-1") and as X drivers
// ("HDMI-1", "HDMI1", "DVI-D-0") spell them, reduced to one spelling.
std::string comparableConnectorName(std::string_view name) {
    // Keeps letters and digits in lower case, then shortens the type prefix: HDMI-A-1 becomes
    // hdmia1 and then hdmi1, which is also what HDMI-1 and HDMI1 come to.
    std::string reduced;
    for (char character : name)
        if (std::isalnum(static_cast<unsigned char>(character)))
            reduced += static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    for (const auto& [from, to] : {std::pair{"hdmia", "hdmi"}, std::pair{"hdmib", "hdmi"}, std::pair{"dvid", "dvi"},
                                   std::pair{"dvii", "dvi"}, std::pair{"dvia", "dvi"}}) {
        if (reduced.rfind(from, 0) == 0) {
            reduced = to + reduced.substr(std::string_view(from).size());
            break;
        }
    }
    return reduced;
}

std::int32_t openErrorCode(int error) {
    if (error == ENOENT || error == ENODEV || error == ENXIO) return noDevice;
    return platformFailure;
}

// ENXIO counts as a chip that did not answer here, although openErrorCode() takes it for a missing
// device: once the bus is open, the error concerns the chip and no longer the bus.
std::int32_t writeErrorCode(int error) {
    if (error == ENXIO || error == EREMOTEIO || error == EIO || error == ETIMEDOUT || error == EAGAIN)
        return notAcknowledged;
    if (error == ENODEV || error == ENOENT) return noDevice;
    return platformFailure;
}

// The file udev or systemd uses for `name`: the first of `folders` that has one, unless what is
// there masks it (an empty file, or a link to /dev/null).
std::optional<std::string> effectiveAccessFile(const std::vector<std::filesystem::path>& folders,
                                               const std::string& name) {
    for (const auto& folder : folders) {
        const auto path = folder / name;
        std::error_code error;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // found and ends the search instead of letting a later folder win.
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) continue;
        // The first entry found decides, even when a later folder has a usable file. A link to
        // /dev/null fails the regular-file test, an empty file has size 0, and a size that cannot
        // be read is treated the same way.
        if (!std::filesystem::is_regular_file(path, error) || std::filesystem::file_size(path, error) == 0 || error)
            return std::nullopt;
        return path.string();
    }
    return std::nullopt;
}

// Whether the group database names a group `i2c` (Debian has one only once i2c-tools made it).
bool i2cGroupListed(const std::filesystem::path& groupFile) {
    const auto text = readSmallFile(groupFile, 4 * 1024 * 1024);
    if (!text) return false;
    std::size_t start = 0;
    while (start < text->size()) {
        auto end = text->find('\n', start);
        // A last line without a newline runs to the end of the text; start then moves past it and
        // the loop stops.
        if (end == std::string::npos) end = text->size();
        // The match is made at the start of a line and includes the colon, so neither "my-i2c:"
        // nor "i2c-dev:" passes for the group.
        if (text->compare(start, 4, "i2c:") == 0) return true;
        start = end + 1;
    }
    return false;
}

// Chip addresses have seven bits, hence the limit of 0x7F. A write may carry no bytes, since its
// data address is sent anyway, but a read must ask for at least one. A transfer with neither part
// is refused, and transfer() depends on that when it takes the first chip from the read because
// there is no write.
bool validTransfer(const I2CTransfer& transfer) {
    if (transfer.write &&
        (transfer.write->chipAddress > 0x7F || transfer.write->bytes.size() > maximumI2CTransferLength))
        return false;
    if (transfer.read && (transfer.read->chipAddress > 0x7F || transfer.read->length == 0 ||
                          transfer.read->length > maximumI2CTransferLength))
        return false;
    return transfer.write || transfer.read;
}
} // namespace

LinuxI2CPlatform::LinuxI2CPlatform(DisplayConnectionLookup displays, std::shared_ptr<I2CBusAccess> buses,
                                   std::shared_ptr<Sleeper> sleeper, Folders folders)
    : displays_(std::move(displays)), buses_(std::move(buses)), sleeper_(std::move(sleeper)),
      folders_(std::move(folders)) {}

std::uint64_t LinuxI2CPlatform::connectorIdentity(const std::string& connectorFolderName, std::uint32_t bus) {
    return makeHardwareIdentity(connectorKind, connectorFolderName, bus);
}

std::uint64_t LinuxI2CPlatform::busIdentity(const std::string& adapterName, std::uint32_t bus) {
    return makeHardwareIdentity(monitorBusKind, adapterName, bus);
}

// monitorBuses() and busOf() both take the name from here, so they hash the same text for the same
// adapter. A name file that cannot be read counts as empty text.
std::string LinuxI2CPlatform::adapterName(std::uint32_t bus) const {
    return trimmedLine(
        readSmallFile(folders_.sysfs / "class" / "i2c-dev" / ("i2c-" + std::to_string(bus)) / "name", 256)
            .value_or(""));
}

std::filesystem::path LinuxI2CPlatform::deviceFile(std::uint32_t bus) const {
    return folders_.dev / ("i2c-" + std::to_string(bus));
}

I2CDisplayIdentityResult LinuxI2CPlatform::displayIdentity(std::uint32_t displayID) {
    // The lookup function may be empty; every display is then unknown.
    const auto display = displays_ ? displays_(displayID) : std::nullopt;
    if (!display) return {noDevice, {}};
    auto identity = display->identity;
    // The identity goes back under the number that was asked for, whatever the lookup put there.
    identity.displayID = displayID;
    return {success, identity};
}

I2CConnectorResult LinuxI2CPlatform::connector(std::uint32_t displayID) {
    const auto display = displays_ ? displays_(displayID) : std::nullopt;
    // A built-in panel is recognised by the identity's flag or by its output name; either is
    // enough. A display without an EDID is turned away because it would otherwise match any
    // connected connector whose EDID is empty too.
    if (!display || display->identity.builtin || isBuiltinConnectorName(display->outputName) || display->edid.empty())
        return {noDevice, {}};
    std::vector<DrmConnector> matches;
    for (auto& connector : readDrmConnectors(folders_.sysfs / "class" / "drm"))
        if (connector.connected && connector.edid == display->edid && !isBuiltinConnectorName(connector.connectorName))
            matches.push_back(std::move(connector));
    // Names are compared only when the EDID leaves several connectors. With a single match, a name
    // that the window system spells in some other way does no harm.
    if (matches.size() > 1) {
        const auto wanted = comparableConnectorName(display->outputName);
        std::erase_if(matches, [&](const DrmConnector& connector) {
            return comparableConnectorName(connector.connectorName) != wanted;
        });
    }
    // Unless exactly one connector is left, the answer is no device: picking one of several could
    // send commands to the wrong monitor.
    if (matches.size() != 1 || !matches.front().ddcBus || *matches.front().ddcBus > busMask) return {noDevice, {}};
    return {success, {connectorIdentity(matches.front().name, *matches.front().ddcBus), 1}};
}

I2CMonitorBusesResult LinuxI2CPlatform::monitorBuses() {
    std::vector<std::uint32_t> buses;
    std::error_code ec;
    // The error_code overloads make an unreadable folder end the listing with what was found so
    // far, instead of throwing.
    for (std::filesystem::directory_iterator it(folders_.dev, ec), end; !ec && it != end; it.increment(ec))
        if (auto bus = i2cBusNumber(it->path().filename().string()); bus && *bus <= busMask) buses.push_back(*bus);
    // Directory entries come in no fixed order; sorting makes the result follow the bus numbers.
    std::sort(buses.begin(), buses.end());

    I2CMonitorBusesResult result;
    for (const auto bus : buses) {
        auto opened = buses_->open(deviceFile(bus));
        if (!opened.connection || !opened.connection->supportsPlainI2C()) continue;
        auto& connection = *opened.connection;
        std::vector<std::uint8_t> edid(edidBlockLength);
        const std::uint8_t offset[] = {0x00};
        // Writing offset 0 sets the position the chip reads from, so the read starts at the
        // beginning of the EDID wherever an earlier reader stopped.
        if (connection.selectChip(edidChipAddress) != 0 || connection.write(offset) != 0 || connection.read(edid) != 0)
            continue;
        // A corrupted read must not be matched to a display.
        const auto info = parseEdid(edid);
        if (!info || !info->baseBlockChecksumValid) continue;
        // The first extension block may hold the serial text that tells
        // identical monitors apart: read both blocks again in one go.
        if (edid[126] > 0) {
            // Byte 126 of the base block counts the extension blocks, of which just the first is
            // fetched. The longer read replaces the checked block only if it succeeds and starts
            // with the same bytes, so a failed read, or a monitor exchanged in between, leaves the
            // base block in place.
            std::vector<std::uint8_t> extended(2 * edidBlockLength);
            if (connection.write(offset) == 0 && connection.read(extended) == 0 &&
                std::equal(edid.begin(), edid.end(), extended.begin()))
                edid = std::move(extended);
        }
        result.monitorBuses.push_back({busIdentity(adapterName(bus), bus), std::move(edid)});
    }
    return result;
}

// Used for the two problems whose remedy involves these files, an unloaded module and a refused
// permission; a missing node or a chip held by a driver is returned without them.
AccessProblem LinuxI2CPlatform::withAccessFiles(AccessProblem problem) const {
    problem.installedUdevRule = effectiveAccessFile(folders_.udevRuleFolders, udevRuleName);
    problem.installedModuleFile = effectiveAccessFile(folders_.modulesLoadFolders, moduleFileName);
    problem.i2cGroupExists = i2cGroupListed(folders_.groupFile);
    return problem;
}

// Goes from the general to the particular: the module, then the device nodes, then opening each
// candidate bus. The order matters, because without the module there are no nodes, and reporting
// one as missing would point to the wrong remedy.
std::optional<AccessProblem> LinuxI2CPlatform::accessProblem() {
    std::vector<std::uint32_t> present;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folders_.dev, ec), end; !ec && it != end; it.increment(ec))
        if (auto bus = i2cBusNumber(it->path().filename().string()); bus && *bus <= busMask) present.push_back(*bus);
    // i2c-dev registers its class in sysfs as it loads, and udev then makes the /dev nodes: with
    // that class present, the module is loaded and whatever node is absent is what is missing.
    std::error_code classError;
    if (present.empty() && !std::filesystem::is_directory(folders_.sysfs / "class" / "i2c-dev", classError))
        return withAccessFiles(AccessProblem{AccessProblemKind::i2cModuleNotLoaded, (folders_.dev / "i2c-*").string(),
                                             AccessRemedy::loadI2CDevModule, std::nullopt});
    // The binary_search below needs this order.
    std::sort(present.begin(), present.end());

    std::vector<std::uint32_t> candidates;
    // The lowest missing bus is kept, so the answer does not depend on the order in which the
    // connectors are read.
    std::optional<std::uint32_t> missing;
    for (const auto& connector : readDrmConnectors(folders_.sysfs / "class" / "drm")) {
        if (!connector.connected || !connector.ddcBus || *connector.ddcBus > busMask) continue;
        if (std::binary_search(present.begin(), present.end(), *connector.ddcBus))
            candidates.push_back(*connector.ddcBus);
        else if (!missing || *connector.ddcBus < *missing)
            missing = *connector.ddcBus;
    }
    // A connected monitor's bus without its device file: nothing can open it, whatever the
    // permissions of the others. With no node at all (a /dev that udev did not fill, a container
    // given none) and no monitor to name its bus, every node is missing.
    if (missing || present.empty())
        return AccessProblem{AccessProblemKind::busNodeMissing,
                             (missing ? deviceFile(*missing) : folders_.dev / "i2c-*").string(),
                             AccessRemedy::recreateBusNode, std::nullopt};
    // An adapter whose name cannot be read lacks the SMBus prefix and so stays a candidate.
    if (candidates.empty())
        for (const auto bus : present)
            if (adapterName(bus).rfind("SMBus", 0) != 0) candidates.push_back(bus);
    // Several connectors may name the same bus. Sorting puts equal numbers side by side, as unique
    // needs: 7, 4, 7 becomes 4, 7, and each bus is opened once.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    for (const auto bus : candidates) {
        auto opened = buses_->open(deviceFile(bus));
        if (!opened.connection) {
            if (opened.error == EACCES || opened.error == EPERM)
                return withAccessFiles(AccessProblem{AccessProblemKind::permissionDenied, deviceFile(bus).string(),
                                                     AccessRemedy::applyUdevRuleOrJoinI2CGroup, std::nullopt});
            // An open that failed for another reason has no remedy to offer here, so the next bus
            // is tried.
            continue;
        }
        // The address is selected and nothing more: no message is written or read, as EBUSY alone
        // tells that a driver has the chip.
        if (opened.connection->selectChip(ddcChipAddress) == EBUSY)
            return AccessProblem{AccessProblemKind::heldByKernelDriver, deviceFile(bus).string(),
                                 AccessRemedy::unloadKernelDriver, std::nullopt};
    }
    // This says that no obstacle was found on the candidates, not that a monitor answers on any of
    // them.
    return std::nullopt;
}

// Turns an identity back into a bus number by looking everything up again. The kind must fit the
// sort of address it came in, so a monitor bus identity is not accepted as a connector or the
// other way round.
std::optional<std::uint32_t> LinuxI2CPlatform::busOf(const I2CTarget& target) const {
    if (const auto* address = std::get_if<I2CBusAddress>(&target)) {
        const auto decoded = decodeHardwareIdentity(address->connectorIdentity);
        if (!decoded || decoded->kind != connectorKind || address->bus != 0) return std::nullopt;
        // The name hash alone is not enough: the connector must still be connected and lead to the
        // same bus. One without a bus cannot match, since an empty optional is unequal to any
        // number.
        for (const auto& connector : readDrmConnectors(folders_.sysfs / "class" / "drm"))
            if (fnv1a32(connector.name) == decoded->nameHash && connector.connected && connector.ddcBus == decoded->bus)
                return decoded->bus;
        return std::nullopt;
    }
    const auto decoded = decodeHardwareIdentity(std::get<I2CMonitorBusAddress>(target).hardwareIdentity);
    if (!decoded || decoded->kind != monitorBusKind || fnv1a32(adapterName(decoded->bus)) != decoded->nameHash)
        return std::nullopt;
    std::error_code ec;
    // The name came from sysfs, which does not show whether the node in /dev exists, so that is
    // checked separately.
    if (!std::filesystem::exists(deviceFile(decoded->bus), ec)) return std::nullopt;
    return decoded->bus;
}

// The steps run in a fixed order: validate, find the bus, open it, select the chip, write, wait,
// read. A failure up to and including the write returns its code at once with no bytes. A failure
// in the read part goes into readCode instead, which lets a caller tell a request that was not
// delivered from a reply that did not come.
I2CTransferResult LinuxI2CPlatform::transfer(const I2CTarget& target, const I2CTransfer& transfer) {
    if (!validTransfer(transfer)) return {invalidArgument, 0, {}};
    const auto bus = busOf(target);
    if (!bus) return {noDevice, 0, {}};
    auto opened = buses_->open(deviceFile(*bus));
    if (!opened.connection) return {openErrorCode(opened.error), 0, {}};
    auto& connection = *opened.connection;

    // Reaching the chip is part of starting the transaction.
    const std::uint8_t selectedChip = transfer.write ? transfer.write->chipAddress : transfer.read->chipAddress;
    if (connection.selectChip(selectedChip) != 0) return {platformFailure, 0, {}};

    I2CTransferResult result;
    if (transfer.write) {
        std::vector<std::uint8_t> message;
        // The extra byte is the data address, which leads the message: address 0x51 with bytes
        // 0x82 0x01 0x10 goes out as 0x51 0x82 0x01 0x10. The length limit in validTransfer() does
        // not count it.
        message.reserve(transfer.write->bytes.size() + 1);
        message.push_back(transfer.write->dataAddress);
        message.insert(message.end(), transfer.write->bytes.begin(), transfer.write->bytes.end());
        if (const int error = connection.write(message)) return {writeErrorCode(error), 0, {}};
    }
    if (transfer.read) {
        // A delay that is zero, negative, infinite or not a number is skipped and does not reach
        // the sleeper. The wait comes before a read even if nothing was written.
        if (sleeper_ && std::isfinite(transfer.replyDelaySeconds) && transfer.replyDelaySeconds > 0)
            sleeper_->sleep(transfer.replyDelaySeconds);
        // The chip chosen before the write is still selected, so a second selection is needed only
        // when the reply comes from another address.
        if (transfer.read->chipAddress != selectedChip && connection.selectChip(transfer.read->chipAddress) != 0) {
            result.readCode = platformFailure;
            return result;
        }
        // The size of the buffer tells read() how much to fetch. It is moved into the result only
        // after success, so a failed read hands out no partial bytes.
        std::vector<std::uint8_t> bytes(transfer.read->length);
        if (connection.read(bytes) != 0) {
            result.readCode = noReply;
            return result;
        }
        result.bytes = std::move(bytes);
    }
    return result;
}

} // namespace ulvo::platform
