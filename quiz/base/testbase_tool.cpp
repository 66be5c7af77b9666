// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/base/testbase_tool.h"

#include "platform/text/access_code.h"
#include "quiz/base/file_save.h"
#include "quiz/base/packet_detail.h"
#include "quiz/base/packet_writer.h"
#include "quiz/base/test_base.h"
#include "quiz/base/test_check.h"
#include "quiz/base/test_record.h"
#include "quiz/base/test_source.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <map>

#include <termios.h>
#include <unistd.h>

namespace quiz {

namespace {

// Printed to err with status 2 when the arguments are wrong, and to out with status 0 for help.
const char kUsage[] =
    "Использование: kvarto-testbase КОМАНДА ...\n"
    "\n"
    "  build ИСТОЧНИК ФАЙЛ [--xml|--binary] [--utf8] [--force]\n"
    "        собрать файл теста из источника (текст .txt или записи .json);\n"
    "        по умолчанию XML в Windows-1251, для ФАЙЛ.cds - двоичный пакет;\n"
    "        --utf8 - XML в UTF-8; --force - собрать и тест, который нельзя\n"
    "        начать (например, точную копию чужого пакета)\n"
    "  dump ФАЙЛ          показать файл теста как источник для build\n"
    "  dump --json ФАЙЛ   показать записи файла как массив JSON\n"
    "  check ПАПКА        проверить все файлы папки так, как их прочтёт KvartoTests\n"
    "  hash-code [КОД]    хеш кода доступа для /etc/kvarto/codes.conf; без КОД код\n"
    "                     читается со стандартного ввода (с терминала - невидимо)\n";

// Where two packets differ, for a message; empty when they do not.
QString FirstDifference(const DataPacket& made, const DataPacket& read) {
  // Compares, in order, the field count, each name, the record count and each field, and reports
  // the first mismatch. A field past a record's end counts as NULL, so records that differ only by
  // trailing NULL fields are equal.
  if (made.fieldNames.size() != read.fieldNames.size())
    return QStringLiteral("полей %1, а прочитано %2").arg(made.fieldNames.size()).arg(read.fieldNames.size());
  for (qsizetype f = 0; f < made.fieldNames.size(); ++f) {
    if (made.fieldNames[f] != read.fieldNames[f]) return QStringLiteral("имя поля %1").arg(f);
  }
  if (made.records.size() != read.records.size())
    return QStringLiteral("записей %1, а прочитано %2").arg(made.records.size()).arg(read.records.size());
  for (size_t r = 0; r < made.records.size(); ++r) {
    const PacketRecord& a = made.records[r];
    const PacketRecord& b = read.records[r];
    for (size_t f = 0; f < std::max(a.size(), b.size()); ++f) {
      const FieldValue x = f < a.size() ? a[f] : FieldValue();
      const FieldValue y = f < b.size() ? b[f] : FieldValue();
      if (x != y) return QStringLiteral("запись %1, поле %2").arg(r).arg(f);
    }
  }
  return {};
}

// Why a file could not be read, in words of our own: the system's own text
// is English.
QString ReadFault(const QString& path) {
  const QFileInfo info(path);
  // Checked in this order, so a missing path is reported as missing rather than as unreadable.
  if (!info.exists()) return QStringLiteral("файла нет");
  if (info.isDir()) return QStringLiteral("это папка, а не файл");
  if (!info.isReadable()) return QStringLiteral("нет прав на чтение");
  return QStringLiteral("ошибка чтения");
}

// A source file: its bytes, and their text when they are UTF-8.
struct SourceFile {
  QByteArray bytes;
  QString text;
};

platform::Outcome<SourceFile> ReadSource(const QString& path) {
  using platform::Failure;
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
    return Failure(QStringLiteral("Файл «%1» не открывается: %2.").arg(path, ReadFault(path)));
  // Both forms are kept: ParseRecordsJson reads the bytes and ParseTestSource the text. The UTF-8
  // check applies to either kind of source.
  SourceFile source{file.readAll(), {}};
  QStringDecoder utf8(QStringDecoder::Utf8);
  source.text = utf8(source.bytes);
  if (utf8.hasError())
    return Failure(QStringLiteral("Файл «%1» не в кодировке UTF-8; сохраните его в UTF-8.").arg(path));
  return source;
}

// Returns 2 for wrong arguments; 1 when the source cannot be read or parsed, or the target is
// refused or not saved; and 0 when the target is written, warnings or not.
int Build(const QStringList& args, QTextStream& err) {
  QStringList paths;
  std::optional<PacketForm> form;
  bool utf8 = false, force = false;
  // Options may stand anywhere; everything else is a path, and exactly two are needed: the source,
  // then the target.
  for (const QString& a : args) {
    if (a == QLatin1String("--xml"))
      form = PacketForm::Xml;
    else if (a == QLatin1String("--binary"))
      form = PacketForm::Binary;
    else if (a == QLatin1String("--utf8"))
      utf8 = true;
    else if (a == QLatin1String("--force"))
      force = true;
    else
      paths.append(a);
  }
  if (paths.size() != 2) {
    err << kUsage;
    return 2;
  }
  // Without --xml or --binary, the target's extension picks the form: ".cds", in any letter case,
  // gives the binary one.
  if (!form)
    form = paths[1].endsWith(QLatin1String(".cds"), Qt::CaseInsensitive) ? PacketForm::Binary : PacketForm::Xml;
  if (utf8 && *form == PacketForm::Binary) {
    err << "kvarto-testbase: двоичный пакет всегда в Windows-1251; --utf8 только для XML.\n";
    return 2;
  }
  const platform::Outcome<SourceFile> file = ReadSource(paths[0]);
  if (!file) {
    err << "kvarto-testbase: " << file.error() << '\n';
    return 1;
  }
  // A ".json" source is read as records, and any other as plain text.
  const bool json = paths[0].endsWith(QLatin1String(".json"), Qt::CaseInsensitive);
  const platform::Outcome<DataPacket> source =
      json ? ParseRecordsJson(file->bytes, paths[0]) : ParseTestSource(file->text, paths[0]);
  if (!source) {
    err << "kvarto-testbase: " << source.error() << '\n';
    return 1;
  }
  const DataPacket& packet = *source;
  const auto refuse = [&](const QString& why) {
    err << "kvarto-testbase: «" << paths[1] << "» не записан: " << why << '\n';
    return 1;
  };
  const QStringList unusable = UnusableReasons(packet);
  // Unusable tests are refused unless --force is given; for a text source, the message also names
  // the settings directives.
  if (!unusable.isEmpty() && !force) {
    QString why = unusable.join(QStringLiteral("; "));
    if (!json)
      why += QStringLiteral(
          "\nНастройки теста задают строки «@Название», «@Проходной балл», «@Время» и «@Вопросов» "
          "до первого вопроса.");
    return refuse(why + QStringLiteral("\nЧтобы всё же собрать такой файл, добавьте --force."));
  }
  const PacketEncoding encoding = utf8 ? PacketEncoding::Utf8 : PacketEncoding::Windows1251;
  // PacketWriteProblem is asked before WriteDataPacket, so a packet the chosen form or encoding
  // cannot hold is refused with its reason.
  if (const QString problem = PacketWriteProblem(packet, *form, encoding); !problem.isEmpty()) return refuse(problem);
  const QByteArray made = WriteDataPacket(packet, *form, encoding);
  // What the readers make of the file is what counts: never leave a file
  // that reads otherwise than its source, or not at all.
  const platform::Outcome<DataPacket> check = ReadDataPacket(made, paths[1]);
  // The bytes are read back as a test file would be, then compared with the source packet field by
  // field.
  if (!check) return refuse(QStringLiteral("собранный файл не читается: ") + check.error());
  if (const QString difference = FirstDifference(packet, *check); !difference.isEmpty())
    return refuse(QStringLiteral("собранный файл читается не так, как задано в источнике (%1).").arg(difference));
  // The target is replaced only after the read-back matches, so a refused build leaves any old
  // file untouched.
  if (const platform::Outcome<> saved = SaveFileAtomically(paths[1], made); !saved) {
    err << "kvarto-testbase: не удалось записать «" << paths[1] << "»: " << saved.error() << ".\n";
    return 1;
  }
  if (QFileInfo(paths[1]).fileName().startsWith(QLatin1Char('.')))
    err << "kvarto-testbase: внимание, «" << paths[1]
        << "»: имя начинается с точки, такой файл скрыт, и KvartoTests не покажет его в списке тестов.\n";
  // Remarks that do not block the test are only warnings; the status stays 0.
  for (const QString& problem : CheckPacket(packet))
    err << "kvarto-testbase: внимание, «" << paths[1] << "»: " << problem << '\n';
  // The same-title remark is sought only for a test that can be listed. The search uses the
  // catalogue of the target's folder, which need not list the target yet.
  if (unusable.isEmpty()) {
    const QString title = packet.records.empty() ? QString() : TextOf(packet.records.front(), kTitleField);
    const QString sameTitle =
        SameTitleRemark(title, paths[1], LoadCatalogue(QFileInfo(paths[1]).absolutePath()).catalogue);
    if (!sameTitle.isEmpty()) err << "kvarto-testbase: внимание, «" << paths[1] << "»: " << sameTitle << '\n';
  }
  return 0;
}

int Dump(const QStringList& args, QTextStream& out, QTextStream& err) {
  // --json may stand anywhere, and every copy of it is removed; exactly one path must remain.
  const bool json = args.contains(QStringLiteral("--json"));
  QStringList paths = args;
  paths.removeAll(QStringLiteral("--json"));
  if (paths.size() != 1) {
    err << kUsage;
    return 2;
  }
  const platform::Outcome<DataPacket> read = ReadDataPacketFile(paths[0]);
  if (!read) {
    err << "kvarto-testbase: " << read.error() << '\n';
    return 1;
  }
  // The JSON form holds the records only; reading it back with ParseRecordsJson gives default
  // field names.
  if (json)
    out << QString::fromUtf8(RecordsToJson(*read));
  else
    out << WriteTestSource(*read);
  return 0;
}

int Check(const QStringList& args, QTextStream& out, QTextStream& err) {
  if (args.size() != 1) {
    err << kUsage;
    return 2;
  }
  if (!QFileInfo(args[0]).isDir()) {
    err << "kvarto-testbase: нет папки «" << args[0] << "».\n";
    return 1;
  }
  const QStringList files = ListTestFiles(args[0]);
  // Tests listed under one title are told apart by nothing the student sees.
  const TestCatalogue listed = LoadCatalogue(args[0]).catalogue;
  // Remarks are keyed by the catalogue's file name; only a path from ListTestFiles that equals it
  // gets the remark.
  std::map<QString, QString> sameTitle;
  for (const CatalogueEntry& entry : listed.entries) {
    if (const QString remark = SameTitleRemark(entry.title, entry.file, listed); !remark.isEmpty())
      sameTitle[entry.file] = detail::PacketError(detail::ShownFileName(entry.file), remark);
  }
  int faulty = 0;
  for (const QString& path : files) {
    QStringList problems = CheckTestFile(path);
    if (const auto found = sameTitle.find(path); found != sameTitle.end()) problems.append(found->second);
    // A file counts once however many remarks it has; the status is 1 when any file has one.
    if (!problems.isEmpty()) ++faulty;
    for (const QString& problem : problems) out << problem << '\n';
  }
  out << "Проверено файлов: " << files.size() << ", с замечаниями: " << faulty << ".\n";
  return faulty == 0 ? 0 : 1;
}

// One line of the standard input; typed at a terminal, it is not shown, so
// the code stays off the screen (and, unlike an argument, out of the
// shell's history).
QString ReadCode(QTextStream& err) {
  termios shown{};
  // Echo is turned off only when standard input is a terminal whose settings could be read;
  // otherwise, as from a pipe, the line is read as it comes.
  const bool hide = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &shown) == 0;
  if (hide) {
    termios hidden = shown;
    // TCSAFLUSH also discards input typed before the prompt. The prompt goes to err, so out holds
    // only the hash.
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    err << "Код: ";
    err.flush();
  }
  QTextStream in(stdin);
  const QString code = in.readLine();
  // The saved terminal settings are restored once the line is read.
  if (hide) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &shown);
    err << '\n';
    err.flush();
  }
  return code;
}

