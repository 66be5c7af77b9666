// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/settings_panel.h"

#include "editor/panel_controls.h"
#include "platform/palette.h"
#include "quiz/base/shown_text.h"
#include "quiz/ui/look.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

#include <algorithm>
#include <climits>

namespace editor {

// The constructor lays out a grid. Row 0 holds the title, spanning columns 1 and 2. Rows 1 to 3
// each hold a caption, a spin box and a meaning label for one number. The remarks caption and list
// follow, spanning all three columns. Column 2 gets the spare width, so the meaning texts and the
// title widen with the panel.
SettingsPanel::SettingsPanel(QWidget* parent) : QGroupBox(QStringLiteral("Настройки теста"), parent) {
  setObjectName(QStringLiteral("SettingsBox"));
  setFont(quiz::look::Arial(13));
  quiz::look::SetTextColour(this, platform::palette::kNavy);
  auto* grid = new QGridLayout(this);
  grid->setColumnStretch(2, 1);

  titleEdit_ = new QLineEdit(this);
  titleEdit_->setObjectName(QStringLiteral("TitleEdit"));
  titleEdit_->setFont(quiz::look::Arial(13, false));
  grid->addWidget(Caption(SettingName(Setting::Title), this), 0, 0);
  grid->addWidget(titleEdit_, 0, 1, 1, 2);
  // textEdited fires only on the teacher's own typing, not on setText, so Show putting the
  // document's title into the field does not come back as an edit.
  connect(titleEdit_, &QLineEdit::textEdited, this, &SettingsPanel::TitleEdited);

  const struct {
    Setting setting;
    const char* name;
  } fields[] = {
      {Setting::PassMark, "PassMarkEdit"},
      {Setting::Minutes, "MinutesEdit"},
      {Setting::QuestionCount, "CountEdit"},
  };
  // Numbers start at row 1 because the title holds row 0; after the three fields `row` is 4, where
  // the remarks caption goes and the list goes below it.
  int row = 1;
  for (const auto& field : fields) {
    auto* edit = new QSpinBox(this);
    edit->setObjectName(QString::fromLatin1(field.name));
    edit->setFont(quiz::look::Arial(13, false));
    edit->setMinimumWidth(90);
    // A value goes to the test when typed in full (Enter or leaving the field)
    // or stepped, not at every digit.
    edit->setKeyboardTracking(false);
    QLabel* meaning = Explanation(this);
    // The meaning label is named after its edit, e.g. "PassMarkEdit" gives "PassMarkMeaning".
    meaning->setObjectName(QString::fromLatin1(field.name).replace(QStringLiteral("Edit"), QStringLiteral("Meaning")));
    grid->addWidget(Caption(SettingName(field.setting), this), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(meaning, row, 2);
    // Copied out of the local table so the lambda captures the setting by value; the loop's
    // reference would point into an array that ends with the constructor.
    const Setting setting = field.setting;
    // One lambda per box adds that box's setting, so all three boxes share the single NumberEdited
    // signal.
    connect(edit, &QSpinBox::valueChanged, this, [this, setting](int value) { emit NumberEdited(setting, value); });
    numbers_.push_back({setting, edit, meaning});
    ++row;
  }

  grid->addWidget(Caption(QStringLiteral("Замечания к тесту:"), this), row, 0, 1, 3);
  remarks_ = RemarkList(QStringLiteral("TestRemarks"), this);
  remarks_->setMaximumHeight(72);
  grid->addWidget(remarks_, row + 1, 0, 1, 3);
}

// The title comes first, then each spin box followed by the QLineEdit found among its children,
// since the typed characters land in that inner editor.
QList<QWidget*> SettingsPanel::TypingFields() const {
  QList<QWidget*> fields{titleEdit_};
  for (const NumberField& field : numbers_) {
    fields.append(field.edit);
    for (QLineEdit* inner : field.edit->findChildren<QLineEdit*>()) fields.append(inner);
  }
  return fields;
}

void SettingsPanel::Show(const TestDocument& document) {
  if (titleEdit_->text() != document.SettingText(Setting::Title))
    titleEdit_->setText(document.SettingText(Setting::Title));
  for (const NumberField& field : numbers_) {
    const SettingLimits limits = document.Limits(field.setting);
    // The maximum is lifted to at least the minimum, so limits given as 5..3 still make the valid
    // range 5..5.
    const int maximum = std::max(limits.minimum, limits.maximum);
    const std::optional<int> value = document.SettingValue(field.setting);
    field.meaning->setText(limits.meaning);
    // A missing value, or one outside the limits, takes the else branch instead.
    if (value && *value >= limits.minimum && *value <= maximum) {
      // Clearing the special text matters because QSpinBox shows it whenever the value equals the
      // minimum. Left over from an earlier stored text, it would hide a real least value.
      field.edit->setSpecialValueText(QString());
      field.edit->setRange(limits.minimum, maximum);
      field.edit->setValue(*value);
    } else {
      // What is stored is no value this field takes: it stands, as written,
      // below the least value until the teacher picks one (the remarks say why).
      const QString stored = document.SettingText(field.setting);
      // One extra step below the least value carries the stored text, e.g. limits 1..100 give the
      // range 0..100 with 0 showing the text. At INT_MIN there is no step below, so the minimum
      // itself is used.
      field.edit->setRange(limits.minimum > INT_MIN ? limits.minimum - 1 : limits.minimum, maximum);
      field.edit->setSpecialValueText(stored.isEmpty() ? QStringLiteral("(пусто)") : quiz::QuotedPart(stored));
      // Setting the value to the widened minimum is what makes the special text appear.
      field.edit->setValue(field.edit->minimum());
    }
  }
  // The closing line of the remarks depends on Runnable(): "Замечаний нет." when the document says
  // it runs, "Тест не запустится." otherwise.
  ShowRemarks(remarks_, document.TestRemarks(),
              document.Runnable() ? QStringLiteral("Замечаний нет.") : QStringLiteral("Тест не запустится."));
}

}  // namespace editor
