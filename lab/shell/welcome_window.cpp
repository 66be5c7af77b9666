// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/shell/welcome_window.h"

#include "lab/session/lab_session.h"
#include "lab/shell/pictures.h"
#include "platform/labeled_edit.h"
#include "platform/palette.h"
#include "platform/standard_icons.h"
#include "platform/warning_beep.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QToolButton>

namespace lab {
namespace {

constexpr int kPanelWidth = 1024;
constexpr int kPanelHeight = 768;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry, QColor colour, bool bold,
                  int pixelSize = 13) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  QFont font = label->font();
  font.setBold(bold);
  font.setPixelSize(pixelSize);
  label->setFont(font);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, colour);
  label->setPalette(pal);
  label->setGeometry(geometry);
  return label;
}

// White when a field can be typed into, the menu-bar grey when it cannot.
void SetFieldEnabled(QLineEdit* edit, bool enabled) {
  edit->setEnabled(enabled);
  QPalette pal = edit->palette();
  const QColor colour = enabled ? platform::palette::kWhite : platform::palette::kButtonFace;
  pal.setColor(QPalette::Active, QPalette::Base, colour);
  pal.setColor(QPalette::Inactive, QPalette::Base, colour);
  pal.setColor(QPalette::Disabled, QPalette::Base, colour);
  edit->setPalette(pal);
}

}  // namespace

WelcomeWindow::WelcomeWindow(LabSession& session) : session_(session) {
  setObjectName(QStringLiteral("Togin"));
  setWindowTitle(QStringLiteral("  Здравствуйте!"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  // The main window lies beneath, shown but not for use until the brigade has
  // registered: a window manager may still hand it the focus.
  setWindowModality(Qt::ApplicationModal);
  setAutoFillBackground(true);
  QPalette navy = palette();
  navy.setColor(QPalette::Window, platform::palette::kNavy);
  setPalette(navy);

  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("Panel1"));
  content_->setGeometry(0, 0, kPanelWidth, kPanelHeight);
  content_->setAutoFillBackground(true);
  QPalette white = content_->palette();
  white.setColor(QPalette::Window, platform::palette::kWhite);
  content_->setPalette(white);
  auto* Image1 = new QLabel(content_);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(0, 0, kPanelWidth, kPanelHeight);

  const QColor text = platform::palette::kWhite;
  MakeLabel(content_, "Label7", QStringLiteral("Вас приветствует обучающая программа KvartoWXP"),
            QRect(262, 150, 500, 24), platform::palette::kWhite, true, 18)
      ->setAlignment(Qt::AlignCenter);
  auto* title = MakeLabel(content_, "Label8",
                          QStringLiteral("\"Анализ цифровых фильтров 1 и 2 порядка. Эмпирический синтез ЦФ\""),
                          QRect(112, 186, 800, 64), platform::palette::kYellow, true, 24);
  title->setAlignment(Qt::AlignCenter);
  title->setWordWrap(true);
  MakeLabel(content_, "Label5", QStringLiteral("Для начала работы необходимо ввести:"), QRect(362, 300, 320, 20), text,
            true, 15);
  MakeLabel(content_, "Label6", QStringLiteral("Число студентов в бригаде:"), QRect(362, 340, 200, 22), text, false);
  brigadeSize_ = new QComboBox(content_);
  brigadeSize_->setObjectName(QStringLiteral("ComboBox1"));
  brigadeSize_->setEditable(true);
  brigadeSize_->setInsertPolicy(QComboBox::NoInsert);
  brigadeSize_->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
  brigadeSize_->setCurrentIndex(-1);
  brigadeSize_->setEditText(QStringLiteral("выбрать"));
  brigadeSize_->setGeometry(572, 340, 90, 22);

  const char* captionNames[3] = {"Label1", "Label2", "Label3"};
  const char* editNames[3] = {"Edit1", "Edit2", "Edit3"};
  QLineEdit** edits[3] = {&Edit1, &Edit2, &Edit3};
  for (int i = 0; i < 3; ++i) {
    MakeLabel(content_, captionNames[i], QStringLiteral("%1. ФИО:").arg(i + 1), QRect(362, 380 + 32 * i, 60, 22), text,
              false);
    *edits[i] = new QLineEdit(content_);
    (*edits[i])->setObjectName(QString::fromLatin1(editNames[i]));
    (*edits[i])->setGeometry(432, 380 + 32 * i, 230, 22);
    SetFieldEnabled(*edits[i], false);
  }
  MakeLabel(content_, "Label4", QStringLiteral("№ группы:"), QRect(362, 484, 70, 22), text, false);
  Edit4 = new QLineEdit(content_);
  Edit4->setObjectName(QStringLiteral("Edit4"));
  Edit4->setGeometry(432, 484, 120, 22);
  SetFieldEnabled(Edit4, true);

  auto makeButton = [this](const char* name, const QString& caption, QStyle::StandardPixmap icon, int left) {
    auto* button = new QToolButton(content_);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setIcon(platform::StandardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setGeometry(left, 540, 130, 30);
    // White on the dark picture; greyed when the button cannot be pressed,
    // which is the brigade's only sign that something is still missing.
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, platform::palette::kWhite);
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, platform::palette::kGray);
    // The raised face under the mouse stays dark, or the white caption would vanish on it.
    pal.setColor(QPalette::Button, platform::palette::kNavy);
    button->setPalette(pal);
    return button;
  };
  cancelButton_ = makeButton("SpeedButton2", QStringLiteral("Отмена"), QStyle::SP_DialogCancelButton, 382);
  continueButton_ = makeButton("SpeedButton1", QStringLiteral("Продолжить"), QStyle::SP_DialogOkButton, 532);
  continueButton_->setEnabled(false);
  MakeLabel(content_, "Label10", QStringLiteral("Кафедра ОЛМ"), QRect(362, 700, 300, 22), platform::palette::kWhite,
            true, 15)
      ->setAlignment(Qt::AlignCenter);

  setTabOrder(brigadeSize_, Edit1);
  setTabOrder(Edit1, Edit2);
  setTabOrder(Edit2, Edit3);
  setTabOrder(Edit3, Edit4);

  connect(brigadeSize_, &QComboBox::activated, this, &WelcomeWindow::OpenSurnameFields);
  for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4}) {
    connect(edit, &QLineEdit::textChanged, this, &WelcomeWindow::UpdateContinue);
    connect(edit, &QLineEdit::returnPressed, this, &WelcomeWindow::ContinueOnEnter);
  }
  connect(continueButton_, &QToolButton::clicked, this, &WelcomeWindow::RegisterBrigade);
  connect(cancelButton_, &QToolButton::clicked, this, &WelcomeWindow::EndProgram);
  // Last, so that a picture being decoded elsewhere (PreparePictures)
  // has had the making of the controls to get ready.
  Image1->setPixmap(WelcomePicture());
}

void WelcomeWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Centred on screens larger than the panel; cut at the right or bottom on
  // smaller ones.
  const QSize screenSize = screen() ? screen()->geometry().size() : size();
  int left = content_->x(), top = content_->y();
  if (screenSize.width() > kPanelWidth) left = (width() - kPanelWidth) / 2;
  if (screenSize.height() > kPanelHeight) top = (height() - kPanelHeight) / 2;
  content_->move(left, top);
}

void WelcomeWindow::OpenSurnameFields() {
  const int n = brigadeSize_->currentText().toInt();
  SetFieldEnabled(Edit1, n >= 1);
  SetFieldEnabled(Edit2, n >= 2);
  SetFieldEnabled(Edit3, n >= 3);
  UpdateContinue();
}

RegistrationFields WelcomeWindow::Fields() const {
  return {Edit1->text(),      Edit2->text(),      Edit3->text(),     Edit4->text(),
          Edit2->isEnabled(), Edit3->isEnabled(), Edit1->isEnabled()};
}

void WelcomeWindow::UpdateContinue() { continueButton_->setEnabled(CanContinue(Fields())); }

void WelcomeWindow::ContinueOnEnter() {
  if (continueButton_->isEnabled()) RegisterBrigade();
}

void WelcomeWindow::RegisterBrigade() {
  platform::SwitchOffWarningBeep();
  const EnteredNames names = NamesToRegister(Fields());
  session_.Register(names.surnames, names.group);
  hide();
  emit workBegins();
}

void WelcomeWindow::EndProgram() { close(); }

void WelcomeWindow::setVisible(bool visible) {
  QWidget::setVisible(visible);
  if (!visible) HandOverToMainWindow();
}

void WelcomeWindow::HandOverToMainWindow() {
  if (session_.registration().Registered && !closing_) emit mainWindowWanted();
}

void WelcomeWindow::closeEvent(QCloseEvent* event) {
  // The program's main window: closing it ends the program at once. Not
  // quit(), which would first ask every other window to close and so bring
  // up the main window's exit question. Without a running event loop (the
  // windows driven before it starts) there is nothing to end, and exit()
  // would make the next loop return at once.
  closing_ = true;
  event->accept();
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

}  // namespace lab
