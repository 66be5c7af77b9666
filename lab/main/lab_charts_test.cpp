// SPDX-License-Identifier: GPL-3.0-or-later
// The chart pages' read-out, options and copies inside the lab program: what
// reaches the status bar and the clipboard, and that none of it counts.
#include "lab/main/lab_program_fixture.h"
#include "platform/test_menus.h"

#include <QAction>
#include <QChartView>
#include <QClipboard>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>

namespace lab {
namespace {

using namespace lab::test_support;

// SetUp registers and applies once, in that order, so every test starts from one applied variant
// with its chart samples.
class LabCharts : public LabProgram {
 protected:
  void SetUp() override {
    LabProgram::SetUp();
    Register();
    Apply();
  }

  QChartView* View(int chart) {
    // Views are found by object name, with chart index 0 giving "Chart1".
    return Find<QChartView>(main, QStringLiteral("Chart%1").arg(chart + 1).toLatin1().constData());
  }
  // Brings up a chart page as F4..F7 do and lets it lay out.
  QChartView* ShowChart(int chart) {
    // Chart 0 is F4 and chart 3 is F7. processEvents lets the newly shown page lay out before its
    // geometry is read.
    Key(Qt::Key_F4 + chart);
    QApplication::processEvents();
    return View(chart);
  }
  void MoveMouse(QChartView* view, QPoint at) {
    // The move goes to the viewport, the widget a QGraphicsView takes mouse events on, with its
    // global point worked out from that viewport.
    QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
  }
  void Leave(QChartView* view) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view->viewport(), &leave);
  }
  // The viewport's x of an argument on the chart.
  int XOf(QChartView* view, double argument) {
    QChart* chart = view->chart();
    // y is 0 because only the x position is wanted. The last series supplies the axes the argument
    // is mapped through, and the point is then treated as a scene point and mapped into the view.
    const QPointF at = chart->mapToPosition(QPointF(argument, 0), chart->series().last());
    return view->mapFromScene(at).x();
  }
  QAction* Action(QChartView* view, const char* name) {
    // A linear search by object name that gives nullptr when the chart has no such action; the
    // tests use that to skip options a chart lacks.
    for (QAction* action : view->actions())
      if (action->objectName() == QLatin1String(name)) return action;
    return nullptr;
  }
  // The tests read the mouse read-out from panel 8 of "StatusBar1".
  QString Panel() { return Find<platform::StatusBar>(main, "StatusBar1")->PanelText(8); }
  WorkCounters CountersNow() { return Counters(); }
  // All six counters must match. The tests compare before and after hovering, copying or toggling
  // to show that none of it counts as work.
  static bool Same(const WorkCounters& a, const WorkCounters& b) {
    return a.ACombinations == b.ACombinations && a.BCombinations == b.BCombinations &&
           a.AmplitudeViews == b.AmplitudeViews && a.PhaseViews == b.PhaseViews && a.ImpulseViews == b.ImpulseViews &&
           a.StepViews == b.StepViews;
  }
};

TEST_F(LabCharts, TheReadOutFollowsTheMouseIntoTheStatusBarAndLeavesWithIt) {
  // The first two charts read wT in degrees, the last two read n, each followed by its function
  // name.
  const char* starts[4] = {"wT = 90°  K(wT) = ", "wT = 90°  F(wT) = ", "n = 3  G(nT) = ", "n = 3  H(nT) = "};
  for (int chart = 0; chart < 4; ++chart) {
    QChartView* view = ShowChart(chart);
    const WorkCounters before = CountersNow();
    const double argument = chart < 2 ? 90.3 : 3.2;  // snaps to 90° or n = 3
    MoveMouse(view, QPoint(XOf(view, argument), view->height() / 2));
    EXPECT_TRUE(Panel().startsWith(QString::fromUtf8(starts[chart]))) << Panel().toStdString();
    // The same index the mouse snapped to (90 or 3) picks the sample whose formatted value must
    // end the read-out.
    const ChartSample& sample = main->Charts().Samples(chart)[chart < 2 ? 90 : 3];
    // Only chart 1's value carries a unit, " рад".
    const QString unit = chart == 1 ? QStringLiteral(" рад") : QString();
    EXPECT_TRUE(Panel().endsWith(QString::fromStdString(FormatChartValue(sample.value)) + unit))
        << Panel().toStdString();
    EXPECT_TRUE(Same(CountersNow(), before)) << "hover counted on chart " << chart;
    Leave(view);
    EXPECT_TRUE(Panel().isEmpty());
  }
}

