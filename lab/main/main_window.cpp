// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/main/main_window.h"

#include "lab/model/chart_marks.h"
#include "lab/shell/about_window.h"
#include "lab/shell/help_window.h"
#include "lab/shell/report_window.h"
#include "lab/workbench/scheme_window.h"
#include "platform/desktop_shell.h"
#include "platform/dialogs.h"
#include "platform/labeled_edit.h"
#include "platform/page_control.h"
#include "platform/palette.h"
#include "platform/program_captions.h"
#include "platform/status_bar.h"
#include "platform/text/numbers.h"
#include "platform/top_level_windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleOption>

namespace lab {
namespace {

constexpr int kClientWidth = 792;
constexpr int kClientHeight = 525;
constexpr int kStatusHeight = 19;

QString FromStd(const std::string& text) { return QString::fromStdString(text); }

QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(geometry);
  return box;
}

// The style draws no highlight on a menu bar item chosen from the keyboard
// (F10, Alt) until its menu opens, so the brigade would not see where it is;
// while the bar holds the keyboard its current item is shown as pressed.
class MenuBarStyle : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_MenuBarItem && widget && widget->hasFocus() && (option->state & State_Selected)) {
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        QStyleOptionMenuItem chosen = *item;
        chosen.state |= State_Sunken;
        QProxyStyle::drawControl(element, &chosen, painter, widget);
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

// Cursor and paging keys move the requested cross by these pixels.
struct CrossStep {
  int key, dx, dy;
};
constexpr CrossStep kCrossSteps[] = {
    {Qt::Key_PageUp, 4, -4}, {Qt::Key_PageDown, 4, 4}, {Qt::Key_End, -4, 4},  {Qt::Key_Home, -4, -4},
    {Qt::Key_Left, -1, 0},   {Qt::Key_Up, 0, -1},      {Qt::Key_Right, 1, 0}, {Qt::Key_Down, 0, 1},
};

bool IsHotKey(int key) {
  if (key == Qt::Key_Escape || (key >= Qt::Key_F3 && key <= Qt::Key_F7)) return true;
  for (const CrossStep& step : kCrossSteps)
    if (step.key == key) return true;
  return false;
}

}  // namespace

