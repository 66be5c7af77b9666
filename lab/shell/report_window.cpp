// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/shell/report_window.h"

#include "platform/bevel.h"
#include "platform/labeled_edit.h"
#include "platform/palette.h"
#include "platform/window_frame.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>

namespace lab {
namespace {

// The code field shows '#' for every character, whatever the desktop's style.
class HashPasswordStyle : public QProxyStyle {
 public:
  // Answers the two password hints itself and passes every other hint to the base style, so the
  // rest of the field looks as the desktop draws it.
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '#';
    // A zero delay masks each character as soon as it is typed, instead of showing it briefly
    // first.
    if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// The tally fields take no focus, so the keyboard can reach only the code field. Their text is
// still set by FillAndLock.
QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect geometry) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(geometry);
  edit->setFocusPolicy(Qt::NoFocus);
  return edit;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QPoint at) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(at);
  label->adjustSize();
  return label;
}

// Indexed like report.counts and counters_: entry i is the caption of LabeledEdit(i + 3), the two
// combination counters first, then the four views.
constexpr const char* kCounterCaptions[6] = {
    "Сочетаний коэффициентов a :",    "Сочетаний коэффициентов b :", "Амплитудно-частотных характеристик :",
    "Фазо-частотных характеристик :", "Импульсных характеристик :",  "Переходных характеристик :",
};

}  // namespace

