// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the filter workbench with its summary column, the page
// control of the coefficient plane and the four charts, and the status bar.

#include "lab/model/charts.h"
#include "lab/model/responses.h"
#include "lab/session/lab_session.h"
#include "lab/workbench/chart_pages.h"
#include "lab/workbench/coefficient_page.h"
#include "lab/workbench/plane_editor.h"

#include <QWidget>

#include <array>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QMenuBar;

namespace platform {
class LabeledEdit;
class PageControl;
class StatusBar;
}  // namespace platform

namespace lab {

class HelpWindow;
class AboutWindow;

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // Shows and changes `session`, which outlives the window.
  explicit MainWindow(LabSession& session);
  ~MainWindow() override;

  // The tab of a chart's page in the page control: after the plane's.
  static int TabOf(Chart chart) { return 1 + static_cast<int>(IndexOf(chart)); }

  // The plane editor's pixels; the cross's coefficients are the session's.
  PlaneEditor Plane;

  // Handlers and plain methods.
  void SetInitialState();
  void LayOutPlane();
  void RefreshPlane();
  bool ConfirmExit();  // true when the brigade confirmed the exit
  // The hot keys: Esc, F3..F7 and the cross's cursor and paging keys.
  bool HandleHotKey(int key);
  // The four chart tabs shown, and the apply button off, or the reverse.
  void ShowChartTabs(bool shown);
  // A page of the page control came up: a chart page's first view counts.
  void CountChartView(QObject* sender);
  // Redraws the plane with the cross and shows its coefficients and poles.
  void RedrawPlane();
  // An entry changed: the charts hide until the next apply.
  void HideChartsUntilApply();
  // '-' makes the field's number negative, '+' or '=' positive.
  void SetSignByKey(platform::MaskedEdit* field, QChar key);
  // "Применить новые параметры и построить графики": hands the entries to
  // the session and shows the outcome.
  void ApplyEntries();
  // A left click requests the cross at the pointer.
  void RequestCrossAt(Qt::MouseButton button, int x, int y);
  // The coefficients under the pointer in the status bar's last panel.
  void ShowCoefficientsAt(int x, int y);
  // Menu items and pages of the work, on or off.
  void EnableWork(bool value);
  // The brigade has registered: the help comes first, then the work.
  void BeginWork();

  // The menu's handlers.
  void ShowHelp();        // "О работе с программой": the help window, then the plane redrawn
  void ShowScheme();      // "Схема": a fresh structural scheme window
  void OpenAssignment();  // "Лабораторное задание": opens the assignment
  void StartTest();       // "Тест": starts the test program beside this one
  void ShowReport();      // "Отчет": the report; when accepted, the work ends
  void OpenGuide();       // "Справка HTML": opens the guide
  void ShowAbout();       // "О программе...": fades the about window in
  void RequestExit();     // "Выход": closes this window unless the test program is up

  // The help and about windows live beside this one for the whole run.
  void SetAuxiliaryWindows(HelpWindow* help, AboutWindow* about);

  platform::PageControl* PageControl() const { return pages_; }
  // The four chart pages, made with their tabs (hidden) on first need: the
  // first apply, or a caller that wants them earlier. Qt Charts would cost
  // the start-up more than the rest of the window, for pages nobody can see
  // before an apply.
  void EnsureCharts();
  ChartPages& Charts() {
    EnsureCharts();
    return *charts_;
  }

 signals:
  // The brigade confirmed the exit and the window has closed: the program ends.
  void exitConfirmed();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void CreateMenu();
  // The chart pages' read-out into the status bar and the applied
  // coefficients under their joint copy.
  void WireCharts();
  // F10: the menu bar takes the keyboard, or gives it back.
  void ToggleMenuKeyboard();
  // A document of the kit folder in the desktop's viewer, or a box saying
  // why it did not open.
  void OpenDocumentOrSayWhy(const QString& file);

  LabSession& session_;
  HelpWindow* help_ = nullptr;
  AboutWindow* about_ = nullptr;
  QMenuBar* menuBar_;
  QAction* helpItem_;
  QAction* schemeItem_;
  QAction* assignmentItem_;
  QAction* testItem_;
  QAction* reportItem_;
  QAction* helpMenu_;
  QAction* guideItem_;
  QAction* aboutItem_;
  QAction* exitItem_;
  QGroupBox* GroupBox1;
  QGroupBox* GroupBox2;
  QGroupBox* GroupBox3;
  QLabel* Label1;
  std::array<platform::LabeledEdit*, 8> summary_{};  // LabeledEdit1..LabeledEdit8
  platform::PageControl* pages_;
  QWidget* planeTab_;
  std::unique_ptr<CoefficientPage> page_;
  std::unique_ptr<ChartPages> charts_;  // made by EnsureCharts
  platform::StatusBar* statusBar_;
};

}  // namespace lab
