// How the core asks the user a question. Core code never opens a dialog: the GUI shows a modal
// box or a folder chooser, the CLI answers from its options, tests script the answers.
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vandrel {

class Prompts {
 public:
  virtual ~Prompts() = default;
  // A question with the buttons Yes and No; true for Yes.
  virtual bool AskYesNo(std::string_view text) = 0;
  // A question with the buttons OK and Cancel; true for OK.
  virtual bool AskOkCancel(std::string_view text) = 0;
  // A folder chooser starting at `start`; nullopt when the user cancels.
  virtual std::optional<std::filesystem::path> ChooseFolder(const std::filesystem::path& start) = 0;
};

// Answers every question the same way and chooses a fixed folder (or cancels).
class FixedPrompts final : public Prompts {
 public:
  explicit FixedPrompts(bool answer, std::optional<std::filesystem::path> folder = std::nullopt)
      : answer_(answer), folder_(std::move(folder)) {}
  bool AskYesNo(std::string_view) override { return answer_; }
  bool AskOkCancel(std::string_view) override { return answer_; }
  std::optional<std::filesystem::path> ChooseFolder(const std::filesystem::path&) override { return folder_; }

 private:
  bool answer_;
  std::optional<std::filesystem::path> folder_;
};

// Answers from a script, in order, and records every question and folder start it was given.
// A question beyond the script is answered No / Cancel; a folder choice beyond it cancels.
class ScriptedPrompts final : public Prompts {
 public:
  ScriptedPrompts& Answer(bool yes) {
    answers_.push_back(yes);
    return *this;
  }
  ScriptedPrompts& Folder(std::optional<std::filesystem::path> folder) {
    folders_.push_back(std::move(folder));
    return *this;
  }
  bool AskYesNo(std::string_view text) override { return Next(text); }
  bool AskOkCancel(std::string_view text) override { return Next(text); }
  std::optional<std::filesystem::path> ChooseFolder(const std::filesystem::path& start) override {
    folderStarts.push_back(start);
    if (folders_.empty()) return std::nullopt;
    auto f = folders_.front();
    folders_.pop_front();
    return f;
  }

  std::vector<std::string> questions;
  std::vector<std::filesystem::path> folderStarts;

 private:
  bool Next(std::string_view text) {
    questions.emplace_back(text);
    if (answers_.empty()) return false;
    bool a = answers_.front();
    answers_.pop_front();
    return a;
  }
  std::deque<bool> answers_;
  std::deque<std::optional<std::filesystem::path>> folders_;
};

}  // namespace vandrel