TEST_F(LabCharts, EachChartHasItsContextMenuWithTheOptionsOff) {
  const QStringList copies = {QStringLiteral("Копировать рисунок"), QStringLiteral("Копировать данные"),
                              QStringLiteral("Копировать все четыре графика"),
                              QStringLiteral("Копировать коэффициенты")};
  // Chart 0 offers marks, decibels and the previous variant; chart 1 offers only the previous
  // variant; charts 2 and 3 offer marks and the previous variant. All four end with the same four
  // copy items.
  const QStringList menus[4] = {
      QStringList{QStringLiteral("Отметки"), QStringLiteral("Амплитуда в децибелах"),
                  QStringLiteral("Показывать предыдущий вариант")} +
          copies,
      QStringList{QStringLiteral("Показывать предыдущий вариант")} + copies,
      QStringList{QStringLiteral("Отметки"), QStringLiteral("Показывать предыдущий вариант")} + copies,
      QStringList{QStringLiteral("Отметки"), QStringLiteral("Показывать предыдущий вариант")} + copies,
  };
  for (int chart = 0; chart < 4; ++chart) {
    QChartView* view = ShowChart(chart);
    EXPECT_EQ(platform::ContextMenuTexts(view->viewport()), menus[chart]) << chart;
    for (const char* name : {"ChartMarksAction", "DecibelAction", "PreviousAction"})
      if (QAction* option = Action(view, name)) {
        EXPECT_FALSE(option->isChecked()) << name;
      }
    EXPECT_EQ(Action(view, "CopyChartAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(Action(view, "CopyDataAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  }
}

TEST_F(LabCharts, TheCopyKeysPutTheShownChartOnTheClipboard) {
  // The main window is made active so its shortcuts act on the key clicks sent to it.
  QApplication::setActiveWindow(main);
  QChartView* view = ShowChart(3);
  const WorkCounters before = CountersNow();
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(main, Qt::Key_C, Qt::ControlModifier);
  const QImage image = QGuiApplication::clipboard()->image();
  // The copied picture is twice the view's width and height.
  EXPECT_EQ(image.size(), view->size() * 2);
  QTest::keyClick(main, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
  // A header row, then one row per sample with the locale's separator.
  ASSERT_EQ(lines.size(), 1 + static_cast<qsizetype>(main->Charts().Samples(3).size()));
  // The header row names the argument and the shown chart's function, separated by a tab.
  EXPECT_EQ(lines[0], QStringLiteral("n\tH(nT)"));
  // The first sample is n = 0 with the value 1 written to five decimals, using the current
  // locale's decimal point.
  EXPECT_EQ(lines[1], QStringLiteral("0\t1") + QLocale().decimalPoint() + QStringLiteral("00000"));
  EXPECT_TRUE(Same(CountersNow(), before));
}

TEST_F(LabCharts, AllFourChartsGoOnOnePictureWithTheCoefficientsUnder) {
  QChartView* view = ShowChart(0);
  const WorkCounters before = CountersNow();
  QGuiApplication::clipboard()->clear();
  Action(view, "CopyAllChartsAction")->trigger();
  const QImage image = QGuiApplication::clipboard()->image();
  // Each chart fills a cell of twice its view's size, with the cells laid two by two.
  const QSize cell = view->size() * 2;
  EXPECT_EQ(image.width(), 2 * cell.width());
  EXPECT_GT(image.height(), 2 * cell.height());  // the coefficients' line
  EXPECT_TRUE(Same(CountersNow(), before));
}

// An option turned on and off again leaves the page as it was.
TEST_F(LabCharts, OptionsLeaveNoTraceWhenTurnedOff) {
  Key(Qt::Key_Up);  // a second, different apply: there is a previous curve
  Apply();
  for (int chart : {0, 3}) {
    QChartView* view = ShowChart(chart);
    // The plain page is grabbed once as the reference that every option must restore.
    const QImage plain = view->viewport()->grab().toImage();
    const WorkCounters before = CountersNow();
    for (const char* name : {"ChartMarksAction", "DecibelAction", "PreviousAction"}) {
      QAction* option = Action(view, name);
      if (!option) continue;
      option->trigger();
      QApplication::processEvents();
      // Turned on, each option must visibly change the page; turned off again, the grab must match
      // the reference pixel for pixel.
      EXPECT_NE(view->viewport()->grab().toImage(), plain) << name;
      option->trigger();
      QApplication::processEvents();
      EXPECT_EQ(view->viewport()->grab().toImage(), plain) << name;
    }
    EXPECT_TRUE(Same(CountersNow(), before));
  }
}

}  // namespace
}  // namespace lab
