// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/ui/look.h"

#include "platform/palette.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTableWidget>

namespace quiz::look {

// Builds and styles the widgets every screen places at fixed pixel positions: Arial at a pixel
// size, navy text, silver raised panels, labels, buttons and read-only grids. Each Make function
// creates its widget as a child of parent, which then owns it, sets its objectName and geometry,
// and returns it. MakePanel hands the styling to StyleAsPanel, which can also restyle a frame made
// elsewhere. ShowRows fills a grid built by MakeGrid, one item per cell.
QFont Arial(int pixelSize, bool bold) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  // Only the Active and Inactive groups change, so disabled text keeps the palette's own disabled
  // colour.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
  }
  widget->setPalette(palette);
}

QFrame* MakePanel(QWidget* parent, const QString& name, const QRect& geometry, int bevel) {
  auto* panel = new QFrame(parent);
  StyleAsPanel(panel, name, geometry, bevel);
  return panel;
}

void StyleAsPanel(QFrame* panel, const QString& name, const QRect& geometry, int bevel) {
  panel->setObjectName(name);
  panel->setGeometry(geometry);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(bevel);
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  // Window is the role autoFillBackground paints the panel with.
  palette.setColor(QPalette::Window, platform::palette::kSilver);
  panel->setPalette(palette);
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry, int pixelSize,
                  Qt::Alignment alignment) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setGeometry(geometry);
  label->setAlignment(alignment);
  label->setFont(Arial(pixelSize));
  SetTextColour(label, platform::palette::kNavy);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setFont(Arial(13));
  // Lets Enter press the button while it has the focus.
  button->setAutoDefault(true);
  SetTextColour(button, platform::palette::kNavy);
  return button;
}

QTableWidget* MakeGrid(QWidget* parent, const QString& name, const QStringList& headings, const QRect& geometry) {
  // No rows at first, and one column per heading.
  auto* grid = new QTableWidget(0, static_cast<int>(headings.size()), parent);
  grid->setObjectName(name);
  grid->setGeometry(geometry);
  grid->setHorizontalHeaderLabels(headings);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // With this off, Tab moves the focus out of the grid instead of between its cells.
  grid->setTabKeyNavigation(false);
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(20);
  grid->horizontalHeader()->setFont(Arial(13));
  grid->horizontalHeader()->setHighlightSections(false);
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->setFont(Arial(13, false));
  grid->setWordWrap(false);
  return grid;
}

void ShowRows(QTableWidget* grid, const std::vector<QStringList>& rows) {
  // clearContents deletes the old items but keeps the headings; setRowCount then adds or drops
  // rows to match rows.size().
  grid->clearContents();
  grid->setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < grid->rowCount(); ++row) {
    const QStringList& cells = rows[static_cast<size_t>(row)];
    // A row shorter than the grid leaves its last cells empty, and extra cells are dropped: with 4
    // columns, cells {"a", "b"} fill columns 0 and 1 only.
    for (int column = 0; column < grid->columnCount() && column < cells.size(); ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      item->setToolTip(cells[column]);  // a long answer is cut off in its cell
      grid->setItem(row, column, item);
    }
  }
}

}  // namespace quiz::look
