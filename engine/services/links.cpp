#include "engine/services/links.h"

#include <spawn.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstring>
#include <vector>

extern char** environ;

namespace mh {

bool isOpenableUrl(const std::string& url) {
  static const std::string scheme = "https://";
  if (url.size() <= scheme.size() || url.compare(0, scheme.size(), scheme) != 0) return false;
  // The host: up to the first '/', '?' or '#', not empty.
  size_t hostEnd = url.find_first_of("/?#", scheme.size());
  if (hostEnd == scheme.size()) return false;
  for (unsigned char ch : url)
    if (ch <= 0x20 || ch == 0x7f) return false;
  return true;
}

bool spawnPlatformOpener(const std::string& url, int& pid, std::string& error) {
#ifdef __EMSCRIPTEN__
  // In the browser a link opens in a new tab, the way a phone's game hands it to the browser.
  (void)error;
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
  pid = 0;
  return true;
#endif
  std::string program = "xdg-open";
  std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t child = 0;
  int rc = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    error = "cannot start xdg-open: " + std::string(std::strerror(rc));
    return false;
  }
  pid = static_cast<int>(child);
  return true;
}

}  // namespace mh
