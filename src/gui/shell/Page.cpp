#include "gui/shell/Page.h"

#include <QAbstractButton>
#include <QLabel>
#include <QFontMetrics>
#include <QLayout>
#include <QTextDocument>
#include <QVariant>
#include <QMenu>
#include <QRegularExpression>

#include <functional>
#include <map>
#include <vector>

namespace vandrel::gui {

Page::Page(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {}

void Page::FillPage() {
  openingSubject_.clear();
  openingMessages_.clear();
  FillGuard guard(*this);
  Fill();
}

void Page::Opened() {
  std::vector<std::string> messages;
  messages.swap(openingMessages_);
  if (!refillAfterSave_)
    for (const std::string& m : messages) TellOnce(openingSubject_, m);
  refillAfterSave_ = false;
  Shown();
}

void Page::HearChange(const Change& change) {
  if (change.Kind == ChangeKind::Saved) refillAfterSave_ = !isHidden();
  if (change.Kind == ChangeKind::Opened) {
    refillAfterSave_ = false;
    openingMessages_.clear();
  }
  EditorChanged(change);
}

void Page::TellOnOpening(std::string_view subject, std::vector<std::string> messages) {
  openingSubject_ = std::string(subject);
  openingMessages_ = std::move(messages);
}

void Page::TellOnce(std::string_view subject, std::string_view message) {
  std::string key(subject);
  key += '\0';
  key += message;
  if (!told_.insert(std::move(key)).second) return;
  messages().Show(message);
}

void PopupMenu(QMenu* menu, const QPoint& at) {
  menu->popup(at);
  for (QAction* action : menu->actions())
    if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
      menu->setActiveAction(action);
      return;
    }
}

namespace {

constexpr const char* kFittedSize = "vandrelFittedSize";

bool Fits(const QLabel* label, const QFont& font) {
  const QRect box = label->contentsRect();
  const QRect needed = QFontMetrics(font).boundingRect(
      QRect(0, 0, box.width(), 1 << 16), static_cast<int>(label->alignment()) | Qt::TextWordWrap, label->text());
  return needed.height() <= box.height();
}

bool PlainWrapped(const QLabel* label) {
  return label->wordWrap() && !label->text().isEmpty() && label->textFormat() != Qt::RichText &&
         !(label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

}  // namespace

bool TextFitsBox(const QLabel* label) { return !PlainWrapped(label) || Fits(label, label->font()); }

void FitTextToBox(QLabel* label) {
  // The size set here before comes off first: the label is measured in the font its form and the
  // style sheets give it. A label with a style sheet of its own is left as it is.
  if (label->property(kFittedSize).isValid()) {
    label->setStyleSheet(QString());
    label->setProperty(kFittedSize, QVariant());
  }
  if (!label->styleSheet().isEmpty() || label->height() <= 0 || !PlainWrapped(label)) return;
  label->ensurePolished();
  if (Fits(label, label->font())) return;
  QFont smaller = label->font();
  const qreal size = smaller.pointSizeF();
  if (size <= 0) return;
  qreal points = size;
  do {
    points -= 0.5;
    smaller.setPointSizeF(points);
  } while (points - 0.5 >= size * 0.75 && !Fits(label, smaller));
  label->setStyleSheet(QStringLiteral("font-size: %1pt;").arg(points));
  label->setProperty(kFittedSize, points);
}

void FitWrappedTexts(QWidget* root) {
  for (QLabel* label : root->findChildren<QLabel*>()) {
    QWidget* parent = label->parentWidget();
    if (parent && parent->layout() && parent->layout()->indexOf(label) >= 0) continue;
    FitTextToBox(label);
  }
}

void NameControlsFromLabels(QWidget* root) {
  for (QLabel* label : root->findChildren<QLabel*>()) {
    QWidget* buddy = label->buddy();
    if (!buddy || !buddy->accessibleName().isEmpty()) continue;
    QString text = label->text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    buddy->setAccessibleName(text.trimmed());
  }
}

QChar AccessKeyOf(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return text[i + 1].toUpper();
  }
  return {};
}

void SetTextKeepingKey(QLabel* label, const QString& text) {
  if (!label->buddy()) {  // no mnemonic: the text is shown as it stands
    label->setText(text);
    return;
  }
  const QChar key = AccessKeyOf(label->text());
  QString keyed = QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
  if (!key.isNull())
    for (qsizetype i = 0; i < keyed.size(); ++i)
      if (keyed[i].toUpper() == key) {
        keyed.insert(i, QLatin1Char('&'));
        break;
      }
  label->setText(keyed);
}

namespace {

// The letters of `text` a key may go to, in order of preference: each word's first letter, then the
// others; none of `taken`, none twice.
QString Candidates(const QString& text, const QString& taken) {
  QString firsts, others;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i].toUpper();
    if (!text[i].isLetterOrNumber() || taken.contains(c) || firsts.contains(c) || others.contains(c)) continue;
    if (i == 0 || !text[i - 1].isLetterOrNumber()) firsts += c;
    else others += c;
  }
  for (const QChar c : firsts) others.remove(c);
  return firsts + others;
}

// Gives control `at` a letter, moving the letter of another control to one of its other letters
// where that frees one (a matching of controls to letters, so that as many as possible get a key).
bool Match(std::size_t at, const std::vector<QString>& candidates, std::map<QChar, std::size_t>& owner,
           std::vector<bool>& visited) {
  for (const QChar c : candidates[at]) {
    auto it = owner.find(c);
    if (it == owner.end()) {
      owner[c] = at;
      return true;
    }
  }
  for (const QChar c : candidates[at]) {
    const std::size_t other = owner[c];
    if (visited[other]) continue;
    visited[other] = true;
    if (Match(other, candidates, owner, visited)) {
      owner[c] = at;
      return true;
    }
  }
  return false;
}

}  // namespace

