#pragma once
// The welcome screen: the brigade registers (one to three surnames and the
// group) and continues to the work, or leaves the program.

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace lab {

class Togin : public QWidget {
  Q_OBJECT

 public:
  struct Hooks {
    QWidget* mainWindow = nullptr;
    std::function<void()> showHelpModal;  // shows the help window and waits
    std::function<void()> redrawPlane;    // the plane editor's redraw
  };
  explicit Togin(Hooks hooks);
  // The main window is created after the welcome screen.
  void SetMainWindow(QWidget* mainWindow) { hooks_.mainWindow = mainWindow; }

  // Handlers.
  void ComboBox1Select();
  void CheckIt();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void FormHide();
  // Every hiding runs FormHide, shown on screen or not.
  void setVisible(bool visible) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void EditKeyPressEnter();

  Hooks hooks_;
  QWidget* Panel1;
  QComboBox* ComboBox1;
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QLineEdit* Edit3;
  QLineEdit* Edit4;
  QToolButton* SpeedButton1;
  QToolButton* SpeedButton2;
  bool closing_ = false;
};

}  // namespace lab
