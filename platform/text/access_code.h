// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The teachers' access codes, kept only as salted, iterated SHA-256 hashes:
// a student with a terminal finds no code in the programs or their settings,
// and trying codes costs a millisecond each. The programs check the field
// after every keystroke, so one check stays well under that budget.
//
// A stored hash reads "sha256-i<rounds>$<salt in hex>$<digest in hex>".
// An institution sets its own codes in a root-owned file, one line each:
//
//   # comments and blank lines are allowed
//   report = sha256-i1000$…$…
//   finish = sha256-i1000$…$…
//
// `kvarto-testbase hash-code` writes such a hash for a code.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <map>
#include <optional>

namespace platform {

// Rounds of a freshly made hash: under a millisecond a check on a lab PC
// (access_code_bench), as long as a guess costs whoever tries codes.
inline constexpr int kCodeHashRounds = 1000;
// More rounds than this would make every keystroke in a code field slow, so
// such a hash is refused.
inline constexpr int kMaxCodeHashRounds = 10000;

class CodeHash {
 public:
  // The stored form read back; nothing when `text` is not exactly one.
  static std::optional<CodeHash> Parse(QStringView text);
  // `code` hashed with a fresh random salt.
  static CodeHash Make(QStringView code);
  // The same with a given salt and number of rounds (1..kMaxCodeHashRounds).
  static CodeHash Make(QStringView code, QByteArrayView salt, int rounds);

  QString ToString() const;
  // Whether `typed` is the code. The comparison takes the same time however
  // much of the digest agrees.
  bool Matches(QStringView typed) const;

 private:
  friend CodeHash TeacherCode(const char* key, QStringView builtIn);

  CodeHash(int rounds, QByteArray salt, QByteArray digest);
  static QByteArray Digest(QStringView code, QByteArrayView salt, int rounds);

  int rounds_;
  QByteArray salt_;
  QByteArray digest_;
};

// The file an institution sets its codes in, and the variable that names
// another one for the tests. Naming a file grants nothing by itself: it is
// read only when root owns it and no one else may write it.
inline constexpr char kCodesFilePath[] = "/etc/kvarto/codes.conf";
inline constexpr char kCodesFileVariable[] = "KVARTO_CODES_CONF";
// The keys of the two codes.
inline constexpr char kReportCodeKey[] = "report";
inline constexpr char kFinishCodeKey[] = "finish";

struct CodesFile {
  std::map<QString, CodeHash> hashes;
  // Lines and files not taken, in words for the administrator.
  QStringList remarks;
};

// The lines of a codes file; a line that is not "key = hash" is left out
// with a remark, the lines around it still count.
CodesFile ParseCodesFile(QByteArrayView text, const QString& fileName);
// The file at `path` when root owns it, no one else may write it and it is a
// regular file of sensible size; otherwise no hashes and a remark. A missing
// file is no fault and gives no remark. Never blocks on a FIFO or a device.
CodesFile ReadCodesFile(const QString& path);
// The file named by kCodesFileVariable, else kCodesFilePath.
QString CodesFilePath();

// The code in force for `key`: the codes file's when it sets one, else
// `builtIn`. The file's remarks go to the program's log.
CodeHash TeacherCode(const char* key, QStringView builtIn);

}  // namespace platform
