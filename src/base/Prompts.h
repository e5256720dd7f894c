// How the core asks the user a question. Core code never opens a dialog: the GUI shows a modal
// box or a folder chooser, the CLI answers from its options, tests script the answers.
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vandrel {

// The answer to a question about unsaved changes.
enum class UnsavedAnswer { Save, Discard, Cancel };

// The answer when files of the open neighborhood were changed by another program since they were
// loaded: load them again (the unsaved changes are dropped), write over them after a backup, or
// leave everything as it is.
enum class ChangedFilesAnswer { Reload, Overwrite, Cancel };

// A file chooser's filter in the form "All (*.png;*.jpg)|*.png;*.jpg|Bitmap Files (*.bmp)|*.bmp": pairs of a
// caption and its patterns, separated by "|".
class Prompts {
 public:
  virtual ~Prompts() = default;
  // A question with the buttons Yes and No; true for Yes.
  virtual bool AskYesNo(std::string_view text) = 0;
  // A question with the buttons OK and Cancel; true for OK.
  virtual bool AskOkCancel(std::string_view text) = 0;
  // A folder chooser starting at `start`; nullopt when the user cancels.
  virtual std::optional<std::filesystem::path> ChooseFolder(const std::filesystem::path& start) = 0;
  // A question about unsaved changes with the buttons Save, Discard and Cancel. Callers that do not
  // override it get Cancel, which changes nothing.
  virtual UnsavedAnswer AskSaveDiscardCancel(std::string_view) { return UnsavedAnswer::Cancel; }
  // A question about files another program changed, with the buttons Reload, Overwrite and Cancel.
  // Callers that do not override it get Cancel, which writes nothing.
  virtual ChangedFilesAnswer AskReloadOverwriteCancel(std::string_view) { return ChangedFilesAnswer::Cancel; }
  // A chooser for an existing file to open, starting in `start`, with `filter`, showing first the
  // filter at `shownFilter` (counted from 0); nullopt when the user cancels.
  virtual std::optional<std::filesystem::path> ChooseOpenFile(const std::filesystem::path&, std::string_view,
                                                              std::size_t shownFilter = 0) {
    (void)shownFilter;
    return std::nullopt;
  }
  // A chooser for a file to save, starting in `start` with `name` proposed; nullopt when cancelled.
  virtual std::optional<std::filesystem::path> ChooseSaveFile(const std::filesystem::path&, std::string_view,
                                                              std::string_view) {
    return std::nullopt;
  }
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
    return NextFile();
  }
  // The unsaved-changes question takes its answer from its own script.
  ScriptedPrompts& AnswerUnsaved(UnsavedAnswer answer) {
    unsaved_.push_back(answer);
    return *this;
  }
  UnsavedAnswer AskSaveDiscardCancel(std::string_view text) override {
    questions.emplace_back(text);
    if (unsaved_.empty()) return UnsavedAnswer::Cancel;
    UnsavedAnswer a = unsaved_.front();
    unsaved_.pop_front();
    return a;
  }
  // The question about changed files takes its answer from its own script.
  ScriptedPrompts& AnswerChanged(ChangedFilesAnswer answer) {
    changed_.push_back(answer);
    return *this;
  }
  ChangedFilesAnswer AskReloadOverwriteCancel(std::string_view text) override {
    questions.emplace_back(text);
    if (changed_.empty()) return ChangedFilesAnswer::Cancel;
    ChangedFilesAnswer a = changed_.front();
    changed_.pop_front();
    return a;
  }
  // File choosers take their answers from the folder script, in order with folder choices.
  std::optional<std::filesystem::path> ChooseOpenFile(const std::filesystem::path& start, std::string_view filter,
                                                      std::size_t shownFilter = 0) override {
    folderStarts.push_back(start);
    filters.emplace_back(filter);
    shownFilters.push_back(shownFilter);
    return NextFile();
  }
  std::optional<std::filesystem::path> ChooseSaveFile(const std::filesystem::path& start, std::string_view name,
                                                      std::string_view filter) override {
    folderStarts.push_back(start);
    proposedNames.emplace_back(name);
    filters.emplace_back(filter);
    return NextFile();
  }

  std::vector<std::string> questions;
  std::vector<std::filesystem::path> folderStarts;
  std::vector<std::string> filters;
  std::vector<std::size_t> shownFilters;  // of the open choosers, in order
  std::vector<std::string> proposedNames;

 private:
  bool Next(std::string_view text) {
    questions.emplace_back(text);
    if (answers_.empty()) return false;
    bool a = answers_.front();
    answers_.pop_front();
    return a;
  }
  std::optional<std::filesystem::path> NextFile() {
    if (folders_.empty()) return std::nullopt;
    auto f = folders_.front();
    folders_.pop_front();
    return f;
  }
  std::deque<bool> answers_;
  std::deque<std::optional<std::filesystem::path>> folders_;
  std::deque<UnsavedAnswer> unsaved_;
  std::deque<ChangedFilesAnswer> changed_;
};

}  // namespace vandrel
