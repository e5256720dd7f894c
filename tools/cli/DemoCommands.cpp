// `vandrel-cli demo DIR`: writes the demo game, a Wine prefix with an installed game and a user-data
// folder of invented neighborhoods.
#include <ostream>

#include "Cli.h"
#include "Json.h"
#include "demo/DemoGame.h"
#include "platform/Paths.h"

namespace vandrel::cli {
namespace {

constexpr const char* kDemoUsage =
    "usage: vandrel-cli demo [--json] DIR\n"
    "\n"
    "Writes a demo game into DIR, which must not exist or be empty: DIR becomes a Wine prefix\n"
    "(system.reg, user.reg and drive_c) with the game's registry keys, its expansion packs and a\n"
    "user-data folder holding four neighborhoods (N001, N002, G001, F001) with characters,\n"
    "households, relationships, family ties, genes and thumbnails, custom genes in Downloads, a\n"
    "Bodyshop package in SavedSims and a clone file. Every run writes the same bytes.\n"
    "\n"
    "Then try:  vandrel-cli --wine-prefix DIR environment\n"
    "\n"
    "Options:\n"
    "  --json   print the result as JSON\n";

// A path as one shell word, quoted when it holds anything but plain characters.
std::string ShellWord(const std::string& text) {
  if (text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+=:,@") ==
      std::string::npos)
    return text;
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

int RunDemo(Context& ctx) {
  if (WantsHelp(ctx, kDemoUsage)) return kExitOk;
  const bool json = TakeFlag(ctx.args, "--json");
  if (ctx.args.size() != 1) return UsageError(ctx, "demo needs exactly one folder", kDemoUsage);
  for (const auto& a : ctx.args)
    if (a.rfind("-", 0) == 0) return UsageError(ctx, "unknown option " + a, kDemoUsage);

  const std::filesystem::path prefix = PathFromUtf8(ctx.args[0]);
  demo::DemoWriteResult result;
  Status status = demo::WriteDemoGame(prefix, &result);
  if (!status) return Fail(ctx, status.message());

  if (json) {
    JsonWriter w(ctx.out);
    w.BeginObject()
        .Field("winePrefix", std::filesystem::absolute(prefix).string())
        .Field("userDataFolder", result.userDataFolder.string())
        .Field("files", static_cast<unsigned long long>(result.fileCount))
        .Field("bytes", static_cast<unsigned long long>(result.byteCount))
        .EndObject();
    w.Finish();
  } else {
    ctx.out << "Wrote the demo game: " << result.fileCount << " files, " << result.byteCount << " bytes\n"
            << "Wine prefix: " << std::filesystem::absolute(prefix).string() << '\n'
            << "User-data folder: " << result.userDataFolder.string() << '\n'
            << "Try: vandrel-cli --wine-prefix " << ShellWord(prefix.string()) << " neighborhoods\n";
  }
  return kExitOk;
}

const CommandRegistration kDemo({"demo", "write a demo game folder (a Wine prefix) for trying things out", kDemoUsage,
                                 RunDemo});

}  // namespace
}  // namespace vandrel::cli