// Takes at most one argument; without one, the code is read from standard input.
int HashCode(const QStringList& args, QTextStream& out, QTextStream& err) {
  if (args.size() > 1) {
    err << kUsage;
    return 2;
  }
  const QString code = args.isEmpty() ? ReadCode(err) : args[0];
  // An empty code, such as Enter alone at the prompt, gives no hash.
  if (code.isEmpty()) {
    err << "kvarto-testbase: код пуст, хеш не выведен.\n";
    return 1;
  }
  // Only the hash goes to out, one line, so the output can be taken as it is.
  out << platform::CodeHash::Make(code).ToString() << '\n';
  return 0;
}

}  // namespace

int RunTestbaseTool(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  // A missing first argument gives an empty command, which falls to the usage message and status
  // 2.
  const QString command = arguments.value(0);
  const QStringList rest = arguments.mid(1);
  int status;
  if (command == QLatin1String("build"))
    status = Build(rest, err);
  else if (command == QLatin1String("dump"))
    status = Dump(rest, out, err);
  else if (command == QLatin1String("check"))
    status = Check(rest, out, err);
  else if (command == QLatin1String("hash-code"))
    status = HashCode(rest, out, err);
  else if (command == QLatin1String("help") || command == QLatin1String("--help") || command == QLatin1String("-h")) {
    out << kUsage;
    status = 0;
  } else {
    err << kUsage;
    status = 2;
  }
  // Both streams are flushed before returning, whatever the command.
  out.flush();
  err.flush();
  return status;
}

}  // namespace quiz
