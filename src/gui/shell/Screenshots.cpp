#include "gui/shell/Screenshots.h"

#include <cstdio>

#include <QDir>
#include <QPushButton>

#include "gui/shell/Interaction.h"
#include "gui/shell/PageTable.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/NeighborhoodChooser.h"

namespace vandrel::gui {

namespace {

bool Save(QWidget& widget, const QDir& dir, const QString& name) {
  const QString file = dir.filePath(name + QStringLiteral(".png"));
  if (!widget.grab().save(file)) {
    std::fprintf(stderr, "vandrel: could not write %s\n", file.toLocal8Bit().constData());
    return false;
  }
  std::printf("%s\n", file.toLocal8Bit().constData());
  return true;
}

}  // namespace

int TakeScreenshots(MainWindow& window, const DiscoveryOptions& options, const QString& folder) {
  QDir dir(folder);
  if (!dir.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "vandrel: cannot create %s\n", folder.toLocal8Bit().constData());
    return 1;
  }
  if (!window.StartOnPreselected(options)) return 1;
  const int first = window.Scheme().Id;
  bool ok = true;
  for (int scheme : {kDarkScheme, kLightScheme}) {
    window.SetColorScheme(scheme);
    const QString suffix = scheme == kDarkScheme ? QStringLiteral("-dark") : QStringLiteral("-light");
    {
      auto dialog = window.CreateSelectionDialog();
      dialog->show();
      ok = Save(*dialog, dir, QStringLiteral("select-neighborhood") + suffix) && ok;
    }
    for (const PageSlot& slot : kPageSlots) {
      const QString button = QString::fromUtf8(slot.Button.data(), static_cast<qsizetype>(slot.Button.size()));
      window.ShowPage(button);
      window.WaitForWork();
      const QString name = QString::fromUtf8(slot.Screenshot.data(), static_cast<qsizetype>(slot.Screenshot.size()));
      ok = Save(window, dir, name + suffix) && ok;
    }
  }
  window.SetColorScheme(first);
  return ok ? 0 : 1;
}

}  // namespace vandrel::gui