QString AssignAccessKeys(QWidget* root, QString taken) {
  struct Control {
    QString text;
    std::function<void(const QString&)> setText;
  };
  // Buttons and boxes first (a key presses them), then the labels (a key takes the focus to their
  // control): where a page has more controls than letters, a label is what goes without.
  std::vector<Control> controls;
  const QList<QWidget*> all = root->findChildren<QWidget*>();
  for (QWidget* w : all)
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty())
      controls.push_back({button->text(), [button](const QString& t) { button->setText(t); }});
  for (QWidget* w : all)
    if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy() && !label->text().isEmpty())
      controls.push_back({label->text(), [label](const QString& t) { label->setText(t); }});
  // Keys already written into a text stay; an ampersand shown as such leaves its text alone.
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (const QChar key = AccessKeyOf(controls[i].text); !key.isNull()) taken += key;
    else if (!QString(controls[i].text).replace(QStringLiteral("&&"), QString()).contains(QLatin1Char('&')))
      open.push_back(i);
  }
  std::vector<QString> candidates;
  for (std::size_t i : open) candidates.push_back(Candidates(QString(controls[i].text).replace(QStringLiteral("&&"), QStringLiteral("&")), taken));
  std::map<QChar, std::size_t> owner;  // letter, index into `open`
  for (std::size_t i = 0; i < open.size(); ++i) {
    std::vector<bool> visited(open.size(), false);
    visited[i] = true;
    Match(i, candidates, owner, visited);
  }
  for (const auto& [key, at] : owner) {
    Control& c = controls[open[at]];
    const QString text = c.text;
    for (qsizetype i = 0; i < text.size(); ++i)
      if (text[i].toUpper() == key && text[i].isLetterOrNumber()) {
        c.setText(text.left(i) + QLatin1Char('&') + text.mid(i));
        break;
      }
    taken += key;
  }
  return taken;
}

}  // namespace vandrel::gui