MainWindow::MainWindow(LabSession& session) : Plane(session.cross()), session_(session) {
  setObjectName(QStringLiteral("TForm1"));
  setWindowTitle(QStringLiteral(
      "   Анализ и эмпирический синтез ЦФ 1 и 2 порядка | Обучающая и контролирующая программа KvartoWXP | "
      "Кафедра ОЛМ, 2006"));
  // A single fixed border without border icons: the program's own exit paths
  // are the only way out.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  QPalette silver = palette();
  silver.setColor(QPalette::Window, platform::palette::kSilver);
  setPalette(silver);
  setAutoFillBackground(true);

  menuBar_ = new QMenuBar(this);
  menuBar_->setObjectName(QStringLiteral("MainMenu1"));
  // Greyed-out items must stay readable against the silver bar.
  QPalette greyed = menuBar_->palette();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    greyed.setColor(QPalette::Disabled, role, platform::palette::kGray);
  menuBar_->setPalette(greyed);
  auto* menuStyle = new MenuBarStyle;
  menuStyle->setParent(menuBar_);
  menuBar_->setStyle(menuStyle);
  CreateMenu();
  const int menuHeight = menuBar_->sizeHint().height();
  menuBar_->setGeometry(0, 0, kClientWidth, menuHeight);
  setFixedSize(kClientWidth, menuHeight + kClientHeight);
  // The client area lies under the menu; everything below is placed in it.
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientArea"));
  client->setGeometry(0, menuHeight, kClientWidth, kClientHeight);

  GroupBox1 = MakeGroup(client, "GroupBox1", QStringLiteral("  Коэффициенты  a  "), QRect(4, 4, 160, 96));
  GroupBox2 = MakeGroup(client, "GroupBox2", QStringLiteral("  Коэффициенты  b  "), QRect(4, 104, 160, 112));
  GroupBox3 = MakeGroup(client, "GroupBox3", QStringLiteral("  Полюсы  "), QRect(4, 220, 160, 282));
  const char* captions[5] = {"a1 = ", "a2 = ", "b0 = ", "b1 = ", "b2 = "};
  for (int i = 0; i < 5; ++i) {
    QGroupBox* box = i < 2 ? GroupBox1 : GroupBox2;
    const int row = i < 2 ? i : i - 2;
    summary_[i] =
        new platform::LabeledEdit(box, QStringLiteral("LabeledEdit%1").arg(i + 1), QString::fromLatin1(captions[i]));
    summary_[i]->Place(48, 22 + 28 * row, 100, 21);
  }
  Label1 = new QLabel(CoefficientPage::UnstableWarning(), GroupBox1);
  Label1->setObjectName(QStringLiteral("Label1"));
  QPalette red = Label1->palette();
  red.setColor(QPalette::WindowText, platform::palette::kRed);
  Label1->setPalette(red);
  Label1->setGeometry(12, 74, 140, 16);
  Label1->hide();
  for (int i = 5; i < 8; ++i) {
    summary_[i] = new platform::LabeledEdit(GroupBox3, QStringLiteral("LabeledEdit%1").arg(i + 1), QString(),
                                            platform::LabelPosition::Above, 2);
    summary_[i]->Place(10, 44 + 56 * (i - 5), 140, 21);
  }

  pages_ = new platform::PageControl(client);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->setGeometry(168, 2, kClientWidth - 170, kClientHeight - kStatusHeight - 4);
  // The pages, and with them the plane's paint boxes, have the button face.
  QPalette face = pages_->palette();
  face.setColor(QPalette::Window, platform::palette::kButtonFace);
  face.setColor(QPalette::Button, platform::palette::kButtonFace);
  pages_->setPalette(face);
  planeTab_ = new QWidget;
  planeTab_->setObjectName(QStringLiteral("TabSheet3"));
  page_ = std::make_unique<CoefficientPage>(planeTab_);
  pages_->addTab(planeTab_, QStringLiteral("Выбор коэффициентов"));

  statusBar_ = new platform::StatusBar(client);
  statusBar_->setObjectName(QStringLiteral("StatusBar1"));
  statusBar_->setGeometry(0, kClientHeight - kStatusHeight, kClientWidth, kStatusHeight);
  // The eight legends and the plane's mouse read-out share 792 pixels: the
  // letters are narrowed a little and each legend panel is as wide as its
  // text, so the longest read-out fits whole in the last panel.
  QFont legend = statusBar_->font();
  legend.setPixelSize(10);
  legend.setStretch(90);
  statusBar_->setFont(legend);
  statusBar_->SetPanels({
      {QStringLiteral("F1 - Справка HTML"), 91, Qt::AlignHCenter},
      {QStringLiteral("F2 - О работе с программой"), 127, Qt::AlignHCenter},
      {QStringLiteral("F3 - Выбор коэффициентов"), 126, Qt::AlignHCenter},
      {QStringLiteral("F4 - АЧХ"), 46, Qt::AlignHCenter},
      {QStringLiteral("F5 - ФЧХ"), 46, Qt::AlignHCenter},
      {QStringLiteral("F6 - Имп. хар-ка"), 77, Qt::AlignHCenter},
      {QStringLiteral("F7 - Пер. хар-ка"), 76, Qt::AlignHCenter},
      {QStringLiteral("F8 - Выход"), 55, Qt::AlignHCenter},
      {QString(), 148, Qt::AlignLeft},
  });

  connect(pages_, &platform::PageControl::pageShown, this, [this](int, QWidget* page) {
    if (page == planeTab_)
      RedrawPlane();
    else
      CountChartView(page);
  });
  connect(page_->A1Edit, &QLineEdit::textChanged, this, &MainWindow::HideChartsUntilApply);
  connect(page_->A2Edit, &QLineEdit::textChanged, this, &MainWindow::HideChartsUntilApply);
  for (platform::MaskedEdit* field : page_->BEdits) {
    connect(field, &platform::MaskedEdit::editTextChanged, this, &MainWindow::HideChartsUntilApply);
    connect(field, &platform::MaskedEdit::keyTyped, this, [this, field](QChar key) { SetSignByKey(field, key); });
  }
  page_->FollowNumerator(Plane, [this] { RedrawPlane(); });
  connect(page_->ApplyButton, &QPushButton::clicked, this, &MainWindow::ApplyEntries);
  connect(page_->CrossBox, &platform::PaintBox::mousePressed, this, &MainWindow::RequestCrossAt);
  connect(page_->CrossBox, &platform::PaintBox::mouseMoved, this, &MainWindow::ShowCoefficientsAt);
  // Hot keys come before any control of this window and before the menu.
  qApp->installEventFilter(this);

  SetInitialState();
  LayOutPlane();
}

