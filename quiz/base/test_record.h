// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The layout of a test's table: which field holds what. Every reader, writer
// and tool of tests names the fields through these, so they cannot disagree.

#include "quiz/base/data_packet.h"

#include <QString>
#include <QStringList>

#include <cstddef>

namespace quiz {

// Fields 0..2 hold one question in every record; fields 3..6 of the first
// record hold the settings of the whole test.
inline constexpr size_t kQuestionField = 0;
inline constexpr size_t kAnswersField = 1;        // lines joined by CR LF
inline constexpr size_t kKindField = 2;           // kTypedKindText or kOptionsKindText
inline constexpr size_t kPassMarkField = 3;       // first record only
inline constexpr size_t kTitleField = 4;          // first record only
inline constexpr size_t kTimeLimitField = 5;      // first record only, minutes
inline constexpr size_t kQuestionCountField = 6;  // first record only
inline constexpr size_t kTestFieldCount = 7;
// The settings held in the first record.
inline constexpr size_t kSettingFields[] = {kPassMarkField, kTitleField, kTimeLimitField, kQuestionCountField};

// The names a test's seven fields get when the kit makes a table.
inline const QStringList& TestFieldNames() {
  static const QStringList names = {QStringLiteral("QUESTION"), QStringLiteral("ANSWERS"), QStringLiteral("KIND"),
                                    QStringLiteral("PASSMARK"), QStringLiteral("TITLE"),   QStringLiteral("TIMELIMIT"),
                                    QStringLiteral("QUESTIONS")};
  return names;
}

// The text of `field`; empty for NULL and for a field the record lacks.
inline QString TextOf(const PacketRecord& record, size_t field) {
  const FieldValue& value = record[field];
  return value ? *value : QString();
}

}  // namespace quiz
