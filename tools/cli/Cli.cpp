#include "Cli.h"
#include "Discovery.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <streambuf>
#include <string_view>

#include "platform/FileIo.h"
#include "platform/Processes.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include "platform/WindowsText.h"
#endif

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
    std::string line = EscapeForTerminal(WithPlainLineFeeds(text)) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
};

// The length of the UTF-8 sequence a lead byte starts; 0 for a byte that starts none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// A stream buffer that passes everything written through EscapeForTerminal to another buffer. It
// passes on whole lines (and whatever is there when flushed), keeping back only a UTF-8 sequence
// not yet complete.
class EscapingBuffer final : public std::streambuf {
 public:
  explicit EscapingBuffer(std::streambuf* target) : target_(target) {}
  ~EscapingBuffer() override { Drain(true); }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_ += traits_type::to_char_type(c);
    if (c == '\n' || pending_.size() >= 4096) {
      if (!Drain(false)) return traits_type::eof();
    }
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pending_.append(s, static_cast<std::size_t>(n));
    if (pending_.find('\n') != std::string::npos || pending_.size() >= 4096) {
      if (!Drain(false)) return 0;
    }
    return n;
  }
  int sync() override { return Drain(false) && target_->pubsync() == 0 ? 0 : -1; }

 private:
  // Writes out what is pending, except an incomplete UTF-8 sequence at its end (unless `all`).
  bool Drain(bool all) {
    std::size_t keep = 0;
    if (!all) {
      // A sequence begun within the last three bytes and not complete waits for its rest.
      for (std::size_t back = 1; back <= 3 && back <= pending_.size(); ++back) {
        const auto byte = static_cast<unsigned char>(pending_[pending_.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;
        const std::size_t length = SequenceLength(byte);
        if (length > back) keep = back;
        break;
      }
    }
    const std::string out = EscapeForTerminal(std::string_view(pending_).substr(0, pending_.size() - keep));
    pending_.erase(0, pending_.size() - keep);
    return target_->sputn(out.data(), static_cast<std::streamsize>(out.size())) ==
           static_cast<std::streamsize>(out.size());
  }

  std::streambuf* target_;
  std::string pending_;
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

std::string EscapeForTerminal(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  auto escapeByte = [&](unsigned char b) {
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 15];
  };
  auto escapeCodePoint = [&](char32_t c) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 15];
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      if ((lead < 0x20 && lead != '\n' && lead != '\t')) escapeByte(lead);
      else if (lead == 0x7F) escapeCodePoint(lead);
      else out += static_cast<char>(lead);
      ++i;
      continue;
    }
    const std::size_t length = SequenceLength(lead);
    char32_t c = length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool valid = length > 1 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (b & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (valid && (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) valid = false;
    if (!valid) {
      escapeByte(lead);
      ++i;
      continue;
    }
    const bool hidden = (c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
                        c == 0x200E || c == 0x200F || c == 0x061C || c == 0x2028 || c == 0x2029;
    if (hidden) escapeCodePoint(c);
    else out.append(text.substr(i, length));
    i += length;
  }
  return out;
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
  vandrel::PrepareProcess();
  std::vector<std::string> args(argv + 1, argv + argc);
#ifdef _WIN32
  // The arguments in UTF-8, like every other text of the program: the C runtime's argv has them in
  // the code page, where a name outside it is lost.
  int wideCount = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wideCount)) {
    args.clear();
    for (int n = 1; n < wideCount; ++n) args.push_back(vandrel::Narrow(wide[n]));
    LocalFree(wide);
  }
  // A console shows the UTF-8 output as it is meant, and lines end with a line feed as on every
  // other platform (the C runtime's text mode would add a carriage return to each).
  SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  // Names read from disk reach the terminal only escaped, on both streams.
  EscapingBuffer escapedOut(std::cout.rdbuf());
  EscapingBuffer escapedErr(std::cerr.rdbuf());
  std::streambuf* const plainOut = std::cout.rdbuf(&escapedOut);
  std::streambuf* const plainErr = std::cerr.rdbuf(&escapedErr);
  struct RestoreStreams {
    std::streambuf* out;
    std::streambuf* err;
    ~RestoreStreams() {
      std::cout.flush();
      std::cerr.flush();
      std::cout.rdbuf(out);
      std::cerr.rdbuf(err);
    }
  } restore{plainOut, plainErr};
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
