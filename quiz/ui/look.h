// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The test program's look: silver surfaces, bold navy Arial, and the few
// builders every screen uses to place its controls at fixed positions.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>
#include <Qt>

#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

namespace quiz::look {

// Arial at a pixel size, so the fixed layout does not depend on the
// screen's resolution.
QFont Arial(int pixelSize, bool bold = true);

// Text and button-text colour of a widget and its children.
void SetTextColour(QWidget* widget, const QColor& colour);

// A panel: a silver surface with a raised bevel.
void StyleAsPanel(QFrame* panel, const QString& name, const QRect& geometry, int bevel = 1);
QFrame* MakePanel(QWidget* parent, const QString& name, const QRect& geometry, int bevel = 1);

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry, int pixelSize = 13,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// A push button; Enter presses it while it has the focus.
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry);

// A read-only string grid: whole-row selection, headings above, Tab leaves it.
QTableWidget* MakeGrid(QWidget* parent, const QString& name, const QStringList& headings, const QRect& geometry);
// Replaces the grid's rows; the headings stay.
void ShowRows(QTableWidget* grid, const std::vector<QStringList>& rows);

}  // namespace quiz::look