// reportCode_ is fixed here, so a window keeps the code that was in force when it was made. Each
// new window gets it afresh.
ReportWindow::ReportWindow(QWidget* owner, const WorkReport& report)
    : QDialog(owner), reportCode_(platform::TeacherCode(platform::kReportCodeKey, kReportCodeHash)) {
  setObjectName(QStringLiteral("TForm5"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(560, 336);
  // Closing is the only thing the frame offers a fixed-size window.
  platform::UseCloseOnlyFrame(this);
  QPalette silver = palette();
  silver.setColor(QPalette::Window, platform::palette::kSilver);
  setPalette(silver);

  // Bevel2 sits 4 pixels inside Bevel1. Its width, 536, is what FillAndLock centres the code field
  // by.
  Bevel1 = platform::MakeBevel(this, QStringLiteral("Bevel1"), QRect(8, 8, 544, 280), QFrame::Raised);
  Bevel2 = platform::MakeBevel(this, QStringLiteral("Bevel2"), QRect(12, 12, 536, 272), QFrame::Sunken);

  Edit1 = MakeEdit(this, "Edit1", QRect(24, 26, 84, 21));
  Edit2 = MakeEdit(this, "Edit2", QRect(116, 26, 64, 21));
  Label2 = MakeLabel(this, "Label2", QStringLiteral("-"), QPoint(185, 29));
  Edit3 = MakeEdit(this, "Edit3", QRect(194, 26, 64, 21));
  LabeledEdit2 = new platform::LabeledEdit(this, QStringLiteral("LabeledEdit2"), QStringLiteral("Учебная группа :"));
  LabeledEdit2->Place(436, 26, 100, 21);
  LabeledEdit1 = new platform::LabeledEdit(this, QStringLiteral("LabeledEdit1"), QStringLiteral("Фамилии:"));
  LabeledEdit1->Place(76, 58, 460, 21);

  GroupBox1 = new QGroupBox(QStringLiteral("  Исследовано :  "), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(24, 90, 512, 128);
  for (int i = 0; i < 6; ++i) {
    // The two combination counters on the left, the four views on the right.
    const bool left = i < 2;
    auto* edit = new platform::LabeledEdit(GroupBox1, QStringLiteral("LabeledEdit%1").arg(i + 3),
                                           QString::fromUtf8(kCounterCaptions[i]));
    // The left column is at x 180, with rows at y 34 and 62. The right column is at x 456, with
    // rows at y 22, 47, 72 and 97 for i = 2..5.
    edit->Place(left ? 180 : 456, left ? 34 + 28 * i : 22 + 25 * (i - 2), 44, 21);
    counters_[i] = edit;
  }

  LabeledEdit10 =
      new platform::LabeledEdit(this, QStringLiteral("LabeledEdit10"), QStringLiteral("Задание выполнено на "));
  LabeledEdit10->Place(156, 238, 44, 21);
  Label1 = MakeLabel(this, "Label1", QStringLiteral("%"), QPoint(205, 241));
  LabeledEdit9 = new platform::LabeledEdit(this, QStringLiteral("LabeledEdit9"), QStringLiteral("Результат теста : "));
  LabeledEdit9->Place(376, 238, 160, 21);

  codeField_ = new QLineEdit(this);
  codeField_->setObjectName(QStringLiteral("Edit4"));
  // Parenting the style to the field ties the style's lifetime to it, because setStyle does not
  // take ownership of a style.
  auto* hashes = new HashPasswordStyle;
  hashes->setParent(codeField_);
  codeField_->setStyle(hashes);
  codeField_->setEchoMode(QLineEdit::Password);
  // Only the y of 137 lasts; FillAndLock replaces the x of 0.
  codeField_->setGeometry(0, 137, 80, 21);
  // Every change of the text, typed or deleted, tests the whole text against the code.
  connect(codeField_, &QLineEdit::textChanged, this, &ReportWindow::UnlockOnCode);

  Button1 = new QPushButton(QStringLiteral("Завершить выполнение"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(200, 300, 170, 25);
  // Neither button becomes the dialog's default, so Enter presses neither of them.
  Button1->setAutoDefault(false);
  // Accepting ends the work; rejecting, below, returns to it.
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  Button2 = new QPushButton(QStringLiteral("Продолжить выполнение"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setGeometry(378, 300, 170, 25);
  Button2->setAutoDefault(false);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  FillAndLock(report);
}

void ReportWindow::FillAndLock(const WorkReport& report) {
  Edit1->setText(report.date);
  Edit2->setText(report.startTime);
  Edit3->setText(report.endTime);
  LabeledEdit1->setText(report.brigadeNames);
  LabeledEdit2->setText(report.groupNumber);
  for (int i = 0; i < 6; ++i) counters_[i]->setText(QString::number(report.counts[i]));
  LabeledEdit10->setText(QString::number(report.percent));
  // The field shows fixed text pointing to the Test section, not a value taken from report.
  LabeledEdit9->setText(QStringLiteral(" см. в разделе \"Тест\""));
  ShowReport(false);
  // Uses the fixed widths to centre the field horizontally and keeps its y: 536 / 2 − 80 / 2 =
  // 228.
  codeField_->move(Bevel2->width() / 2 - codeField_->width() / 2, codeField_->y());
  setWindowTitle(QStringLiteral("  ВНИМАНИЕ! Для просмотра отчета введите код доступа"));
}

void ReportWindow::ShowReport(bool value) {
  // Hiding GroupBox1 also hides the six counters inside it, so they need no entry. The bevels stay
  // the same in both states.
  QWidget* const tally[] = {Edit1,        Edit2,        Edit3,        Label1,        Label2,
                            LabeledEdit1, LabeledEdit2, LabeledEdit9, LabeledEdit10, GroupBox1};
  for (QWidget* w : tally) w->setVisible(value);
  Button1->setEnabled(value);
  Button2->setEnabled(value);
  // When locked, the field takes the focus so typing goes straight into it. When open, it is
  // hidden and cannot be focused.
  codeField_->setFocusPolicy(value ? Qt::NoFocus : Qt::StrongFocus);
  codeField_->setVisible(!value);
  if (!value) codeField_->setFocus();
}

void ReportWindow::UnlockOnCode() {
  // Any text other than the whole code leaves the window as it is. Nothing here locks it again.
  if (!reportCode_.Matches(codeField_->text())) return;
  ShowReport(true);
  setWindowTitle(QStringLiteral("Отчет"));
}

}  // namespace lab
