// Small helpers of the page tests: the demo game's user data as the harness's own, and lists
// driven with the keyboard as a person drives them.
#pragma once

#include <cstdlib>
#include <filesystem>

#include <QComboBox>
#include <QStringList>
#include <QTest>

#include "GuiHarness.h"
#include "demo/DemoGame.h"

namespace vandrel::test {

// The demo game written once below the harness's folder; its user-data folder.
inline std::filesystem::path DemoGameUserData(GuiHarness& h) {
  const std::filesystem::path prefix = h.Root() / "demo-game";
  if (!std::filesystem::exists(prefix)) {
    const Status written = demo::WriteDemoGame(prefix);
    if (!written.ok()) qFatal("the demo game could not be written: %s", written.message().c_str());
  }
  return prefix / demo::DemoUserDataFolder();
}

// A file of the demo game's user-data folder ("Downloads/CopperglowHair.package").
inline std::filesystem::path DemoFile(GuiHarness& h, const std::filesystem::path& relative) {
  return DemoGameUserData(h) / relative;
}

// Makes the demo game's neighborhoods, downloads and saved characters the harness's user data.
// File by file: a recursive copy onto a folder that exists is refused by some standard libraries
// (MinGW's).
inline void WriteDemoUserData(GuiHarness& h) {
  namespace fs = std::filesystem;
  const fs::path from = DemoGameUserData(h);
  for (const auto& entry : fs::recursive_directory_iterator(from)) {
    const fs::path to = h.UserData() / entry.path().lexically_relative(from);
    if (entry.is_directory()) fs::create_directories(to);
    else fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
  }
}

// Chooses the character whose entry starts with `first` in the character list.
inline void SelectCharacterNamed(GuiHarness& h, const char* first) {
  auto* list = h.Find<QComboBox>("cbUserName");
  for (int i = 0; i < list->count(); ++i)
    if (list->itemText(i).startsWith(QString::fromUtf8(first) + QLatin1Char(' '))) {
      ChooseWithKeys(list, i);
      h.WaitIdle();
      return;
    }
  qFatal("no character %s in the list", first);
}

}  // namespace vandrel::test
