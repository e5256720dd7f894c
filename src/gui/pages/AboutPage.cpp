/*
 * Shows the program version, thanks, scheme-dependent pictures and a link that opens the local
 * user guide. Scheme choices go from the radio buttons through OnSchemeChosen to the frame, and
 * SchemeChanged then draws the pictures and link from the frame's current scheme. The link is a
 * plain label, so an event filter supplies its hover, mouse and keyboard behaviour.
 */
#include "gui/pages/AboutPage.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QUrl>

#include "gui/shell/BuildVersion.h"
#include "gui/shell/Interaction.h"
#include "ui_AboutPage.h"

namespace vandrel::gui {

namespace {
constexpr const char* kThanks =
    "Thanks to everyone who tested Vandrel, reported what went wrong and lent their neighborhoods, and to the "
    "players who keep their towns alive.";
}  // namespace

// The path is built from the program's folder, not the working directory, so it does not depend on
// where the program was started. Whether the file exists is checked by OnLinkClicked.
QString UserGuidePath() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("docs/USER-GUIDE.md"));
}

AboutPage::AboutPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), ui(std::make_unique<Ui::AboutPage>()) {
  ui->setupUi(this);
  NameControlsFromLabels(this);
  ui->lblCaption->setText(QStringLiteral("Vandrel Version: ") + ToQString(FileVersionText(ProgramVersion())));
  ui->lblThanks->setText(QString::fromUtf8(kThanks));
  ui->lblLink->setAccessibleName(ui->lblLink->text());
  // A QLabel has no clicked signal, so the page watches the label's events itself.
  ui->lblLink->installEventFilter(this);
  // toggled also fires when a button is switched off, so only the button being switched on reports
  // its scheme.
  connect(ui->rbDarkScheme, &QRadioButton::toggled, this, [this](bool on) {
    if (on) OnSchemeChosen(kDarkScheme);
  });
  connect(ui->rbLightScheme, &QRadioButton::toggled, this, [this](bool on) {
    if (on) OnSchemeChosen(kLightScheme);
  });
  SetLinkColor(false);
}

AboutPage::~AboutPage() = default;

void AboutPage::Fill() {
  ui->rbDarkScheme->setChecked(frame().Scheme().Id == kDarkScheme);
  ui->rbLightScheme->setChecked(frame().Scheme().Id == kLightScheme);
}

void AboutPage::OnSchemeChosen(int scheme) {
  // Fill sets the radio buttons, which raises toggled too. This test keeps changes made during
  // filling from being sent to the frame as a new choice.
  if (Filling()) return;
  frame().SetColorScheme(scheme);
}

void AboutPage::SchemeChanged() {
  ui->imgLargeTitle->setPixmap(frame().SchemePicture("IMGVDL"));
  ui->imgHouse->setPixmap(frame().SchemePicture("IMGHouse"));
  ui->imgFamily->setPixmap(frame().SchemePicture("IMGFamily"));
  ui->imgCash->setPixmap(frame().SchemePicture("IMGCash"));
  ui->imgCat->setPixmap(frame().SchemePicture("IMGCat"));
  ui->imgDog->setPixmap(frame().SchemePicture("IMGDog"));
  ui->imgBird->setPixmap(frame().SchemePicture("IMGBird"));
  // Uses the real pointer position, so a link that is under the mouse keeps its hover colour when
  // the scheme changes.
  SetLinkColor(ui->lblLink->underMouse());
}

void AboutPage::SetLinkColor(bool hover) {
  const ColorScheme& s = frame().Scheme();
  ui->lblLink->setStyleSheet(QStringLiteral("QLabel { color: %1; text-decoration: underline; }")
                                 .arg((hover ? s.LinkHover : s.Link).name()));
}

void AboutPage::OnLinkClicked() {
  const QString guide = UserGuidePath();
  // Checked first so that a missing file gets its own message, apart from the case where the
  // system cannot open the file.
  if (!QFileInfo::exists(guide)) {
    messages().Show("The user guide was not found at " + ToUtf8(guide) + ".");
    return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(guide)))
    messages().Show("The user guide " + ToUtf8(guide) + " could not be opened.");
}

bool AboutPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui->lblLink) {
    switch (event->type()) {
      case QEvent::Enter:
        SetLinkColor(true);
        ui->lblLink->setCursor(Qt::PointingHandCursor);
        break;
      case QEvent::Leave:
        SetLinkColor(false);
        ui->lblLink->unsetCursor();
        break;
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) OnLinkClicked();
        // The release of any button ends here, although only the left one opens the guide.
        return true;
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
          OnLinkClicked();
          return true;
        }
        // Other keys go on to the base class, so Tab, for example, keeps its usual effect.
        break;
      }
      default: break;
    }
  }
  return Page::eventFilter(watched, event);
}

}  // namespace vandrel::gui

