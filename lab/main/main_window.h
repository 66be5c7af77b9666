#pragma once
// The main window: the filter workbench with its summary column, the page
// control of the coefficient plane and the four charts, and the status bar.

#include "lab/model/filter_model.h"
#include "lab/model/responses.h"
#include "lab/shell/work_counters.h"
#include "lab/workbench/chart_pages.h"
#include "lab/workbench/coefficient_page.h"
#include "lab/workbench/plane_editor.h"

#include <QWidget>

#include <array>
#include <functional>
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

class TForm8;
class TFormAbout;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // `endProgram` closes the program's main window (the welcome screen).
  explicit TForm1(std::function<void()> endProgram);
  ~TForm1() override;

  // State the window owns for the workbench.
  FilterCoefficients Applied;
  PlaneEditor Plane;
  lab::FirstViewPending FirstViewPending{};
  lab::ResponseBuffer ResponseBuffer{};
  WorkCounters Counters;

  // Handlers and plain methods.
  void FormCreate();
  void FormResize();
  void FormPaint();
  bool FormClose();  // true when the brigade confirmed the exit
  bool FormShortCut(int key);
  void ShowChartTabs(bool shown);
  void Schetchik(QObject* sender);
  void TabSheet3Show();
  void MaskEdit1Change();
  void MaskEdit1KeyPress(platform::MaskedEdit* field, QChar key);
  void Button1Click();
  void PaintBox2MouseDown(Qt::MouseButton button, int x, int y);
  void PaintBox2MouseMove(int x, int y);
  void EnableWork(bool value);

  // The menu's handlers.
  void N10Click();
  void N3Click();
  void N4Click();
  void N2Click();
  void C1Click();
  void N7Click();
  void N9Click();
  void N6Click();

  // The help and about windows live beside this one for the whole run.
  void SetAuxiliaryWindows(TForm8* help, TFormAbout* about);

  platform::PageControl* PageControl() const { return PageControl1; }
  ChartPages& Charts() { return *charts_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void CreateMenu();
  // F10: the menu bar takes the keyboard, or gives it back.
  void ToggleMenuKeyboard();

  std::function<void()> endProgram_;
  TForm8* help_ = nullptr;
  TFormAbout* about_ = nullptr;
  QMenuBar* MainMenu1;
  QAction* N10;
  QAction* N3;
  QAction* N4;
  QAction* N2;
  QAction* C1;
  QAction* N5;
  QAction* N7;
  QAction* N9;
  QAction* N6;
  QGroupBox* GroupBox1;
  QGroupBox* GroupBox2;
  QGroupBox* GroupBox3;
  QLabel* Label1;
  std::array<platform::LabeledEdit*, 8> summary_{};  // LabeledEdit1..LabeledEdit8
  platform::PageControl* PageControl1;
  QWidget* TabSheet3;
  std::unique_ptr<CoefficientPage> page_;
  std::unique_ptr<ChartPages> charts_;
  platform::StatusBar* StatusBar1;
};

}  // namespace lab
