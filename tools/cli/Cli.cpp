#include "Cli.h"
#include "Discovery.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>

#include "platform/FileIo.h"

namespace vandrel::cli {
namespace {

std::map<std::string, Command>& Commands() {
  static std::map<std::string, Command> commands;
  return commands;
}

constexpr const char* kUsage =
    "usage: vandrel-cli [--user-data DIR | --wine-prefix DIR] [--language N] COMMAND [ARGS...]\n"
    "\n"
    "Edits the saved neighborhoods of The Sims 2 from the command line.\n"
    "Every command takes --help.\n"
    "\n"
    "Commands:\n";

void PrintUsage(std::ostream& os) {
  os << kUsage;
  for (const auto& [name, cmd] : Commands()) {
    os << "  " << name;
    for (std::size_t i = name.size(); i < 18; ++i) os << ' ';
    os << cmd.summary << '\n';
  }
}

// The core's messages on standard error, one per line. Their CR LF line breaks are for message
// boxes; here lines end with a plain line feed.
std::string WithPlainLineFeeds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

class CliMessageSink final : public MessageSink {
 public:
  void Show(std::string_view text) override {
    std::string line = WithPlainLineFeeds(text) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
};

// Whether everything written to standard output reached it; a full disk or a closed pipe is a
// failure of the command, whatever it did besides.
bool OutputWritten() {
  errno = 0;
  std::cout.flush();
  return std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout);
}

int Finish(int code) {
  if (OutputWritten()) return code;
  const int error = errno;
  std::cerr << "vandrel-cli: cannot write the output: " << (error != 0 ? std::strerror(error) : "write error") << '\n';
  return code == kExitOk ? kExitFailure : code;
}

}  // namespace

CommandRegistration::CommandRegistration(Command command) {
  std::string name = command.name;
  Commands().emplace(std::move(name), std::move(command));
}

bool TakeFlag(std::vector<std::string>& args, const std::string& flag) {
  auto it = std::find(args.begin(), args.end(), flag);
  if (it == args.end()) return false;
  args.erase(it);
  return true;
}

std::optional<std::string> TakeOption(std::vector<std::string>& args, const std::string& option, bool& missingValue) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == option) {
      if (i + 1 >= args.size()) {
        missingValue = true;
        args.erase(args.begin() + static_cast<long>(i));
        return std::nullopt;
      }
      std::string value = args[i + 1];
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
      return value;
    }
    if (args[i].rfind(option + "=", 0) == 0) {
      std::string value = args[i].substr(option.size() + 1);
      args.erase(args.begin() + static_cast<long>(i));
      return value;
    }
  }
  return std::nullopt;
}

int Fail(Context& ctx, const std::string& text, int code) {
  ctx.err << "vandrel-cli: " << WithPlainLineFeeds(text) << '\n';
  return code;
}

int UsageError(Context& ctx, const std::string& text, const std::string& usage) {
  ctx.err << "vandrel-cli: " << text << '\n' << usage;
  if (!usage.empty() && usage.back() != '\n') ctx.err << '\n';
  return kExitUsage;
}

bool WantsHelp(Context& ctx, const std::string& usage) {
  for (const auto& a : ctx.args) {
    if (a == "-h" || a == "--help") {
      ctx.out << usage;
      if (!usage.empty() && usage.back() != '\n') ctx.out << '\n';
      return true;
    }
  }
  return false;
}

std::optional<std::uint32_t> ParseHex32(const std::string& text) {
  std::string t = text;
  if (t.rfind("0x", 0) == 0 || t.rfind("0X", 0) == 0) t = t.substr(2);
  if (t.empty() || t.size() > 8) return std::nullopt;
  std::uint32_t v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v, 16);
  if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
  return v;
}

std::optional<long long> ParseInteger(const std::string& text) {
  long long v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 10);
  if (text.empty() || ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
  return v;
}

}  // namespace vandrel::cli

int main(int argc, char** argv) {
  using namespace vandrel::cli;
  vandrel::PrepareProcessForFileWrites();
  std::vector<std::string> args(argv + 1, argv + argc);
  CliMessageSink sink;
  Context ctx{{}, {}, std::cout, std::cerr, sink};

  // Global options come before the command.
  std::size_t i = 0;
  while (i < args.size() && args[i].rfind("-", 0) == 0) {
    const std::string& a = args[i];
    auto value = [&](const std::string& name) -> std::optional<std::string> {
      if (a.rfind(name + "=", 0) == 0) return a.substr(name.size() + 1);
      if (a == name && i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    if (a == "-h" || a == "--help") {
      PrintUsage(std::cout);
      return Finish(kExitOk);
    } else if (a.rfind("--user-data", 0) == 0) {
      auto v = value("--user-data");
      if (!v) return UsageError(ctx, "--user-data needs a folder", "");
      ctx.global.userData = *v;
    } else if (a.rfind("--wine-prefix", 0) == 0) {
      auto v = value("--wine-prefix");
      if (!v) return UsageError(ctx, "--wine-prefix needs a folder", "");
      ctx.global.winePrefix = *v;
    } else if (a.rfind("--language", 0) == 0) {
      auto v = value("--language");
      auto n = v ? ParseInteger(*v) : std::nullopt;
      if (!n || *n < 1 || *n > 99) return UsageError(ctx, "--language needs a language number", "");
      ctx.global.language = static_cast<int>(*n);
    } else {
      std::cerr << "vandrel-cli: unknown option " << a << '\n';
      PrintUsage(std::cerr);
      return kExitUsage;
    }
    ++i;
  }
  if (i >= args.size()) {
    PrintUsage(std::cerr);
    return kExitUsage;
  }
  std::string name = args[i];
  if (name == "help") {
    PrintUsage(std::cout);
    return Finish(kExitOk);
  }
  auto it = Commands().find(name);
  if (it == Commands().end()) {
    std::cerr << "vandrel-cli: unknown command '" << name << "'\n";
    PrintUsage(std::cerr);
    return kExitUsage;
  }
  ctx.args.assign(args.begin() + static_cast<long>(i) + 1, args.end());
  try {
    RecoverStoppedWork(ctx);
    return Finish(it->second.run(ctx));
  } catch (const std::exception& e) {
    std::cerr << "vandrel-cli: " << e.what() << '\n';
    return Finish(kExitFailure);
  }
}
