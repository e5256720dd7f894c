// The window's side of the core's MessageSink and Prompts: modal message boxes and file choosers,
// and the adapters that let work on another thread report and ask through the window's thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "base/MessageSink.h"
#include "base/Prompts.h"

namespace vandrel::gui {

// Each message in a modal box without icon, over `parent`.
class QtMessageSink final : public MessageSink {
 public:
  explicit QtMessageSink(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  void Show(std::string_view text) override;

 private:
  QPointer<QWidget> parent_;
};

// Questions in modal boxes without icon; folders and files through the standard choosers.
class QtPrompts final : public Prompts {
 public:
  explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  bool AskYesNo(std::string_view text) override;
  bool AskOkCancel(std::string_view text) override;
  std::optional<std::filesystem::path> ChooseFolder(const std::filesystem::path& start) override;
  UnsavedAnswer AskSaveDiscardCancel(std::string_view text) override;
  ChangedFilesAnswer AskReloadOverwriteCancel(std::string_view text) override;
  std::optional<std::filesystem::path> ChooseOpenFile(const std::filesystem::path& start, std::string_view filter,
                                                      std::size_t shownFilter = 0) override;
  std::optional<std::filesystem::path> ChooseSaveFile(const std::filesystem::path& start, std::string_view name,
                                                      std::string_view filter) override;

 private:
  QPointer<QWidget> parent_;
};

// "All (*.png;*.jpg)|*.png;*.jpg|Bitmap Files (*.bmp)|*.bmp" as a Qt file dialog filter
// ("All (*.png *.jpg);;Bitmap Files (*.bmp)").
QString QtFileFilter(std::string_view filter);

// Keeps the messages of work running on another thread; the window shows them when the work ends.
class DeferredMessageSink final : public MessageSink {
 public:
  void Show(std::string_view text) override;
  // Shows every kept message through `sink`, in order, and forgets them.
  void Flush(MessageSink& sink);

 private:
  std::mutex mutex_;
  std::vector<std::string> messages_;
};

// The window's messages: every message goes on to `sink`, except that a picture library that cannot
// be loaded is told once in the program's run, however many pictures or loads miss it.
class WindowMessageSink final : public MessageSink {
 public:
  explicit WindowMessageSink(MessageSink& sink) : sink_(sink) {}
  void Show(std::string_view text) override;

 private:
  MessageSink& sink_;
  bool libraryMissingTold_ = false;
};

// Asks through `prompts` on the window's thread, waiting there for the answer, whichever thread
// asks. Messages shown before a question are shown first (through `pending`), so a question never
// overtakes what led to it.
class WindowThreadPrompts final : public Prompts {
 public:
  WindowThreadPrompts(Prompts& prompts, DeferredMessageSink& pending, MessageSink& shown)
      : prompts_(prompts), pending_(pending), shown_(shown) {}
  bool AskYesNo(std::string_view text) override;
  bool AskOkCancel(std::string_view text) override;
  std::optional<std::filesystem::path> ChooseFolder(const std::filesystem::path& start) override;
  UnsavedAnswer AskSaveDiscardCancel(std::string_view text) override;
  ChangedFilesAnswer AskReloadOverwriteCancel(std::string_view text) override;
  std::optional<std::filesystem::path> ChooseOpenFile(const std::filesystem::path& start, std::string_view filter,
                                                      std::size_t shownFilter = 0) override;
  std::optional<std::filesystem::path> ChooseSaveFile(const std::filesystem::path& start, std::string_view name,
                                                      std::string_view filter) override;

 private:
  template <class F>
  auto OnWindowThread(F&& ask) -> decltype(ask());
  Prompts& prompts_;
  DeferredMessageSink& pending_;
  MessageSink& shown_;
};

// Text as the core keeps it (UTF-8 bytes) and as Qt shows it.
inline QString ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }
QString PathText(const std::filesystem::path& path);
std::filesystem::path ToPath(const QString& text);

}  // namespace vandrel::gui
