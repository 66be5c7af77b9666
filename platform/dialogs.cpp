// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace platform {
namespace {

ErrorHook& Errors() {
  static ErrorHook hook;
  return hook;
}

ConfirmHook& Confirms() {
  static ConfirmHook hook;
  return hook;
}

// A message box grows with its text and has no scroll bar: past a few lines
// its button leaves the screen, and a long line without blanks takes Qt
// quadratic time to wrap. Such messages go into a scrolling text area whose
// lines are bounded.
constexpr qsizetype kMostBoxLines = 12;
constexpr qsizetype kMostBoxLineLength = 300;
constexpr qsizetype kMostListedLines = 5000;
constexpr qsizetype kMostListedLineLength = 1000;

bool FitsAMessageBox(const QStringList& lines) {
  return lines.size() <= kMostBoxLines &&
         std::all_of(lines.begin(), lines.end(), [](const QString& line) { return line.size() <= kMostBoxLineLength; });
}

// The lines of the text area, each and all of them bounded.
QString ListedText(const QStringList& lines) {
  QStringList kept;
  const qsizetype count = std::min(lines.size(), kMostListedLines);
  kept.reserve(count + 1);
  for (qsizetype i = 0; i < count; ++i) {
    const QString& line = lines[i];
    kept.append(line.size() <= kMostListedLineLength ? line : line.left(kMostListedLineLength) + QChar(u'…'));
  }
  if (lines.size() > count) kept.append(QStringLiteral("… и ещё строк: %1").arg(lines.size() - count));
  return kept.join(QLatin1Char('\n'));
}

QRect AvailableArea(QWidget* parent) {
  QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The first line heads the box when it is short enough to; the rest, or all
// of it, scrolls below.
void ShowLongError(QWidget* parent, const QStringList& lines) {
  QDialog box(parent);
  box.setObjectName(QStringLiteral("ErrorBox"));
  box.setWindowTitle(QApplication::applicationDisplayName());
  box.setModal(true);

  auto* icon = new QLabel(&box);
  const int iconSize = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
  icon->setPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, &box).pixmap(iconSize));
  icon->setAlignment(Qt::AlignTop);

  const bool headed = lines.size() > 1 && lines.front().size() <= kMostBoxLineLength;
  auto* heading = new QLabel(headed ? lines.front() : QString(), &box);
  heading->setObjectName(QStringLiteral("ErrorHeading"));
  heading->setTextFormat(Qt::PlainText);
  heading->setWordWrap(true);
  heading->setVisible(headed);

  auto* list = new QPlainTextEdit(&box);
  list->setObjectName(QStringLiteral("ErrorText"));
  list->setReadOnly(true);
  list->setPlainText(ListedText(headed ? lines.mid(1) : lines));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
  // Qt's Russian texts keep the Latin "OK".
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);

  auto* text = new QVBoxLayout;
  text->addWidget(heading);
  text->addWidget(list, 1);
  auto* row = new QHBoxLayout;
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addLayout(text, 1);
  auto* stack = new QVBoxLayout(&box);
  stack->addLayout(row, 1);
  stack->addWidget(buttons);

  // As wide as a message box may be, and tall enough for the lines up to
  // two thirds of the screen; the rest scrolls.
  const QRect area = AvailableArea(parent);
  const int width = std::min(720, area.width() * 9 / 10);
  const int lineHeight = list->fontMetrics().lineSpacing();
  const int wanted = int(std::min<qsizetype>(lines.size() + 1, 60)) * lineHeight + 2 * list->frameWidth() + 8;
  list->setMinimumHeight(std::min(wanted, area.height() * 2 / 3));
  box.setMaximumSize(area.size() * 9 / 10);
  box.resize(width, box.sizeHint().height());
  buttons->button(QDialogButtonBox::Ok)->setFocus();
  box.exec();
}

}  // namespace

void ShowError(QWidget* parent, const QString& message) {
  if (Errors()) return Errors()(parent, message);
  const QStringList lines = message.split(QLatin1Char('\n'));
  if (!FitsAMessageBox(lines)) return ShowLongError(parent, lines);
  QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message, QMessageBox::Ok, parent);
  // Qt's Russian texts keep the Latin "OK".
  box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
  box.exec();
}

bool Confirm(QWidget* parent, const QString& question) {
  if (Confirms()) return Confirms()(parent, question);
  QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), question,
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

ErrorHook SetErrorHook(ErrorHook hook) { return std::exchange(Errors(), std::move(hook)); }
ConfirmHook SetConfirmHook(ConfirmHook hook) { return std::exchange(Confirms(), std::move(hook)); }

}  // namespace platform
