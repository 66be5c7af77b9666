// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controls the editor's panels share, so that every panel looks alike:
// navy captions, small explanations, yellow lists of remarks and buttons.

#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace editor {

// Said of a text or a line too long to lay out in full: only its beginning is
// shown, read-only.
extern const QString kTooLongToEdit;

QLabel* Caption(const QString& text, QWidget* parent);
// A word-wrapped label that explains the field beside it.
QLabel* Explanation(QWidget* parent);
QListWidget* RemarkList(const QString& name, QWidget* parent);
// Fills `list` with `remarks` in red, or with `none` in green when there are none.
void ShowRemarks(QListWidget* list, const QStringList& remarks, const QString& none);
QPushButton* Button(const QString& name, const QString& caption, QWidget* parent);

}  // namespace editor
