#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

struct inotify_event;

namespace ulvo::platform {

// A non-blocking, close-on-exec inotify descriptor watching `folder` for
// `events`; -1 when either cannot be set up.
int openInotifyWatch(const std::filesystem::path& folder, std::uint32_t events);

// Reads every event that waits on the (non-blocking) inotify descriptor and
// hands each to `visit`; true when anything was read.
bool readInotifyEvents(int inotifyFd, const std::function<void(const inotify_event& event)>& visit);

} // namespace ulvo::platform
