#include "Discovery.h"

#include <filesystem>
#include <string>

#include "environment/Backups.h"
#include "environment/Settings.h"
#include "platform/Paths.h"

namespace vandrel::cli {

DiscoveryOptions DiscoveryOptionsOf(const Context& ctx) {
  DiscoveryOptions options;
  if (ctx.global.userData) options.userData = PathFromUtf8(*ctx.global.userData);
  if (ctx.global.winePrefix) options.winePrefix = PathFromUtf8(*ctx.global.winePrefix);
  if (ctx.global.language) options.arguments = {"/l", std::to_string(*ctx.global.language)};
  return options;
}

void RecoverStoppedWork(Context& ctx) {
  Settings settings = Settings::ForCurrentUser();
  GameEnvironment env = DiscoverGame(settings, DiscoveryOptionsOf(ctx));
  for (const std::string& message : RecoverInterruptedWork(env, settings)) ctx.messages.Show(message);
}

}  // namespace vandrel::cli
