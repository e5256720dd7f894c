// `vandrel --screenshots DIR`: a picture of every page and of the selection dialog in both colour
// schemes, on the neighborhood the start would open (the first character selected).
#pragma once

#include <QString>

#include "environment/GameInstall.h"

namespace vandrel::gui {

class MainWindow;

// Writes DIR/<page>-<scheme>.png for every page and DIR/select-neighborhood-<scheme>.png; returns
// the program's exit status (0 when every picture was written).
int TakeScreenshots(MainWindow& window, const DiscoveryOptions& options, const QString& folder);

}  // namespace vandrel::gui
