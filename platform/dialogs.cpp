#include "platform/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace platform {
namespace {

ErrorHook& Errors() {
  static ErrorHook hook;
  return hook;
}

ConfirmHook& Confirms() {
  static ConfirmHook hook;
  return hook;
}

}  // namespace

void ShowError(QWidget* parent, const QString& message) {
  if (Errors()) return Errors()(parent, message);
  QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message, QMessageBox::Ok, parent);
  // Qt's Russian texts keep the Latin "OK".
  box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
  box.exec();
}

bool Confirm(QWidget* parent, const QString& question) {
  if (Confirms()) return Confirms()(parent, question);
  QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), question,
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

ErrorHook SetErrorHook(ErrorHook hook) { return std::exchange(Errors(), std::move(hook)); }
ConfirmHook SetConfirmHook(ConfirmHook hook) { return std::exchange(Confirms(), std::move(hook)); }

}  // namespace platform
