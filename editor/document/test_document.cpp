#include "editor/document/test_document.h"

namespace editor {

int SettingField(Setting) { return 4; }
QString SettingName(Setting) { return {}; }
bool Question::IsShown(int) const { return true; }
Question NewQuestion(quiz::AnswerKind) { return {}; }
const std::vector<SaveFormat>& SaveFormats() {
  static const std::vector<SaveFormat> formats;
  return formats;
}

platform::Outcome<TestDocument> TestDocument::Open(const QString&) {
  return platform::Failure(QStringLiteral("Не сделано."));
}
TestDocument TestDocument::New() { return TestDocument(); }
QString TestDocument::displayName() const { return QStringLiteral("Новый тест"); }
bool TestDocument::modified() const { return false; }
QString TestDocument::SettingText(Setting) const { return {}; }
std::optional<int> TestDocument::SettingValue(Setting) const { return {}; }
SettingLimits TestDocument::Limits(Setting) const { return {}; }
void TestDocument::SetSetting(Setting, const QString&) {}
void TestDocument::SetSettingValue(Setting, int) {}
Question TestDocument::QuestionAt(int) const { return {}; }
void TestDocument::SetQuestion(int, const Question&) {}
int TestDocument::InsertQuestion(int at, const Question&) { return at; }
int TestDocument::AddQuestion(const Question&) { return 0; }
int TestDocument::DuplicateQuestion(int i) { return i; }
void TestDocument::RemoveQuestion(int) {}
void TestDocument::MoveQuestion(int, int) {}
bool TestDocument::CanUndo() const { return false; }
bool TestDocument::CanRedo() const { return false; }
QString TestDocument::UndoText() const { return {}; }
QString TestDocument::RedoText() const { return {}; }
int TestDocument::Undo() { return -1; }
int TestDocument::Redo() { return -1; }
void TestDocument::EndTyping() {}
QStringList TestDocument::TestRemarks() const { return {}; }
QStringList TestDocument::QuestionRemarks(int) const { return {}; }
bool TestDocument::Runnable() const { return false; }
quiz::PresentedQuestion TestDocument::Preview(int) const { return {}; }
quiz::AnswerMark TestDocument::Mark(int, const QString&, const quiz::OptionTicks&) const { return {}; }
QString TestDocument::SaveProblem(quiz::PacketForm, quiz::PacketEncoding) const { return {}; }
platform::Outcome<> TestDocument::Save() { return platform::Failure(QStringLiteral("Не сделано.")); }
platform::Outcome<> TestDocument::SaveAs(const QString&, quiz::PacketForm, quiz::PacketEncoding) {
  return platform::Failure(QStringLiteral("Не сделано."));
}
void TestDocument::Apply(quiz::DataPacket, const QString&, int, const QString&) {}

}  // namespace editor
