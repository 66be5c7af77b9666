// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the XML form of the packets.
#include "quiz/base/packet_detail.h"
#include "quiz/base/packet_fuzz_check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  quiz::fuzz::Check(quiz::detail::ReadXmlPacket(bytes, QStringLiteral("fuzz.xml")));
  return 0;
}
