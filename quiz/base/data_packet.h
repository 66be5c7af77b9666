// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the data packets of the client-dataset engine that teachers' test
// files are stored in. Both forms are read, told apart by their content: the
// binary form and the XML form.

#include "platform/text/outcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <vector>

namespace quiz {

// One field value as text; std::nullopt is NULL.
using FieldValue = std::optional<QString>;

// The values of one record by field position. Only the values present are
// kept, so a NULL costs nothing however many fields the table declares: a
// file of a thousand fields and many empty rows takes memory by its bytes,
// not by fields times rows. Reads like a vector of values.
class PacketRecord {
 public:
  struct Entry {
    std::uint32_t field;
    FieldValue value;  // NULL only where a place was made by operator[]
  };

  // Visits every field in order, NULL where no value is kept.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = FieldValue;
    using difference_type = std::ptrdiff_t;
    using pointer = const FieldValue*;
    using reference = const FieldValue&;

    const_iterator() = default;
    reference operator*() const;
    pointer operator->() const { return &**this; }
    const_iterator& operator++();
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const const_iterator& other) const { return field_ == other.field_; }

   private:
    friend class PacketRecord;
    const_iterator(const PacketRecord* record, size_t field, size_t entry)
        : record_(record), field_(field), entry_(entry) {}
    const PacketRecord* record_ = nullptr;
    size_t field_ = 0;
    size_t entry_ = 0;
  };
  using iterator = const_iterator;
  using value_type = FieldValue;
  using size_type = size_t;

  PacketRecord() = default;
  // `fieldCount` fields, all NULL.
  explicit PacketRecord(size_t fieldCount) : size_(fieldCount) {}
  PacketRecord(std::initializer_list<FieldValue> values);
  // The values of a range, one field each.
  template <std::input_iterator It>
  PacketRecord(It first, It last) {
    for (; first != last; ++first) push_back(*first);
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Fields from `fieldCount` on are dropped; new ones are NULL.
  void resize(size_t fieldCount);
  void push_back(FieldValue value);
  // Room for `values` kept values, so a record read at once takes no more.
  void reserve(size_t values) { entries_.reserve(values); }
  void pop_back();
  // Inserts fields before `position`; the later fields move on.
  void insert(const_iterator position, std::initializer_list<FieldValue> values);

  // NULL for a field without a value and for one at or past size().
  const FieldValue& operator[](size_t field) const;
  // A place for the value of `field`; size() grows to hold it. The reference
  // stays valid until the record next changes.
  FieldValue& operator[](size_t field);
  // Sets one value; cheapest in rising field order, as the readers set them.
  void Set(size_t field, FieldValue value);

  // The kept values in field order (an entry may be NULL, see Entry).
  const std::vector<Entry>& entries() const { return entries_; }

  const_iterator begin() const { return {this, 0, 0}; }
  const_iterator end() const { return {this, size_, entries_.size()}; }

  // Equal when the same fields hold the same values.
  friend bool operator==(const PacketRecord& a, const PacketRecord& b);

 private:
  std::vector<Entry>::iterator Find(size_t field);

  std::vector<Entry> entries_;
  size_t size_ = 0;
};

// The table of one packet: field names by position and the current records
// (the change log applied) in their stored order. Every record has one value
// per field.
struct DataPacket {
  QStringList fieldNames;
  std::vector<PacketRecord> records;
};

// The most a packet may declare: fields (at least one counted) times rows.
// A test uses seven fields of some hundred questions; a table past a million
// cells is no test, and whatever walks it field by field (the checker, the
// writers) would only spend time and memory on it. Refused before its rows
// are kept.
inline constexpr std::int64_t kMaxPacketCells = 1 << 20;
// The most values (cells that are not NULL) a packet may hold. Each kept
// value costs some 70 bytes however short it is in the file, where a value
// takes as little as one byte: this keeps a small file from taking memory
// many times its size. A test of a few hundred questions holds a few
// thousand values.
inline constexpr std::int64_t kMaxPacketValues = 1 << 18;
// Test files are a few kilobytes; nothing larger than this is read.
inline constexpr std::int64_t kMaxPacketBytes = 64 * 1024 * 1024;

// The two forms of a packet, and the encodings of the XML form.
enum class PacketForm { Xml, Binary };
enum class PacketEncoding { Windows1251, Utf8 };

// The packet, or a message that names the file and says what is wrong.
// Never reads past the end of `bytes`; any malformed input becomes an error.
platform::Outcome<DataPacket> ReadDataPacket(const QByteArray& bytes, const QString& fileName);

// A packet with the form and encoding its bytes were read in, so that it can
// be written back in them. The binary form is Windows-1251; XML read as
// UTF-8, UTF-16 or Latin-1 is UTF-8 (the writer writes UTF-8 for all of
// them: Windows-1251 lacks some Latin-1 letters), anything else Windows-1251.
struct PacketAsRead {
  DataPacket packet;
  PacketForm form = PacketForm::Xml;
  PacketEncoding encoding = PacketEncoding::Windows1251;
};
platform::Outcome<PacketAsRead> ReadDataPacketWithForm(const QByteArray& bytes, const QString& fileName);
platform::Outcome<DataPacket> ReadDataPacketFile(const QString& path);
// The bytes of a test file for ReadDataPacket: a regular file (links
// followed) of at most kMaxPacketBytes; a failure names it as `shownName`.
platform::Outcome<QByteArray> ReadPacketFileBytes(const QString& path, const QString& shownName);

}  // namespace quiz
