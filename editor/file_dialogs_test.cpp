// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/file_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>
#include <string>

namespace editor {
namespace {

const QString kTestName = QStringLiteral("Рекурсивные фильтры второго порядка.xml");

enum class Kind { Open, Save };

std::string Name(const ::testing::TestParamInfo<Kind>& info) { return info.param == Kind::Open ? "Open" : "Save"; }

class FileDialogColumns : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    ASSERT_TRUE(settings_.isValid());
    // Qt's dialog keeps its column widths in the user's settings and brings
    // them back: each test starts from none and leaves the user's alone.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
    QFile test(QDir(folder_.path()).filePath(kTestName));
    ASSERT_TRUE(test.open(QIODevice::WriteOnly));
    test.write("<?xml version=\"1.0\"?>\n<DATAPACKET Version=\"2.0\"></DATAPACKET>\n");
  }

  std::unique_ptr<QFileDialog> Make() {
    if (GetParam() == Kind::Open) return MakeOpenDialog(nullptr, folder_.path());
    return MakeSaveDialog(nullptr, QDir(folder_.path()).filePath(QStringLiteral("Новый.xml")),
                          {QStringLiteral("Тесты XML (*.xml)"), QStringLiteral("Тесты CDS (*.cds)")}, 0);
  }

  QTemporaryDir folder_;
  QTemporaryDir settings_;
};

// Qt sized the type and date columns for English words: "Документ XML"
// showed as "До…ML", and the headings were cut as well.
TEST_P(FileDialogColumns, ShowEveryHeadingAndEveryEntryWhole) {
  const std::unique_ptr<QFileDialog> dialog = Make();
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->isVisible()) << "the detail view is not the one shown";
  QAbstractItemModel* model = view->model();
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) > 0; }, 5000));
  QTest::qWait(50);  // the sizes follow the rows on the next layout
  QCoreApplication::processEvents();
  const QModelIndex row = model->index(0, 0, view->rootIndex());
  ASSERT_EQ(row.data().toString(), kTestName);
  QHeaderView* header = view->header();
  ASSERT_GE(header->count(), 4);
  const QFontMetrics metrics(view->font());
  for (int column = 0; column < header->count(); ++column) {
    const QString heading = model->headerData(column, Qt::Horizontal).toString();
    EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << "heading " << heading.toStdString();
    const QModelIndex cell = row.siblingAtColumn(column);
    const QString text = cell.data().toString();
    // The cell's text area: the whole cell less the icon and the margins.
    const int room = view->visualRect(cell).width();
    const int icon = column == 0 ? view->iconSize().width() + 8 : 0;
    EXPECT_GE(room, metrics.horizontalAdvance(text) + icon) << "entry \"" << text.toStdString() << '"';
    if (column > 0) {
      EXPECT_GE(header->sectionSize(column), static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column))
          << "entry \"" << text.toStdString() << '"';
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Both, FileDialogColumns, ::testing::Values(Kind::Open, Kind::Save), Name);

}  // namespace
}  // namespace editor
