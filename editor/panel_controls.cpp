// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/panel_controls.h"

#include "platform/palette.h"
#include "quiz/ui/look.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace editor {

// Tooltip text that the question form puts on the question text and on answer-line cells it shows
// cut short and read-only.
const QString kTooLongToEdit =
    QStringLiteral("Текст слишком длинный, чтобы править его здесь: показано только начало. Файл хранит его целиком.");

QLabel* Caption(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(quiz::look::Arial(13));
  quiz::look::SetTextColour(label, platform::palette::kNavy);
  return label;
}

QLabel* Explanation(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setWordWrap(true);
  label->setFont(quiz::look::Arial(12, false));
  return label;
}

QListWidget* RemarkList(const QString& name, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  // The list only reports. Clicking it neither takes keyboard focus nor highlights a remark,
  // because there is nothing to act on.
  list->setFocusPolicy(Qt::NoFocus);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setWordWrap(true);
  list->setFont(quiz::look::Arial(12, false));
  // The palette is copied, its Base colour changed, and the copy set back. Only this list's
  // background turns yellow, and its other colours stay as they were.
  QPalette palette = list->palette();
  palette.setColor(QPalette::Base, platform::palette::kInfoYellow);
  list->setPalette(palette);
  return list;
}

void ShowRemarks(QListWidget* list, const QStringList& remarks, const QString& none) {
  // The list is cleared first, so each call replaces what was shown rather than adding to it.
  list->clear();
  if (remarks.isEmpty()) {
    // When there are no remarks, `none` is the list's only item.
    auto* item = new QListWidgetItem(none, list);
    item->setForeground(platform::palette::kGreen);
    return;
  }
  for (const QString& remark : remarks) {
    auto* item = new QListWidgetItem(remark, list);
    item->setForeground(platform::palette::kRed);
  }
}

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setFont(quiz::look::Arial(12));
  quiz::look::SetTextColour(button, platform::palette::kNavy);
  return button;
}

}  // namespace editor
