#include "gui/shell/Interaction.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QThread>

#include "platform/ImageLibrary.h"

namespace vandrel::gui {

namespace {

const QString kBoxTitle = QStringLiteral("Vandrel");

// The program's texts end lines with CR LF; a message box wants plain line feeds.
QString BoxText(std::string_view text) {
  QString s = ToQString(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

// A question opens with `safe` focused and as the default button: Enter and Escape both give the
// answer that changes nothing, so a key pressed a moment too early never deletes or replaces.
QMessageBox::StandardButton Ask(QWidget* parent, std::string_view text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton safe) {
  QMessageBox box(QMessageBox::NoIcon, kBoxTitle, BoxText(text), buttons, parent);
  box.setObjectName(QStringLiteral("boxQuestion"));
  box.setEscapeButton(safe);
  box.setDefaultButton(safe);
  box.exec();
  auto* clicked = box.clickedButton();
  return clicked ? box.standardButton(clicked) : safe;
}

}  // namespace

QString PathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }
std::filesystem::path ToPath(const QString& text) { return std::filesystem::path(text.toStdString()); }

void QtMessageSink::Show(std::string_view text) {
  QMessageBox box(QMessageBox::NoIcon, kBoxTitle, BoxText(text), QMessageBox::Ok, parent_);
  box.exec();
}

bool QtPrompts::AskYesNo(std::string_view text) {
  return Ask(parent_, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool QtPrompts::AskOkCancel(std::string_view text) {
  return Ask(parent_, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok;
}

std::optional<std::filesystem::path> QtPrompts::ChooseFolder(const std::filesystem::path& start) {
  QString chosen = QFileDialog::getExistingDirectory(parent_, QStringLiteral("Choose the backup folder"),
                                                     PathText(start));
  if (chosen.isEmpty()) return std::nullopt;
  return ToPath(chosen);
}

UnsavedAnswer QtPrompts::AskSaveDiscardCancel(std::string_view text) {
  switch (Ask(parent_, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Cancel)) {
    case QMessageBox::Save: return UnsavedAnswer::Save;
    case QMessageBox::Discard: return UnsavedAnswer::Discard;
    default: return UnsavedAnswer::Cancel;
  }
}

ChangedFilesAnswer QtPrompts::AskReloadOverwriteCancel(std::string_view text) {
  QMessageBox box(QMessageBox::Warning, kBoxTitle, BoxText(text), QMessageBox::NoButton, parent_);
  box.setObjectName(QStringLiteral("boxQuestion"));
  QPushButton* reload = box.addButton(QStringLiteral("Reload"), QMessageBox::DestructiveRole);
  QPushButton* overwrite = box.addButton(QStringLiteral("Overwrite"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  reload->setAccessibleName(reload->text());
  overwrite->setAccessibleName(overwrite->text());
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == reload) return ChangedFilesAnswer::Reload;
  if (box.clickedButton() == overwrite) return ChangedFilesAnswer::Overwrite;
  return ChangedFilesAnswer::Cancel;
}

std::optional<std::filesystem::path> QtPrompts::ChooseOpenFile(const std::filesystem::path& start,
                                                               std::string_view filter, std::size_t shownFilter) {
  const QString filters = QtFileFilter(filter);
  QString shown = filters.split(QStringLiteral(";;")).value(static_cast<qsizetype>(shownFilter));
  QString chosen = QFileDialog::getOpenFileName(parent_, QString(), PathText(start), filters, &shown);
  if (chosen.isEmpty()) return std::nullopt;
  return ToPath(chosen);
}

std::optional<std::filesystem::path> QtPrompts::ChooseSaveFile(const std::filesystem::path& start,
                                                               std::string_view name, std::string_view filter) {
  QString chosen = QFileDialog::getSaveFileName(parent_, QString(), PathText(start / std::string(name)),
                                                QtFileFilter(filter));
  if (chosen.isEmpty()) return std::nullopt;
  return ToPath(chosen);
}

QString QtFileFilter(std::string_view filter) {
  const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString caption = parts[i];
    const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
    const qsizetype open = caption.indexOf(QLatin1Char('('));
    if (open >= 0) caption = caption.left(open).trimmed();
    filters << QStringLiteral("%1 (%2)").arg(caption, patterns);
  }
  return filters.join(QStringLiteral(";;"));
}

void DeferredMessageSink::Show(std::string_view text) {
  std::lock_guard lock(mutex_);
  messages_.emplace_back(text);
}

void WindowMessageSink::Show(std::string_view text) {
  if (text == kBadLibraryLoadMessage) {
    if (libraryMissingTold_) return;
    libraryMissingTold_ = true;
  }
  sink_.Show(text);
}

void DeferredMessageSink::Flush(MessageSink& sink) {
  std::vector<std::string> messages;
  {
    std::lock_guard lock(mutex_);
    messages.swap(messages_);
  }
  for (const std::string& m : messages) sink.Show(m);
}

template <class F>
auto WindowThreadPrompts::OnWindowThread(F&& ask) -> decltype(ask()) {
  using Answer = decltype(ask());
  auto run = [&]() -> Answer {
    pending_.Flush(shown_);
    return ask();
  };
  if (QThread::currentThread() == qApp->thread()) return run();
  Answer answer{};
  QMetaObject::invokeMethod(qApp, [&] { answer = run(); }, Qt::BlockingQueuedConnection);
  return answer;
}

bool WindowThreadPrompts::AskYesNo(std::string_view text) {
  return OnWindowThread([&] { return prompts_.AskYesNo(text); });
}
bool WindowThreadPrompts::AskOkCancel(std::string_view text) {
  return OnWindowThread([&] { return prompts_.AskOkCancel(text); });
}
std::optional<std::filesystem::path> WindowThreadPrompts::ChooseFolder(const std::filesystem::path& start) {
  return OnWindowThread([&] { return prompts_.ChooseFolder(start); });
}
UnsavedAnswer WindowThreadPrompts::AskSaveDiscardCancel(std::string_view text) {
  return OnWindowThread([&] { return prompts_.AskSaveDiscardCancel(text); });
}
ChangedFilesAnswer WindowThreadPrompts::AskReloadOverwriteCancel(std::string_view text) {
  return OnWindowThread([&] { return prompts_.AskReloadOverwriteCancel(text); });
}
std::optional<std::filesystem::path> WindowThreadPrompts::ChooseOpenFile(const std::filesystem::path& start,
                                                                         std::string_view filter,
                                                                         std::size_t shownFilter) {
  return OnWindowThread([&] { return prompts_.ChooseOpenFile(start, filter, shownFilter); });
}
std::optional<std::filesystem::path> WindowThreadPrompts::ChooseSaveFile(const std::filesystem::path& start,
                                                                         std::string_view name,
                                                                         std::string_view filter) {
  return OnWindowThread([&] { return prompts_.ChooseSaveFile(start, name, filter); });
}

}  // namespace vandrel::gui
