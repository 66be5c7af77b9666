// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/file_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QTreeView>

#include <algorithm>
#include <utility>

namespace editor {
namespace {

// Each hook lives in a function-local static, made on first use and shared by every later call. An
// empty std::function means "no hook", so the real dialog runs. The two accessors below work the
// same way.
SaveQuestionHook& SaveQuestions() {
  static SaveQuestionHook hook;
  return hook;
}

FileChoiceHook& OpenChoices() {
  static FileChoiceHook hook;
  return hook;
}

SaveTargetHook& SaveTargets() {
  static SaveTargetHook hook;
  return hook;
}

// Russian buttons whatever language Qt's own texts are in.
void NameFileDialog(QFileDialog& dialog) {
  // These four labels are the same for the open and the save dialogs. The Accept button's label
  // differs between them, so each maker sets it itself after this call.
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Папка:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Имя файла:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Тип файлов:"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Отмена"));
  // Qt's own dialog, so the texts above and the kit's look hold on every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The detail view is the one that shows the "treeView" child whose columns are sized below. In
  // the list view those columns would not be visible.
  dialog.setViewMode(QFileDialog::Detail);
  // Qt sizes the columns for English ("mp3Folder"), which cut the Russian
  // type "Документ XML" and the heading "Дата изменения" to "До…ML". The
  // names take what the other columns leave.
  if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = view->header();
    // With this off, the last column no longer takes the spare width. It stays at its content
    // width like every other column after the first.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // Column 0 was set to Stretch above. The loop reads the column count from the header, so
    // whatever number of columns the model gives, each one from index 1 on fits its content.
    for (int column = 1; column < header->count(); ++column)
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  // The size only grows. A dialog that is already larger keeps its size, and a 640×480 dialog
  // becomes 760×480.
  dialog.resize(std::max(dialog.width(), 760), std::max(dialog.height(), 460));
}

}  // namespace

SaveChoice AskToSaveChanges(QWidget* parent, const QString& name) {
  // When a hook is set it answers in place of the box, and no window is built at all.
  if (SaveQuestions()) return SaveQuestions()(parent, name);
  QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(),
                  QStringLiteral("Сохранить изменения в «%1»?").arg(name),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
  // The three buttons exist because the constructor was given Yes, No and Cancel. Their texts are
  // replaced here whatever language Qt's translations are in.
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
  box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
  box.setDefaultButton(QMessageBox::Yes);
  // Escape and closing the box end up as Cancel. Any result that is not Yes or No falls to the
  // default branch below.
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return SaveChoice::Save;
    case QMessageBox::No:
      return SaveChoice::Discard;
    default:
      return SaveChoice::Cancel;
  }
}

std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent, const QString& folder) {
  // The caller owns the returned dialog and decides when to exec it. `folder` becomes the
  // directory the dialog starts in.
  auto dialog = std::make_unique<QFileDialog>(parent, QStringLiteral("Открыть тест"), folder);
  NameFileDialog(*dialog);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // ExistingFile accepts only one file, and only one that already exists. So at most one path
  // comes back in selectedFiles.
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilters({QStringLiteral("Тесты (*.xml *.cds)"), QStringLiteral("Все файлы (*)")});
  dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Открыть"));
  return dialog;
}

std::unique_ptr<QFileDialog> MakeSaveDialog(QWidget* parent, const QString& suggested, const QStringList& formats,
                                            int format) {
  auto dialog = std::make_unique<QFileDialog>(parent, QStringLiteral("Сохранить тест как"), suggested);
  NameFileDialog(*dialog);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilters(formats);
  // A format outside 0..size-1, such as -1, selects no filter here. The dialog then keeps the
  // filter it chose itself.
  if (format >= 0 && format < formats.size()) dialog->selectNameFilter(formats[format]);
  dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Сохранить"));
  return dialog;
}

QString ChooseFileToOpen(QWidget* parent, const QString& folder) {
  // As with the save question, a set hook replaces the dialog entirely.
  if (OpenChoices()) return OpenChoices()(parent, folder);
  const std::unique_ptr<QFileDialog> dialog = MakeOpenDialog(parent, folder);
  // Cancelling and an empty selection both give an empty QString. The header promises callers that
  // an empty string means cancel.
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
  return dialog->selectedFiles().constFirst();
}

SaveTarget ChooseSaveTarget(QWidget* parent, const QString& suggested, const QStringList& formats, int format) {
  if (SaveTargets()) return SaveTargets()(parent, suggested, formats, format);
  const std::unique_ptr<QFileDialog> dialog = MakeSaveDialog(parent, suggested, formats, format);
  // `{}` is a SaveTarget with an empty path and format 0.
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
  // indexOf gives -1 when the chosen filter text is not in `formats`, and that is clamped to 0.
  // With formats {"Тесты XML (*.xml)", "Тесты CDS (*.cds)"} and CDS chosen, the result is 1.
  return {dialog->selectedFiles().constFirst(),
          std::max(0, static_cast<int>(formats.indexOf(dialog->selectedNameFilter())))};
}

// std::exchange stores the new hook and returns the old one. Passing the returned hook back later
// restores the earlier state.
SaveQuestionHook SetSaveQuestionHook(SaveQuestionHook hook) { return std::exchange(SaveQuestions(), std::move(hook)); }
FileChoiceHook SetOpenFileHook(FileChoiceHook hook) { return std::exchange(OpenChoices(), std::move(hook)); }
SaveTargetHook SetSaveTargetHook(SaveTargetHook hook) { return std::exchange(SaveTargets(), std::move(hook)); }

}  // namespace editor
