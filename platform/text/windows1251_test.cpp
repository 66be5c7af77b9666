// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/windows1251.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Windows1251, RoundTripsEveryByte) {
  // All 256 bytes must come out unchanged, 0x98 included, which decodes to U+0098 and back.
  QByteArray all(256, '\0');
  for (int i = 0; i < 256; ++i) all[i] = char(i);
  EXPECT_EQ(EncodeWindows1251(DecodeWindows1251(all)), all);
}

TEST(Windows1251, DecodesTheRussianLetters) {
  EXPECT_EQ(DecodeWindows1251("\xC0\xFF\xA8\xB8\xB9"), QStringLiteral("АяЁё№"));
}

TEST(Windows1251, TellsWhatItCannotHold) {
  EXPECT_FALSE(FitsWindows1251(QStringLiteral("α")));
  EXPECT_TRUE(FitsWindows1251(QStringLiteral("Ответ – «да»")));
  // α has no byte in the code page, so only it turns into '?'.
  EXPECT_EQ(EncodeWindows1251(QStringLiteral("aαb")), QByteArray("a?b"));
}

}  // namespace
}  // namespace platform
