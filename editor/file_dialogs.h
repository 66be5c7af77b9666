// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's questions to the teacher about files: whether to keep unsaved
// changes, which file to open, where to save. Each goes through a hook that
// tests replace, so no modal box waits for a hand that is not there.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFileDialog;
class QWidget;

namespace editor {

enum class SaveChoice { Save, Discard, Cancel };

// "Сохранить изменения в «NAME»?" with "Да", "Нет" and "Отмена".
SaveChoice AskToSaveChanges(QWidget* parent, const QString& name);

// The test file to open, starting in `folder`; empty when the teacher cancels.
QString ChooseFileToOpen(QWidget* parent, const QString& folder);
// Where and in which of `formats` (the file-type filters the dialog offers)
// to save; the path is empty when the teacher cancels.
struct SaveTarget {
  QString path;
  int format = 0;
};
SaveTarget ChooseSaveTarget(QWidget* parent, const QString& suggested, const QStringList& formats, int format);

// The dialogs the two above show, ready to run: in the detail view, with
// the size, type and date columns as wide as their headings and entries.
std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent, const QString& folder);
std::unique_ptr<QFileDialog> MakeSaveDialog(QWidget* parent, const QString& suggested, const QStringList& formats,
                                            int format);

using SaveQuestionHook = std::function<SaveChoice(QWidget*, const QString&)>;
using FileChoiceHook = std::function<QString(QWidget*, const QString&)>;
using SaveTargetHook = std::function<SaveTarget(QWidget*, const QString&, const QStringList&, int)>;
// Replace the dialogs (tests); an empty hook restores the real ones. Each
// returns the hook it replaced.
SaveQuestionHook SetSaveQuestionHook(SaveQuestionHook hook);
FileChoiceHook SetOpenFileHook(FileChoiceHook hook);
SaveTargetHook SetSaveTargetHook(SaveTargetHook hook);

}  // namespace editor
