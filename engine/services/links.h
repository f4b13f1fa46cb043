// Store links: addresses handed to the platform's opener (the desktop's `xdg-open`, which
// picks the browser or store app). Only https:// addresses are opened: a configuration file
// is data, and data must not be able to run a local program or open a local file.
#pragma once

#include <functional>
#include <string>

namespace mh {

// Opens an address; false with the reason in `error` when it could not be handed over.
using UrlOpener = std::function<bool(const std::string& url, std::string& error)>;

// An https:// address with a host and no spaces or control characters.
bool isOpenableUrl(const std::string& url);

// Starts `xdg-open URL` with an argument vector (posix_spawnp, no shell), so nothing in the
// address is ever interpreted. Returns the child's process id in `pid` for reaping.
bool spawnPlatformOpener(const std::string& url, int& pid, std::string& error);

}  // namespace mh
