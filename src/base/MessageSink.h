// How the core tells the user something. Core code never opens a window: the GUI shows each
// message in a modal box, the CLI prints it to standard error, tests collect the texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vandrel {

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void Show(std::string_view text) = 0;
};

// Drops every message; for callers that check results themselves.
class NullMessageSink final : public MessageSink {
 public:
  void Show(std::string_view) override {}
};

// Keeps every message in order; used by tests and by batch callers that report at the end.
class CollectingMessageSink final : public MessageSink {
 public:
  void Show(std::string_view text) override { messages.emplace_back(text); }
  std::vector<std::string> messages;
};

// Prints each message on its own line to standard error.
class StderrMessageSink final : public MessageSink {
 public:
  void Show(std::string_view text) override;
};

}  // namespace vandrel