MainWindow::~MainWindow() = default;

void MainWindow::EnsureCharts() {
  if (charts_) return;
  charts_ = std::make_unique<ChartPages>();
  const char* tabCaptions[kChartCount] = {"АЧХ", "ФЧХ", "Импульсная хар-ка", "Переходная хар-ка"};
  for (int i = 0; i < kChartCount; ++i) {
    const int index = pages_->addTab(charts_->Pages()[i], QString::fromUtf8(tabCaptions[i]));
    // Shown by an apply only.
    pages_->SetTabVisible(index, false);
  }
  WireCharts();
}

void MainWindow::CreateMenu() {
  auto item = [this](QWidget* owner, const char* name, const char* caption, QKeySequence shortcut,
                     void (MainWindow::*handler)()) {
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    owner->addAction(action);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  helpItem_ = item(menuBar_, "N10", "О работе с программой", Qt::Key_F2, &MainWindow::ShowHelp);
  schemeItem_ = item(menuBar_, "N3", "Схема", {}, &MainWindow::ShowScheme);
  assignmentItem_ = item(menuBar_, "N4", "Лабораторное задание", {}, &MainWindow::OpenAssignment);
  testItem_ = item(menuBar_, "N2", "Тест", {}, &MainWindow::StartTest);
  reportItem_ = item(menuBar_, "C1", "Отчет", {}, &MainWindow::ShowReport);
  QMenu* help = menuBar_->addMenu(QStringLiteral("Справка"));
  helpMenu_ = help->menuAction();
  helpMenu_->setObjectName(QStringLiteral("N5"));
  guideItem_ = item(help, "N7", "Справка HTML", Qt::Key_F1, &MainWindow::OpenGuide);
  aboutItem_ = item(help, "N9", "О программе...", Qt::Key_F9, &MainWindow::ShowAbout);
  exitItem_ = item(menuBar_, "N6", "Выход", Qt::Key_F8, &MainWindow::RequestExit);
}

void MainWindow::SetAuxiliaryWindows(HelpWindow* help, AboutWindow* about) {
  help_ = help;
  about_ = about;
  if (about_)
    connect(about_, &AboutWindow::closed, this, [this] {
      setEnabled(true);
      activateWindow();
      RedrawPlane();
    });
}

void MainWindow::SetInitialState() {
  Plane.FirstResize = true;
  page_->BEdits[0]->SetEditText(QStringLiteral("1.000"));
  page_->BEdits[1]->SetEditText(QStringLiteral("0.000"));
  page_->BEdits[2]->SetEditText(QStringLiteral("0.000"));
  for (int i = 0; i < 5; ++i) summary_[i]->clear();
  ShowChartTabs(false);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutPlane();
}

void MainWindow::LayOutPlane() {
  Plane.Resize(page_->FigureBox->width(), page_->FigureBox->height());
  page_->LayOut(Plane.Geometry);
  page_->FigureBox->Refresh();
  page_->CrossBox->Refresh();
  RedrawPlane();
}

void MainWindow::RefreshPlane() {
  page_->FigureBox->Refresh();
  page_->CrossBox->Refresh();
  RedrawPlane();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (ConfirmExit()) {
    event->accept();
    emit exitConfirmed();
  } else {
    event->ignore();
    RefreshPlane();
  }
}

bool MainWindow::ConfirmExit() {
  return platform::Confirm(this, QStringLiteral("Завершить работу с программой KvartoWXP?"));
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    // A click on this window while a modal one (the welcome screen, the about
    // picture, a dialog) keeps it from use still makes it the active window,
    // and the keys would then reach nobody: hand them on to the modal window.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this && modal->isVisible()) {
      modal->raise();
      modal->activateWindow();
    }
  }
  return QWidget::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // A modal window (the welcome screen, the about picture, a box) takes the
  // keys meanwhile.
  if (!widget || widget->window() != this || !isEnabled() || QApplication::activeModalWidget()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_F10 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
    event->accept();
    if (event->type() == QEvent::KeyPress) ToggleMenuKeyboard();
    return true;
  }
  // While the menu bar holds the keyboard with an item chosen, the arrows,
  // Enter and Esc are its own.
  if (QApplication::focusWidget() == menuBar_ && menuBar_->activeAction()) return false;
  if (!IsHotKey(key->key()) || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  if (event->type() == QEvent::ShortcutOverride) {
    // Claim the key so no menu shortcut takes it; the key press follows.
    event->accept();
    return true;
  }
  return HandleHotKey(key->key());
}

