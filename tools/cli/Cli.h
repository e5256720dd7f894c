// The command framework of vandrel-cli: global options, self-registering commands, exit codes.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/MessageSink.h"

namespace vandrel::cli {

enum ExitCode : int { kExitOk = 0, kExitFailure = 1, kExitUsage = 2 };

struct GlobalOptions {
  std::optional<std::string> userData;    // --user-data DIR
  std::optional<std::string> winePrefix;  // --wine-prefix DIR
  std::optional<int> language;            // --language N
};

struct Context {
  GlobalOptions global;
  std::vector<std::string> args;  // the words after the command name
  std::ostream& out;
  std::ostream& err;
  MessageSink& messages;  // core messages go to standard error
};

struct Command {
  std::string name;     // "package", "resource", ...
  std::string summary;  // one line for the command list
  std::string usage;    // the full help text shown by `--help`
  std::function<int(Context&)> run;
};

// Registers a command at start-up; use one static instance per command.
struct CommandRegistration {
  explicit CommandRegistration(Command command);
};

// Argument helpers shared by the command files.
// Removes `flag` from args when present; returns whether it was.
bool TakeFlag(std::vector<std::string>& args, const std::string& flag);
// Removes `option VALUE` (or `option=VALUE`) from args; returns the value. Sets `missingValue`
// when the option is present without a value.
std::optional<std::string> TakeOption(std::vector<std::string>& args, const std::string& option, bool& missingValue);
// Prints "vandrel-cli: <text>" to err and returns the given exit code.
int Fail(Context& ctx, const std::string& text, int code = kExitFailure);
int UsageError(Context& ctx, const std::string& text, const std::string& usage);
// True when args ask for help (-h / --help); prints usage then.
bool WantsHelp(Context& ctx, const std::string& usage);
// Text as it may reach a terminal: control characters, bidirectional controls, line and paragraph
// separators and bytes that are not UTF-8 are written as visible escapes (ESC as \x1b, U+202E as
// \u202e, a stray byte 0x9B as \x9b), so a name read from disk can neither move the cursor nor
// reorder what is shown. Line feeds and tabs stay. The escapes of characters other than C0 controls
// are also JSON's, so JSON output stays valid.
std::string EscapeForTerminal(std::string_view text);

// Parses a number written in decimal or as 0x-prefixed / plain 8-digit hexadecimal.
std::optional<std::uint32_t> ParseHex32(const std::string& text);
std::optional<long long> ParseInteger(const std::string& text);

}  // namespace vandrel::cli
