#include "Discovery.h"

#include <filesystem>
#include <string>

namespace vandrel::cli {

DiscoveryOptions DiscoveryOptionsOf(const Context& ctx) {
  DiscoveryOptions options;
  if (ctx.global.userData) options.userData = std::filesystem::path(*ctx.global.userData);
  if (ctx.global.winePrefix) options.winePrefix = std::filesystem::path(*ctx.global.winePrefix);
  if (ctx.global.language) options.arguments = {"/l", std::to_string(*ctx.global.language)};
  return options;
}

}  // namespace vandrel::cli
