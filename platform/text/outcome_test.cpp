// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/outcome.h"

#include "platform/text/test_printers.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace platform {
namespace {

// An odd n, negative ones too since -7 % 2 is -1, returns a Failure that converts to the Outcome.
// An even n returns its half through the value constructor, so 8 gives 4.
Outcome<int> Half(int n) {
  if (n % 2 != 0) return Failure(QStringLiteral("Число %1 нечётное.").arg(n));
  return n / 2;
}

TEST(OutcomeTest, HoldsTheValueOrTheMessage) {
  const Outcome<int> half = Half(8);
  ASSERT_TRUE(half.ok());
  EXPECT_TRUE(bool(half));
  EXPECT_EQ(*half, 4);
  EXPECT_EQ(half.error(), QString());

  const Outcome<int> odd = Half(7);
  EXPECT_FALSE(odd.ok());
  EXPECT_FALSE(bool(odd));
  EXPECT_EQ(odd.error(), QStringLiteral("Число 7 нечётное."));
}

// A text as the value is never taken for the message, nor the other way
// round, and a failure stays one even when its message is empty.
TEST(OutcomeTest, TextValueAndEmptyMessageKeepTheirRoles) {
  // A QString becomes the value, because Failure's constructor is explicit and text never turns
  // into a failure by itself.
  const Outcome<QString> empty = QString();
  EXPECT_TRUE(empty.ok());
  EXPECT_EQ(empty.error(), QString());

  const Outcome<QString> text = QStringLiteral("значение");
  EXPECT_TRUE(text.ok());
  EXPECT_EQ(*text, QStringLiteral("значение"));
  EXPECT_EQ(text.error(), QString());

  // ok() asks whether a value is held, not whether the message is empty, so an empty Failure still
  // fails.
  const Outcome<QString> failed = Failure(QString());
  EXPECT_FALSE(failed.ok());
}

TEST(OutcomeTest, ReachesMembersAndMovesTheValueOut) {
  Outcome<QStringList> lines = QStringList{QStringLiteral("а"), QStringLiteral("б")};
  // operator-> reaches the held list, so the append changes the value inside the Outcome.
  EXPECT_EQ(lines->size(), 2);
  lines->append(QStringLiteral("в"));
  EXPECT_EQ(lines.value().size(), 3);

  Outcome<std::unique_ptr<int>> owned = std::make_unique<int>(5);
  // The rvalue value() moves the unique_ptr out; it cannot be copied, so the const& overload would
  // not compile here.
  const std::unique_ptr<int> taken = std::move(owned).value();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, 5);
}

TEST(OutcomeTest, VoidOutcomeOnlySucceedsOrFails) {
  const Outcome<> done;
  EXPECT_TRUE(done.ok());
  EXPECT_EQ(done.error(), QString());

  const Outcome<> refused = Failure(QStringLiteral("Файл не найден."));
  EXPECT_FALSE(bool(refused));
  EXPECT_EQ(refused.error(), QStringLiteral("Файл не найден."));
}

}  // namespace
}  // namespace platform