void MainWindow::ToggleMenuKeyboard() {
  // What a tap on Alt alone does: the menu bar takes the keyboard with its
  // first item chosen, or gives it back. As from the keyboard, the press
  // carries the state before it (no Alt yet) and the release the state
  // before it (Alt down).
  QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
  QCoreApplication::sendEvent(this, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
  QCoreApplication::sendEvent(this, &release);
}

bool MainWindow::HandleHotKey(int key) {
  if (key == Qt::Key_Escape) {
    close();
    return true;
  }
  for (const CrossStep& step : kCrossSteps)
    if (step.key == key) {
      Plane.MoveCross(step.dx, step.dy);
      RedrawPlane();
      return true;
    }
  if (key >= Qt::Key_F3 && key <= Qt::Key_F7) {
    // A hidden tab swallows its key.
    pages_->SetActivePage(key - Qt::Key_F3);
    return true;
  }
  return false;
}

void MainWindow::ShowChartTabs(bool shown) {
  for (Chart chart : kCharts) pages_->SetTabVisible(TabOf(chart), shown);
  page_->ApplyButton->setEnabled(!shown);
}

void MainWindow::CountChartView(QObject* sender) {
  if (!charts_) return;
  const std::array<QWidget*, kChartCount> pages = charts_->Pages();
  for (int i = 0; i < kChartCount; ++i)
    if (sender == pages[i]) session_.ChartShown(ChartAt(i));
}

void MainWindow::RedrawPlane() {
  platform::Canvas figure = page_->FigureBox->GetCanvas();
  platform::Canvas cross = page_->CrossBox->GetCanvas();
  const PlaneReadout readout =
      Plane.Redraw(figure, cross, page_->FigureBox->Background(), CoefficientPage::FigureFont());
  Label1->setVisible(!readout.stable);
  page_->Label6->setVisible(!readout.stable);
  page_->A1Edit->setText(FromStd(readout.a1Text));
  page_->A2Edit->setText(FromStd(readout.a2Text));
  GroupBox3->setTitle(FromStd(readout.poles.caption));
  for (int i = 0; i < 3; ++i) {
    const PoleField& field = readout.poles.fields[i];
    platform::LabeledEdit* edit = summary_[5 + i];
    if (field.shown) {
      edit->EditLabel()->setText(FromStd(field.label));
      edit->EditLabel()->adjustSize();
      edit->setText(FromStd(field.text));
    }
    edit->setVisible(field.shown);
  }
}

void MainWindow::HideChartsUntilApply() {
  session_.EntriesChanged();
  ShowChartTabs(false);
}

void MainWindow::SetSignByKey(platform::MaskedEdit* field, QChar key) {
  if (key == QLatin1Char('-'))
    field->SetNegative(true);
  else if (key == QLatin1Char('+') || key == QLatin1Char('='))
    field->SetNegative(false);
}

void MainWindow::ApplyEntries() {
  const ApplyOutcome outcome =
      session_.Apply({page_->A1Edit->text(), page_->A2Edit->text(), page_->BEdits[0]->EditText(),
                      page_->BEdits[1]->EditText(), page_->BEdits[2]->EditText()});
  for (int i = 0; i < 5; ++i) summary_[i]->setText(session_.appliedTexts()[i]);
  if (!outcome.applied) {
    // What was converted before the failing text stays applied, the charts
    // keep their curves, the tabs stay hidden.
    platform::ShowError(this, platform::NotAFloatMessage(outcome.failedText));
    return;
  }
  EnsureCharts();
  charts_->Show(session_.charts());
  ShowChartTabs(true);
}

void MainWindow::RequestCrossAt(Qt::MouseButton button, int x, int y) {
  if (button != Qt::LeftButton) return;
  Plane.RequestCross(x, y);
  RedrawPlane();
}

void MainWindow::EnableWork(bool value) {
  for (QAction* item : {testItem_, schemeItem_, assignmentItem_, reportItem_}) item->setEnabled(value);
  pages_->SetTabVisible(0, value);
  GroupBox1->setVisible(value);
  GroupBox2->setVisible(value);
  GroupBox3->setVisible(value);
}

void MainWindow::BeginWork() {
  setEnabled(true);
  ShowHelp();
}

void MainWindow::ShowHelp() {
  if (help_) help_->exec();
  RedrawPlane();
}

void MainWindow::ShowScheme() {
  // A fresh window each time; the closed one stays with this window until exit.
  auto* scheme = new SchemeWindow(this);
  scheme->exec();
  RedrawPlane();
}

void MainWindow::OpenAssignment() { OpenDocumentOrSayWhy(QStringLiteral("DF14_Zad.htm")); }

void MainWindow::StartTest() {
  if (const platform::Outcome<> started = platform::StartProgram(QStringLiteral("KvartoTests.exe")); !started)
    platform::ShowError(this, started.error());
  RedrawPlane();
}

void MainWindow::ShowReport() {
  auto* report = new ReportWindow(this, session_.Report());
  if (report->exec() != QDialog::Accepted) return;
  // The end of the work: nothing of the workbench is left to use.
  EnableWork(false);
  for (Chart chart : kCharts) pages_->SetTabVisible(TabOf(chart), false);
  session_.EndWork();
}

void MainWindow::OpenGuide() { OpenDocumentOrSayWhy(QStringLiteral("МЕТОДИЧЕСКИЕ УКАЗАНИЯ.htm")); }

void MainWindow::OpenDocumentOrSayWhy(const QString& file) {
  if (const platform::Outcome<> opened = platform::OpenDocument(file); !opened)
    platform::ShowError(this, opened.error());
}

void MainWindow::ShowAbout() {
  if (!about_) return;
  about_->setWindowOpacity(0.0);
  about_->show();
  // Let the window system expose it, so each repaint below reaches the screen.
  // Being modal to this window, it keeps this window from use until it closes.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  about_->activateWindow();
  // No timer: the fade lasts as long as its fifty repaints.
  for (int k = 1; k <= 50; ++k) {
    about_->setWindowOpacity(5 * k / 255.0);
    about_->repaint();
  }
  about_->setWindowOpacity(1.0);
}

void MainWindow::RequestExit() {
  if (platform::TopLevelWindowExists(platform::TestProgramCaption())) return;
  close();
}

void MainWindow::WireCharts() {
  // The read-out under the mouse shares the plane's panel; leaving a chart
  // clears it.
  connect(charts_.get(), &ChartPages::readoutChanged, this,
          [this](const QString& text) { statusBar_->SetPanelText(8, text); });
  charts_->SetCoefficientText([this] {
    std::array<std::string, 5> texts;
    for (int i = 0; i < 5; ++i) texts[i] = session_.appliedTexts()[i].toStdString();
    return FromStd(CoefficientLine(texts));
  });
}

void MainWindow::ShowCoefficientsAt(int x, int y) { statusBar_->SetPanelText(8, FromStd(Plane.MouseReadout(x, y))); }

}  // namespace lab
