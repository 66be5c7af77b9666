#pragma once
// The main window: the filter workbench with its summary column, the page
// control of the coefficient plane and the four charts, and the status bar.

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

class TForm8;
class TFormAbout;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Shows and changes `session`, which outlives the window.
  explicit TForm1(LabSession& session);
  ~TForm1() override;

  // The plane editor's pixels; the cross's coefficients are the session's.
  PlaneEditor Plane;

  // Handlers and plain methods.
  void FormCreate();
  void FormResize();
  void FormPaint();
  bool FormClose();  // true when the brigade confirmed the exit
  // The hot keys: Esc, F3..F7 and the cross's cursor and paging keys.
  bool FormShortCut(int key);
  // The four chart tabs shown, and the apply button off, or the reverse.
  void ShowChartTabs(bool shown);
  // A page of the page control came up: a chart page's first view counts.
  void Schetchik(QObject* sender);
  // Redraws the plane with the cross and shows its coefficients and poles.
  void TabSheet3Show();
  // An entry changed: the charts hide until the next apply.
  void MaskEdit1Change();
  // '-' makes the field's number negative, '+' or '=' positive.
  void MaskEdit1KeyPress(platform::MaskedEdit* field, QChar key);
  // "Применить новые параметры и построить графики": hands the entries to
  // the session and shows the outcome.
  void Button1Click();
  // A left click requests the cross at the pointer.
  void PaintBox2MouseDown(Qt::MouseButton button, int x, int y);
  // The coefficients under the pointer in the status bar's last panel.
  void PaintBox2MouseMove(int x, int y);
  // Menu items and pages of the work, on or off.
  void EnableWork(bool value);
  // The brigade has registered: the help comes first, then the work.
  void BeginWork();

  // The menu's handlers.
  void N10Click();  // "О работе с программой": the help window, then the plane redrawn
  void N3Click();   // "Схема": a fresh structural scheme window
  void N4Click();   // "Лабораторное задание": opens the assignment
  void N2Click();   // "Тест": starts the test program beside this one
  void C1Click();   // "Отчет": the report; when accepted, the work ends
  void N7Click();   // "Справка HTML": opens the guide
  void N9Click();   // "О программе...": fades the about window in
  void N6Click();   // "Выход": closes this window unless the test program is up

  // The help and about windows live beside this one for the whole run.
  void SetAuxiliaryWindows(TForm8* help, TFormAbout* about);

  platform::PageControl* PageControl() const { return PageControl1; }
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
  ResponseBuffer responses_{};  // the charts' scratch space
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
  std::unique_ptr<ChartPages> charts_;  // made by EnsureCharts
  platform::StatusBar* StatusBar1;
};

}  // namespace lab
