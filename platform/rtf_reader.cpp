// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtf_reader.h"

#include "platform/text/windows1251.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <map>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace platform {
namespace {

// Bounds that keep hostile input harmless; real documents stay far below them.
constexpr size_t kMaxDepth = 256;        // saved group states; deeper groups share one
// A longer name becomes an empty view, which FindKeyword never matches; its parameter and
// delimiter are still consumed.
constexpr size_t kMaxWordLength = 32;    // longer control words are unknown ones
// From the eleventh digit on the value is INT32_MAX, and every parameter is capped there; e.g.
// \fs99999999999 reads as INT32_MAX and is then clamped to 288.
constexpr int kMaxParameterDigits = 10;  // more digits saturate
constexpr qsizetype kMaxFontNameBytes = 256;
constexpr int kMaxUnicodeSkip = 16;
constexpr int kMinHalfPoints = 8;    // 4 pt
constexpr int kMaxHalfPoints = 288;  // 144 pt
// Every length word (\li, \ri, \fi, \sb, \sa, \tx) is clamped to ±31680 twips before use.
constexpr int kMaxTwips = 31680;     // 22 inches, wider than any page
constexpr int kMaxTabStops = 16;     // per paragraph; more are ignored
constexpr int kMinTabTwips = 72;     // default tab stops no closer than 0.05 inch
// 8 MB; LoadRtfFile refuses larger files, and ReadRtf itself has no size bound.
constexpr qint64 kMaxFileBytes = qint64{8} * 1024 * 1024;
constexpr size_t kMaxColors = 1024;  // entries of the colour table; more are ignored
constexpr size_t kMaxFonts = 1024;   // entries of the font table; more are ignored
// What the help window lays out in good time: Qt's layout of a paragraph
// costs time quadratic in its longest run without a break opportunity, and
// its document grows with every paragraph, empty ones too.
constexpr qsizetype kMaxShownCharacters = 100000;  // the kit's help has 15,000
// The 10,000th paragraph mark stops the conversion.
constexpr int kMaxParagraphs = 10000;
// Show inserts U+200B after 40 characters without a space, so Qt's layout has a place to break.
constexpr int kLongestUnbrokenRun = 40;  // longer runs get a zero-width space

constexpr int kDefaultHalfPoints = 24;  // 12 pt, the format's own default
constexpr int kDefaultTabTwips = 720;   // half an inch, the format's own default
// The kit's documents are Russian; a file that names no code page is Cyrillic.
constexpr int kDefaultCodePage = 1251;
// Symbol fonts have no code page; 42 is the number the format uses for them.
constexpr int kSymbolCodePage = 42;

// Only these values are taken from \ansicpg and \cpg; any other leaves the code page that was in
// force.
bool IsKnownCodePage(int codePage) {
  switch (codePage) {
    case 437:
    case 850:
    case 866:
    case 874:
    case 932:
    case 936:
    case 949:
    case 950:
    case 1250:
    case 1251:
    case 1252:
    case 1253:
    case 1254:
    case 1255:
    case 1256:
    case 1257:
    case 1258:
    case 10000:
    case 65001:
    case kSymbolCodePage:
      return true;
    default:
      return false;
  }
}

// The code page of a font's character set; 0 means "the document's".
int CodePageOfCharset(int charset) {
  // Maps \fcharset numbers to code pages; charsets not listed give 0, so the font follows the
  // document's code page.
  switch (charset) {
    case 2:
      return kSymbolCodePage;
    case 77:
      return 10000;
    case 128:
      return 932;
    case 129:
      return 949;
    case 134:
      return 936;
    case 136:
      return 950;
    case 161:
      return 1253;
    case 162:
      return 1254;
    case 163:
      return 1258;
    case 177:
      return 1255;
    case 178:
      return 1256;
    case 186:
      return 1257;
    case 204:
      return 1251;
    case 222:
      return 874;
    case 238:
      return 1250;
    case 255:
      return 437;
    // 0 (ANSI) and 1 (default) follow the document: writers put 0 on
    // Cyrillic fonts of Cyrillic documents too.
    default:
      return 0;
  }
}

// Builds the codec name QStringDecoder is given; e.g. 866 gives "IBM866" and 1253 gives
// "windows-1253". A name Qt does not know yields an invalid decoder, and Decode then falls back to
// Windows-1251.
QByteArray DecoderName(int codePage) {
  switch (codePage) {
    case 437:
    case 850:
    case 866:
      return "IBM" + QByteArray::number(codePage);
    case 10000:
      return "macintosh";
    case 65001:
      return "UTF-8";
    default:
      return "windows-" + QByteArray::number(codePage);
  }
}

enum class Word : std::uint8_t {
  CodePageOfDocument,
  Mac,
  Pc,
  Pca,
  DefaultFont,
  FontTable,
  ColorTable,
  SkipDestination,
  Plain,
  Bold,
  Italic,
  Underline,
  UnderlineNone,
  Strike,
  FontSize,
  Font,
  Foreground,
  Background,
  Super,
  Sub,
  NoSuperSub,
  Hidden,
  UnicodeSkip,
  Unicode,
  Binary,
  Pard,
  AlignLeft,
  AlignCenter,
  AlignRight,
  AlignJustify,
  LeftIndent,
  RightIndent,
  FirstIndent,
  SpaceBefore,
  SpaceAfter,
  DefaultTab,
  TabStop,
  TabCenter,
  TabRight,
  TabDecimal,
  Par,
  Character,
  Charset,
  FontCodePage,
  Red,
  Green,
  Blue,
};

// One entry of the sorted keyword table; character is only read for Word::Character.
struct Keyword {
  std::string_view name;
  Word word;
  char16_t character = 0;  // for Word::Character
};

// Sorted by name for binary search; the static_assert below keeps it so.
// Destinations not listed here and not marked \* show their text, as the
// format asks of readers that do not know them.
constexpr Keyword kKeywords[] = {
    {"aftncn", Word::SkipDestination},
    {"aftnsep", Word::SkipDestination},
    {"aftnsepc", Word::SkipDestination},
    {"annotation", Word::SkipDestination},
    {"ansicpg", Word::CodePageOfDocument},
    {"atnauthor", Word::SkipDestination},
    {"atnid", Word::SkipDestination},
    {"b", Word::Bold},
    {"background", Word::SkipDestination},
    {"bin", Word::Binary},
    {"bkmkend", Word::SkipDestination},
    {"bkmkstart", Word::SkipDestination},
    {"blue", Word::Blue},
    {"bullet", Word::Character, 0x2022},
    {"cb", Word::Background},
    {"cell", Word::Character, u'\t'},
    {"cf", Word::Foreground},
    {"colortbl", Word::ColorTable},
    {"cpg", Word::FontCodePage},
    {"datastore", Word::SkipDestination},
    {"deff", Word::DefaultFont},
    {"deftab", Word::DefaultTab},
    {"do", Word::SkipDestination},
    {"docvar", Word::SkipDestination},
    {"emdash", Word::Character, 0x2014},
    {"emspace", Word::Character, 0x2003},
    {"endash", Word::Character, 0x2013},
    {"enspace", Word::Character, 0x2002},
    {"f", Word::Font},
    {"falt", Word::SkipDestination},
    {"fchars", Word::SkipDestination},
    {"fcharset", Word::Charset},
    {"fi", Word::FirstIndent},
    {"filetbl", Word::SkipDestination},
    {"fldinst", Word::SkipDestination},
    {"fonttbl", Word::FontTable},
    {"footer", Word::SkipDestination},
    {"footerf", Word::SkipDestination},
    {"footerl", Word::SkipDestination},
    {"footerr", Word::SkipDestination},
    {"footnote", Word::SkipDestination},
    {"fs", Word::FontSize},
    {"ftncn", Word::SkipDestination},
    {"ftnsep", Word::SkipDestination},
    {"ftnsepc", Word::SkipDestination},
    {"generator", Word::SkipDestination},
    {"green", Word::Green},
    {"header", Word::SkipDestination},
    {"headerf", Word::SkipDestination},
    {"headerl", Word::SkipDestination},
    {"headerr", Word::SkipDestination},
    {"highlight", Word::Background},
    {"i", Word::Italic},
    {"info", Word::SkipDestination},
    {"latentstyles", Word::SkipDestination},
    {"lchars", Word::SkipDestination},
    {"ldblquote", Word::Character, 0x201C},
    {"li", Word::LeftIndent},
    {"line", Word::Character, 0x2028},
    {"listoverridetable", Word::SkipDestination},
    {"listpicture", Word::SkipDestination},
    {"listtable", Word::SkipDestination},
    {"lquote", Word::Character, 0x2018},
    {"mac", Word::Mac},
    {"nestcell", Word::Character, u'\t'},
    {"nestrow", Word::Par},
    {"nonshppict", Word::SkipDestination},
    {"nosupersub", Word::NoSuperSub},
    {"objdata", Word::SkipDestination},
    {"object", Word::SkipDestination},
    {"page", Word::Par},
    {"panose", Word::SkipDestination},
    {"par", Word::Par},
    {"pard", Word::Pard},
    {"pc", Word::Pc},
    {"pca", Word::Pca},
    {"pgdsctbl", Word::SkipDestination},
    {"pict", Word::SkipDestination},
    {"plain", Word::Plain},
    {"pn", Word::SkipDestination},
    {"pnseclvl", Word::SkipDestination},
    {"private", Word::SkipDestination},
    {"qc", Word::AlignCenter},
    {"qj", Word::AlignJustify},
    {"ql", Word::AlignLeft},
    {"qmspace", Word::Character, 0x2005},
    {"qr", Word::AlignRight},
    {"rdblquote", Word::Character, 0x201D},
    {"red", Word::Red},
    {"revtbl", Word::SkipDestination},
    {"ri", Word::RightIndent},
    {"row", Word::Par},
    {"rquote", Word::Character, 0x2019},
    {"rsidtbl", Word::SkipDestination},
    {"sa", Word::SpaceAfter},
    {"sb", Word::SpaceBefore},
    {"sect", Word::Par},
    {"shp", Word::SkipDestination},
    {"shppict", Word::SkipDestination},
    {"strike", Word::Strike},
    {"striked", Word::Strike},
    {"stylesheet", Word::SkipDestination},
    {"sub", Word::Sub},
    {"super", Word::Super},
    {"tab", Word::Character, u'\t'},
    {"tc", Word::SkipDestination},
    {"template", Word::SkipDestination},
    {"themedata", Word::SkipDestination},
    {"tqc", Word::TabCenter},
    {"tqdec", Word::TabDecimal},
    {"tqr", Word::TabRight},
    {"tx", Word::TabStop},
    {"txe", Word::SkipDestination},
    {"u", Word::Unicode},
    {"uc", Word::UnicodeSkip},
    {"ul", Word::Underline},
    {"uld", Word::Underline},
    {"uldash", Word::Underline},
    {"uldashd", Word::Underline},
    {"uldashdd", Word::Underline},
    {"uldb", Word::Underline},
    {"ulhwave", Word::Underline},
    {"ulldash", Word::Underline},
    {"ulnone", Word::UnderlineNone},
    {"ulth", Word::Underline},
    {"ulthd", Word::Underline},
    {"ulthdash", Word::Underline},
    {"ulthdashd", Word::Underline},
    {"ulthdashdd", Word::Underline},
    {"ulthldash", Word::Underline},
    {"ululdbwave", Word::Underline},
    {"ulw", Word::Underline},
    {"ulwave", Word::Underline},
    {"userprops", Word::SkipDestination},
    {"v", Word::Hidden},
    {"wgrffmtfilter", Word::SkipDestination},
    {"xe", Word::SkipDestination},
    {"xmlnstbl", Word::SkipDestination},
    {"zwj", Word::Character, 0x200D},
    {"zwnj", Word::Character, 0x200C},
};

constexpr bool ByName(const Keyword& a, const Keyword& b) { return a.name < b.name; }
// A new entry out of order fails the build here instead of going unfound at run time.
static_assert(std::is_sorted(std::begin(kKeywords), std::end(kKeywords), ByName));

// lower_bound compares names only, so the Word in the key is irrelevant; no entry has an empty
// name, so an over-long control word finds nothing.
const Keyword* FindKeyword(std::string_view name) {
  const Keyword key{name, Word::Par};
  const Keyword* found = std::lower_bound(std::begin(kKeywords), std::end(kKeywords), key, ByName);
  return found != std::end(kKeywords) && found->name == name ? found : nullptr;
}

// The character properties in force; compared as a whole to decide when a run ends and when the
// cached format must be rebuilt.
struct CharState {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  std::int8_t vertical = 0;  // 1 superscript, -1 subscript
  int halfPoints = kDefaultHalfPoints;
  int font = -1;       // number in the font table
  // These index colors_ directly; an entry with no components is an invalid QColor, and
  // BuildCharFormat then sets no colour.
  int foreground = 0;  // indices in the colour table; 0 is "automatic"
  int background = 0;
  friend bool operator==(const CharState&, const CharState&) = default;
};

struct TabStop {
  int twips = 0;
  QTextOption::TabType type = QTextOption::LeftTab;
  friend bool operator==(const TabStop&, const TabStop&) = default;
};

// Compared as a whole with blockParagraph_, so a block format is only rebuilt when some property
// really changed.
struct ParagraphState {
  Qt::Alignment alignment = Qt::AlignLeft;
  int leftTwips = 0;
  int rightTwips = 0;
  int firstTwips = 0;
  int beforeTwips = 0;
  int afterTwips = 0;
  // A fixed array keeps GroupState copyable without allocation on every '{'; only the first
  // tabCount entries are used.
  std::array<TabStop, kMaxTabStops> tabs{};
  int tabCount = 0;
  QTextOption::TabType nextTabType = QTextOption::LeftTab;  // set by \tqr and the like
  friend bool operator==(const ParagraphState&, const ParagraphState&) = default;
};

// Where text goes: into the document, nowhere, into the font table's names or into the colour
// table.
enum class Destination : std::uint8_t { Text, Skip, FontTable, ColorTable };

// What a group saves on '{' and restores on '}'.
struct GroupState {
  CharState chars;
  ParagraphState paragraph;
  Destination destination = Destination::Text;
  bool hidden = false;
  int unicodeSkip = 1;
};

// One font of the table; codePage is 0 when the entry named no charset or code page of its own.
struct FontEntry {
  QString family;
  int codePage = 0;  // 0: the document's
};

// Appended as a separate last paragraph in default formats when Truncate stopped the conversion.
const QString kTruncatedRemark =
    QStringLiteral("… Справка показана не целиком: файл длиннее, чем окно может показать.");

// ASCII letters only; a control word ends at the first other byte.
bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Returns -1 for a byte that is not a hex digit, which ends a \' sequence early.
int HexValue(unsigned char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Characters the text layer must not receive: controls, and the ones
// QTextDocument uses for its own structure (block and object markers).
bool IsShowable(char16_t c) {
  if (c == u'\t' || c == 0x2028) return true;
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
  if (c == 0x2029 || c == 0xFEFF || c == 0xFFFC || c == 0xFFFE || c == 0xFFFF) return false;
  return c < 0xFDD0 || c > 0xFDEF;
}

// 1440 twips per inch at 96 pixels per inch gives 15 twips per pixel; e.g. 720 twips is 48 px.
double TwipsToPixels(int twips) { return twips / 15.0; }  // at 96 dots per inch

// Converts RTF bytes in one forward pass: tokens change a group state, text is gathered into runs
// of one character format, and each run is inserted through a cursor at the end of the document.
// Run is called once per Converter.
class Converter {
 public:
  // Only a view of the bytes is kept, so they must outlive Run; the reserve keeps stack_ from
  // reallocating, since it never grows past kMaxDepth.
  Converter(QByteArrayView bytes, QTextDocument& document)
      : data_(bytes.data()), size_(static_cast<size_t>(bytes.size())), cursor_(&document), document_(document) {
    stack_.reserve(kMaxDepth);
  }

  // start is the offset of "{\rtf"; its '{' saves the first state, so the stack holds one entry
  // while inside the document group. All edits form one edit block.
  void Run(size_t start) {
    pos_ = start;
    cursor_.beginEditBlock();
    cursor_.setBlockFormat(blockFormat_);
    // Ends at the end of the data, at the closing brace of the document group, or on truncation.
    while (pos_ < size_ && !finished_) {
      const auto c = static_cast<unsigned char>(data_[pos_++]);
      switch (c) {
        case '{':
          OpenGroup();
          break;
        case '}':
          CloseGroup();
          break;
        case '\\':
          ControlSequence();
          break;
        case '\t':
          Text(u'\t');
          break;
        default:
          // Bytes from 0x80 are text in some code page and are decoded later, in batches; 0x20 to
          // 0x7F are taken as ASCII.
          if (c >= 0x80) {
            EncodedByte(c);
          } else if (c >= 0x20) {
            Text(c);
          }
          // Line ends and other controls in the source are not text.
          break;
      }
    }
    // Runs on every exit, also for an unclosed document or a truncated one, so gathered text is
    // never lost.
    Finish();
    cursor_.endEditBlock();
  }

 private:
  // ---- groups ----

  void OpenGroup() {
    fallbackLeft_ = 0;
    // Groups past the depth limit save nothing; their '}' only counts overflow_ down, so
    // properties set inside them last until the enclosing saved group closes.
    if (stack_.size() >= kMaxDepth) {
      ++overflow_;
      return;
    }
    stack_.push_back(state_);
  }

  void CloseGroup() {
    fallbackLeft_ = 0;
    if (overflow_ > 0) {
      --overflow_;
      return;
    }
    // A font entry without its closing ';' is committed when its group closes, e.g. {\f0 Arial}.
    if (state_.destination == Destination::FontTable && !fontName_.isEmpty()) CommitFont();
    // Size 1 means this brace closes the document group, whose saved state is never restored.
    if (stack_.size() <= 1) {
      // The document's own group: what follows it is not part of the document.
      finished_ = true;
      return;
    }
    state_ = stack_.back();
    stack_.pop_back();
  }

  // ---- tokens ----

  void ControlSequence() {
    // A backslash as the last byte is ignored.
    if (pos_ >= size_) return;
    const auto c = static_cast<unsigned char>(data_[pos_]);
    if (IsLetter(c)) {
      ControlWord();
      return;
    }
    // Control symbols are one non-letter character and take no parameter or delimiter.
    ++pos_;
    switch (c) {
      case '\'':
        HexByte();
        break;
      case '{':
      case '}':
      case '\\':
        Text(c);
        break;
      case '~':
        Text(0x00A0);
        break;
      case '_':
        Text(0x2011);
        break;
      case '\t':
        Text(u'\t');
        break;
      case '\r':
      case '\n':
        if (!Swallowed()) ParagraphMark();
        break;
      case '*':
        // \* skips the rest of its group at once, whatever word follows, known destinations
        // included.
        if (!Swallowed() && state_.destination != Destination::Skip) {
          state_.destination = Destination::Skip;
        }
        break;
      default:  // optional hyphen, index entries' symbols, unknown ones
        Swallowed();
        break;
    }
  }

  // Reads at most two hex digits; "\'e" gives 14, and with no digit nothing is emitted and the
  // following bytes are read as text.
  void HexByte() {
    int value = 0;
    int digits = 0;
    while (digits < 2 && pos_ < size_) {
      const int digit = HexValue(static_cast<unsigned char>(data_[pos_]));
      if (digit < 0) break;
      value = value * 16 + digit;
      ++digits;
      ++pos_;
    }
    if (digits > 0) EncodedByte(static_cast<unsigned char>(value));
  }

  void ControlWord() {
    const size_t start = pos_;
    while (pos_ < size_ && IsLetter(static_cast<unsigned char>(data_[pos_]))) ++pos_;
    const size_t length = pos_ - start;
    const std::string_view name =
        length <= kMaxWordLength ? std::string_view(data_ + start, length) : std::string_view();

    bool negative = false;
    // A '-' is a sign only when a digit follows it; "\li-x" leaves "-x" as text.
    if (pos_ + 1 < size_ && data_[pos_] == '-' && IsDigit(static_cast<unsigned char>(data_[pos_ + 1]))) {
      negative = true;
      ++pos_;
    }
    bool hasParameter = false;
    std::int64_t value = 0;
    int digits = 0;
    while (pos_ < size_ && IsDigit(static_cast<unsigned char>(data_[pos_]))) {
      hasParameter = true;
      if (digits < kMaxParameterDigits) {
        value = value * 10 + (data_[pos_] - '0');
        ++digits;
      } else {
        value = INT32_MAX;
      }
      ++pos_;
    }
    value = std::min<std::int64_t>(value, INT32_MAX);
    // The sign is applied after capping, so the range is -INT32_MAX..INT32_MAX.
    const int parameter = static_cast<int>(negative ? -value : value);
    // Only one space is the delimiter; a second space is text.
    if (pos_ < size_ && data_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word

    const Keyword* keyword = FindKeyword(name);
    // \bin is handled before any destination check, so its bytes are skipped in skipped groups and
    // tables too, and never read as braces or words.
    if (keyword && keyword->word == Word::Binary) {
      // Raw bytes follow; they may hold braces and backslashes.
      if (hasParameter && parameter > 0) {
        // A count past the end of the data stops at the end.
        pos_ += std::min(static_cast<size_t>(parameter), size_ - pos_);
      }
      // The whole \bin with its bytes counts as one fallback token.
      Swallowed();
      return;
    }
    // Swallowed runs first, so an unknown word also uses up one fallback character.
    if (Swallowed() || !keyword) return;
    Apply(*keyword, hasParameter, parameter);
  }

  // The characters standing in for a \u character are dropped; any token
  // counts as one, and a group boundary ends the run.
  bool Swallowed() {
    if (fallbackLeft_ == 0) return false;
    --fallbackLeft_;
    return true;
  }

  // ---- control words ----

  void Apply(const Keyword& keyword, bool hasParameter, int parameter) {
    // Inside a skipped group nothing applies, and groups opened there inherit Skip through the
    // saved state.
    const Destination destination = state_.destination;
    if (destination == Destination::Skip) return;
    // "\b" and "\b1" turn a property on, "\b0" turns it off.
    const bool on = !hasParameter || parameter != 0;
    switch (keyword.word) {
      case Word::SkipDestination:
        state_.destination = Destination::Skip;
        return;
      case Word::Unicode:
        // Values above 32767 are written as negative numbers.
        if (hasParameter) {
          Text(parameter >= -32768 && parameter <= 65535
                   ? static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter)
                   : char16_t{QChar::ReplacementCharacter});
        }
        fallbackLeft_ = state_.unicodeSkip;
        return;
      case Word::UnicodeSkip:
        state_.unicodeSkip = std::clamp(parameter, 0, kMaxUnicodeSkip);
        return;
      default:
        break;
    }
    if (destination == Destination::FontTable) {
      FontTableWord(keyword.word, hasParameter, parameter);
    } else if (destination == Destination::ColorTable) {
      ColorTableWord(keyword.word, parameter);
    } else {
      TextWord(keyword, hasParameter, parameter, on);
    }
  }

  void TextWord(const Keyword& keyword, bool hasParameter, int parameter, bool on) {
    CharState& chars = state_.chars;
    ParagraphState& paragraph = state_.paragraph;
    // Clamped once here for every length word below.
    const int twips = std::clamp(parameter, -kMaxTwips, kMaxTwips);
    switch (keyword.word) {
      case Word::CodePageOfDocument:
        // Takes effect from here on, for bytes that follow and for fonts committed later.
        if (IsKnownCodePage(parameter)) documentCodePage_ = parameter;
        break;
      case Word::Mac:
        documentCodePage_ = 10000;
        break;
      case Word::Pc:
        documentCodePage_ = 437;
        break;
      case Word::Pca:
        documentCodePage_ = 850;
        break;
      case Word::DefaultFont:
        if (hasParameter) {
          // \deff also sets the current font, and \plain returns to it.
          defaultFont_ = parameter;
          chars.font = parameter;
        }
        break;
      case Word::FontTable:
        state_.destination = Destination::FontTable;
        // Names met before the first \f of the table are dropped by CommitFont.
        fontNumber_ = -1;
        break;
      case Word::ColorTable:
        state_.destination = Destination::ColorTable;
        // A second colour table replaces the first; cached formats are discarded, since the same
        // index may now mean another colour.
        colors_.clear();
        formatCached_ = false;
        pendingColor_ = {};
        break;
      case Word::Plain:
        // \plain resets the character properties and hidden text but keeps the default font;
        // paragraph properties are untouched.
        chars = CharState{};
        chars.font = defaultFont_;
        state_.hidden = false;
        break;
      case Word::Bold:
        chars.bold = on;
        break;
      case Word::Italic:
        chars.italic = on;
        break;
      case Word::Underline:
        chars.underline = on;
        break;
      case Word::UnderlineNone:
        chars.underline = false;
        break;
      case Word::Strike:
        chars.strike = on;
        break;
      case Word::Hidden:
        state_.hidden = on;
        break;
      case Word::FontSize:
        // \fs alone returns to 12 pt; other sizes are held within 4..144 pt.
        chars.halfPoints = hasParameter ? std::clamp(parameter, kMinHalfPoints, kMaxHalfPoints) : kDefaultHalfPoints;
        break;
      case Word::Font:
        if (hasParameter) chars.font = parameter;
        break;
      case Word::Foreground:
        chars.foreground = parameter;
        break;
      case Word::Background:
        chars.background = parameter;
        break;
      case Word::Super:
        chars.vertical = 1;
        break;
      case Word::Sub:
        chars.vertical = -1;
        break;
      case Word::NoSuperSub:
        chars.vertical = 0;
        break;
      case Word::Pard:
        // \pard clears the tab stops with the other paragraph properties.
        paragraph = ParagraphState{};
        break;
      case Word::AlignLeft:
        paragraph.alignment = Qt::AlignLeft;
        break;
      case Word::AlignCenter:
        paragraph.alignment = Qt::AlignHCenter;
        break;
      case Word::AlignRight:
        paragraph.alignment = Qt::AlignRight;
        break;
      case Word::AlignJustify:
        paragraph.alignment = Qt::AlignJustify;
        break;
      case Word::LeftIndent:
        paragraph.leftTwips = twips;
        break;
      case Word::RightIndent:
        paragraph.rightTwips = twips;
        break;
      case Word::FirstIndent:
        paragraph.firstTwips = twips;
        break;
      case Word::SpaceBefore:
        paragraph.beforeTwips = twips;
        break;
      case Word::SpaceAfter:
        paragraph.afterTwips = twips;
        break;
      case Word::TabCenter:
        paragraph.nextTabType = QTextOption::CenterTab;
        break;
      case Word::TabRight:
        paragraph.nextTabType = QTextOption::RightTab;
        break;
      case Word::TabDecimal:
        paragraph.nextTabType = QTextOption::DelimiterTab;
        break;
      case Word::TabStop:
        // Up to 16 stops per paragraph; a zero or negative position adds none. E.g. \tqr\tx5000
        // adds a right tab at 5000 twips, and the type is used up either way.
        if (paragraph.tabCount < kMaxTabStops && twips > 0) {
          paragraph.tabs[paragraph.tabCount++] = TabStop{twips, paragraph.nextTabType};
        }
        paragraph.nextTabType = QTextOption::LeftTab;
        break;
      case Word::DefaultTab:
        // One distance for the whole document, applied in Finish.
        if (hasParameter) defaultTabTwips_ = std::clamp(parameter, kMinTabTwips, kMaxTwips);
        break;
      case Word::Par:
        ParagraphMark();
        break;
      case Word::Character:
        Text(keyword.character);
        break;
      default:
        break;  // table words outside their tables
    }
  }

  // \f starts a new entry, first committing a previous name that lacked its ';'.
  void FontTableWord(Word word, bool hasParameter, int parameter) {
    switch (word) {
      case Word::Font:
        if (!fontName_.isEmpty()) CommitFont();
        fontNumber_ = hasParameter ? parameter : -1;
        // Each entry starts with no code page of its own.
        fontCodePage_ = 0;
        break;
      case Word::Charset:
        fontCodePage_ = CodePageOfCharset(parameter);
        break;
      case Word::FontCodePage:
        if (IsKnownCodePage(parameter)) fontCodePage_ = parameter;
        break;
      default:
        break;
    }
  }

  void ColorTableWord(Word word, int parameter) {
    // Components are clamped to 0..255; one that is not given stays 0.
    const int component = std::clamp(parameter, 0, 255);
    switch (word) {
      case Word::Red:
        pendingColor_.red = component;
        break;
      case Word::Green:
        pendingColor_.green = component;
        break;
      case Word::Blue:
        pendingColor_.blue = component;
        break;
      default:
        return;
    }
    // A ';' with no component before it adds an invalid QColor, which means automatic.
    pendingColor_.given = true;
  }

  // ---- text ----

  void Text(char16_t c) {
    if (Swallowed()) return;
    switch (state_.destination) {
      case Destination::Text:
        if (!state_.hidden) AppendChar(c);
        break;
      case Destination::FontTable:
        if (c == u';') {
          CommitFont();
        } else if (c < 0x80) {
          AddFontNameByte(static_cast<char>(c));
        }
        break;
      case Destination::ColorTable:
        if (c == u';') CommitColor();
        break;
      case Destination::Skip:
        break;
    }
  }

  // Bytes are gathered, not decoded one at a time, so multi-byte code pages such as 932 or 936
  // decode whole characters.
  void EncodedByte(unsigned char b) {
    if (Swallowed()) return;
    if (state_.destination == Destination::Text && !state_.hidden) {
      // A change of format flushes the previous run first, and its bytes with it, before this byte
      // is added.
      StartRun();
      const int codePage = CodePageOfFont(state_.chars.font);
      // A byte in another code page first decodes the bytes gathered in the old one.
      if (!pendingBytes_.isEmpty() && codePage != pendingCodePage_) DecodePendingBytes();
      pendingCodePage_ = codePage;
      pendingBytes_.append(static_cast<char>(b));
    } else if (state_.destination == Destination::FontTable) {
      AddFontNameByte(static_cast<char>(b));
    }
  }

  void AppendChar(char16_t c) {
    StartRun();
    // Gathered bytes are decoded before this character, so the text keeps its order.
    DecodePendingBytes();
    Put(c);
  }

  // Text of one character format is gathered and inserted in one piece.
  void StartRun() {
    // Characters of an unchanged format extend the open run.
    if (runOpen_ && state_.chars == runChars_) return;
    FlushRun();
    runChars_ = state_.chars;
    runOpen_ = true;
  }

  void Put(char16_t c) {
    // Pairs a high surrogate with the low one that follows; a high one followed by anything else,
    // or a lone low one, becomes U+FFFD.
    if (QChar::isHighSurrogate(c)) {
      DropHighSurrogate();
      highSurrogate_ = c;
      return;
    }
    if (QChar::isLowSurrogate(c)) {
      if (highSurrogate_ != 0) {
        Show(QChar(highSurrogate_));
        Show(QChar(c));
        highSurrogate_ = 0;
      } else {
        Show(QChar(QChar::ReplacementCharacter));
      }
      return;
    }
    DropHighSurrogate();
    if (IsShowable(c)) Show(QChar(c));
  }

  // Every character that goes into the document passes here: long runs get
  // break opportunities, and the document stops growing at its bound.
  void Show(QChar c) {
    // Once the bound is reached, every further character is dropped and the main loop stops at its
    // next check.
    if (shownCharacters_ >= kMaxShownCharacters) {
      Truncate();
      return;
    }
    // Spaces, U+200B and the line separator are break opportunities and restart the count.
    if (c.isSpace() || c.unicode() == 0x200B || c.unicode() == 0x2028) {
      unbrokenRun_ = 0;
    } else {
      // Not before a low surrogate or a combining mark, so a pair or a cluster is never split;
      // e.g. a 100-letter word gets U+200B after its 40th and 80th letters.
      if (unbrokenRun_ >= kLongestUnbrokenRun && !c.isLowSurrogate() && !c.isMark()) {
        runText_ += QChar(0x200B);
        unbrokenRun_ = 0;
      }
      ++unbrokenRun_;
    }
    // Inserted U+200B characters do not count toward kMaxShownCharacters.
    runText_ += c;
    ++shownCharacters_;
  }

  // The rest of the file is not shown; a last paragraph says so.
  void Truncate() {
    truncated_ = true;
    finished_ = true;
  }

  void DropHighSurrogate() {
    if (highSurrogate_ == 0) return;
    Show(QChar(QChar::ReplacementCharacter));
    highSurrogate_ = 0;
  }

  void DecodePendingBytes() {
    if (pendingBytes_.isEmpty()) return;
    const QString text = Decode(pendingBytes_, pendingCodePage_);
    pendingBytes_.clear();
    for (const QChar c : text) Put(c.unicode());
  }

  // Inserts the gathered run in its format and leaves no run open.
  void FlushRun() {
    DecodePendingBytes();
    DropHighSurrogate();
    if (!runText_.isEmpty()) cursor_.insertText(runText_, CharFormat(runChars_));
    runText_.clear();
    runOpen_ = false;
  }

  // Marks in tables, skipped groups or hidden text neither count nor break the text.
  void ParagraphMark() {
    if (state_.destination != Destination::Text || state_.hidden) return;
    if (++paragraphs_ >= kMaxParagraphs) {
      Truncate();
      return;
    }
    unbrokenRun_ = 0;
    FlushRun();
    // The ending paragraph takes the properties in force at its mark.
    EndBlock();
    // The next paragraph most likely keeps these properties; if not, its
    // mark sets them.
    cursor_.insertBlock(blockFormat_, CharFormat(state_.chars));
  }

  // Paragraph properties belong to the paragraph their mark ends.
  void EndBlock() {
    // The block format is only rebuilt when some paragraph property changed.
    if (state_.paragraph == blockParagraph_) return;
    blockParagraph_ = state_.paragraph;
    blockFormat_ = BlockFormat(blockParagraph_);
    cursor_.setBlockFormat(blockFormat_);
  }

  // The last paragraph takes the current properties even without a closing \par.
  void Finish() {
    FlushRun();
    EndBlock();
    QTextOption option = document_.defaultTextOption();
    option.setTabStopDistance(TwipsToPixels(defaultTabTwips_));
    document_.setDefaultTextOption(option);
    // Writers end the last paragraph with \par too; that leaves no empty
    // paragraph behind.
    if (cursor_.block().length() == 1 && cursor_.block().previous().isValid()) {
      cursor_.deletePreviousChar();
    }
    // The remark is added after the trailing empty block is removed, so it is the last paragraph.
    if (truncated_) {
      cursor_.insertBlock(QTextBlockFormat(), QTextCharFormat());
      cursor_.insertText(kTruncatedRemark);
    }
  }

  // ---- code pages ----

  int CodePageOfFont(int font) const {
    // A font without a code page of its own, or a number not in the table, follows the document's
    // code page as it is when the byte is read.
    const auto entry = fonts_.find(font);
    if (entry != fonts_.end() && entry->second.codePage != 0) return entry->second.codePage;
    return documentCodePage_;
  }

  QString Decode(const QByteArray& bytes, int codePage) {
    // Symbol-font bytes are read as Latin-1, so 0xB7 becomes U+2022.
    if (codePage == kSymbolCodePage) {
      // Symbol fonts' list bullet sits where Latin-1 has the middle dot.
      return QString::fromLatin1(bytes).replace(QChar(0x00B7), QChar(0x2022));
    }
    // Code page 1251 always goes to DecodeWindows1251; other code pages get one decoder each, made
    // on first use, and an invalid one falls back to 1251 too.
    if (codePage != kDefaultCodePage) {
      auto [entry, added] = decoders_.try_emplace(codePage);
      if (added) {
        // Stateless: each batch of bytes is decoded on its own, with nothing carried over from the
        // previous batch.
        entry->second = QStringDecoder(DecoderName(codePage).constData(), QStringDecoder::Flag::Stateless);
      }
      if (entry->second.isValid()) return entry->second.decode(bytes);
    }
    return DecodeWindows1251(bytes);
  }

  // ---- tables ----

  void AddFontNameByte(char c) {
    // Names are cut at 256 bytes.
    if (fontName_.size() < kMaxFontNameBytes) fontName_.append(c);
  }

  // The name is decoded in the entry's code page, or else the document's; new numbers stop at 1024
  // entries, but known ones can still be redefined. Cached formats are discarded, since a family
  // may change.
  void CommitFont() {
    formatCached_ = false;
    if (fontNumber_ >= 0 && (fonts_.size() < kMaxFonts || fonts_.count(fontNumber_) > 0)) {
      const int codePage = fontCodePage_ != 0 ? fontCodePage_ : documentCodePage_;
      fonts_[fontNumber_] = FontEntry{Decode(fontName_, codePage).trimmed(), fontCodePage_};
    }
    fontName_.clear();
  }

  // Each ';' adds one entry; past 1024 entries the colour is read but dropped.
  void CommitColor() {
    formatCached_ = false;
    if (colors_.size() >= kMaxColors) {
      pendingColor_ = {};
      return;
    }
    colors_.push_back(pendingColor_.given ? QColor(pendingColor_.red, pendingColor_.green, pendingColor_.blue)
                                          : QColor());
    pendingColor_ = {};
  }

  // An index outside the table gives an invalid colour, so no colour is set.
  QColor ColorAt(int index) const {
    return index >= 0 && static_cast<size_t>(index) < colors_.size() ? colors_[index] : QColor();
  }

  // ---- formats ----

  // Built once per change of character properties, not once per run.
  QTextCharFormat CharFormat(const CharState& chars) {
    if (!formatCached_ || !(chars == cachedChars_)) {
      cachedChars_ = chars;
      cachedFormat_ = BuildCharFormat(chars);
      formatCached_ = true;
    }
    return cachedFormat_;
  }

  QTextCharFormat BuildCharFormat(const CharState& chars) const {
    QTextCharFormat format;
    format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chars.italic);
    format.setFontUnderline(chars.underline);
    format.setFontStrikeOut(chars.strike);
    // Half-points to points; e.g. \fs24 gives 12 pt.
    format.setFontPointSize(chars.halfPoints / 2.0);
    const auto font = fonts_.find(chars.font);
    // An unknown font number or an empty family leaves Qt's default family.
    if (font != fonts_.end() && !font->second.family.isEmpty()) {
      format.setFontFamilies(QStringList{font->second.family});
    }
    if (const QColor color = ColorAt(chars.foreground); color.isValid()) format.setForeground(color);
    if (const QColor color = ColorAt(chars.background); color.isValid()) format.setBackground(color);
    if (chars.vertical != 0) {
      format.setVerticalAlignment(chars.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                                     : QTextCharFormat::AlignSubScript);
    }
    return format;
  }

  // Negative margins and spacings are shown as 0.
  static QTextBlockFormat BlockFormat(const ParagraphState& paragraph) {
    QTextBlockFormat format;
    format.setAlignment(paragraph.alignment);
    format.setLeftMargin(TwipsToPixels(std::max(paragraph.leftTwips, 0)));
    format.setRightMargin(TwipsToPixels(std::max(paragraph.rightTwips, 0)));
    // A negative first-line indent hangs into the left margin, never past it.
    format.setTextIndent(TwipsToPixels(std::max(paragraph.firstTwips, -std::max(paragraph.leftTwips, 0))));
    format.setTopMargin(TwipsToPixels(std::max(paragraph.beforeTwips, 0)));
    format.setBottomMargin(TwipsToPixels(std::max(paragraph.afterTwips, 0)));
    // The origin is where the first line starts: margin plus indent, in pixels.
    format.setTabPositions(TabPositions(paragraph, format.leftMargin() + format.textIndent()));
    return format;
  }

  // Stops are measured from the page's left edge in the file and from the
  // start of the first line in the layout. A hanging indent has a stop of
  // its own at the left indent, so that a list's number and tab line the
  // text up with the lines below.
  static QList<QTextOption::Tab> TabPositions(const ParagraphState& paragraph, double origin) {
    QList<QTextOption::Tab> tabs;
    for (int i = 0; i < paragraph.tabCount; ++i) {
      const double position = TwipsToPixels(paragraph.tabs[i].twips) - origin;
      const QTextOption::TabType type = paragraph.tabs[i].type;
      const QChar delimiter = type == QTextOption::DelimiterTab ? QChar(u'.') : QChar();
      if (position > 0) tabs.append(QTextOption::Tab(position, type, delimiter));
    }
    if (paragraph.firstTwips < 0 && paragraph.leftTwips > 0) {
      const double hanging = TwipsToPixels(std::max(paragraph.leftTwips, 0)) - origin;
      if (hanging > 0) tabs.append(QTextOption::Tab(hanging, QTextOption::LeftTab));
    }
    // Sorted because the hanging stop is appended after the file's stops.
    std::sort(tabs.begin(), tabs.end(),
              [](const QTextOption::Tab& a, const QTextOption::Tab& b) { return a.position < b.position; });
    return tabs;
  }

  // The bytes are not owned; pos_ is the next byte to read.
  const char* data_;
  size_t size_;
  size_t pos_ = 0;
  QTextCursor cursor_;

  GroupState state_;
  std::vector<GroupState> stack_;
  // Counts braces still to be matched beyond kMaxDepth before the stack pops again.
  int overflow_ = 0;  // groups opened beyond kMaxDepth
  bool finished_ = false;
  int fallbackLeft_ = 0;

  QTextDocument& document_;
  int documentCodePage_ = kDefaultCodePage;
  int defaultTabTwips_ = kDefaultTabTwips;
  int defaultFont_ = -1;
  // One decoder per code page other than 1251, made on first use.
  std::map<int, QStringDecoder> decoders_;

  std::map<int, FontEntry> fonts_;
  int fontNumber_ = -1;
  int fontCodePage_ = 0;
  QByteArray fontName_;

  // The components read since the last ';' of the colour table.
  struct PendingColor {
    int red = 0, green = 0, blue = 0;
    bool given = false;
  } pendingColor_;
  std::vector<QColor> colors_;

  // blockParagraph_ is declared before blockFormat_ so that it is constructed first, as
  // blockFormat_'s initializer reads it.
  ParagraphState blockParagraph_;
  QTextBlockFormat blockFormat_ = BlockFormat(blockParagraph_);
  bool formatCached_ = false;
  CharState cachedChars_;
  QTextCharFormat cachedFormat_;

  bool runOpen_ = false;
  CharState runChars_;
  QString runText_;
  // Raw bytes not yet decoded, all in pendingCodePage_.
  QByteArray pendingBytes_;
  int pendingCodePage_ = kDefaultCodePage;
  // A high surrogate waiting for its low one; 0 when none is waiting.
  char16_t highSurrogate_ = 0;

  qsizetype shownCharacters_ = 0;
  int paragraphs_ = 0;
  int unbrokenRun_ = 0;
  bool truncated_ = false;
};

}  // namespace

// The document is cleared first, so a refusal leaves it empty. Leading whitespace is allowed; the
// version after "{\rtf" is not checked.
Outcome<> ReadRtf(const QByteArray& bytes, QTextDocument& document) {
  document.clear();
  if (bytes.isEmpty()) return Failure(QStringLiteral("файл пуст"));
  qsizetype start = 0;
  while (start < bytes.size() && QChar::isSpace(static_cast<unsigned char>(bytes[start]))) ++start;
  if (!QByteArrayView(bytes).sliced(start).startsWith("{\\rtf"))
    return Failure(QStringLiteral("это не документ в формате RTF"));
  // Loading is not an edit the reader could undo.
  const bool undo = document.isUndoRedoEnabled();
  // The previous undo setting is restored after the conversion.
  document.setUndoRedoEnabled(false);
  Converter(bytes, document).Run(static_cast<size_t>(start));
  document.setUndoRedoEnabled(undo);
  return {};
}

Outcome<> LoadRtfFile(const QString& path, QTextDocument& document) {
  const QString name = QFileInfo(path).fileName();
  // Every failure clears the document and names the file in the message.
  auto fail = [&](const QString& reason) {
    document.clear();
    return Failure(QStringLiteral(" >> Файл %1 не удалось прочитать: %2 ").arg(name, reason));
  };
  // Opened without waiting and checked on the opened file itself: a pipe or
  // a device put in the help file's place opens at once and is refused, so
  // the help, which opens by itself, never blocks the program.
  const QByteArray native = QFile::encodeName(path);
  // O_NONBLOCK lets a FIFO open without waiting for a writer; O_NOCTTY keeps a terminal from
  // becoming the controlling terminal.
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    switch (errno) {
      case ENOENT:
      case ENOTDIR:
        return fail(QStringLiteral("файл не найден"));
      case EACCES:
      case EPERM:
        return fail(QStringLiteral("нет прав на чтение файла"));
      default:
        return fail(QStringLiteral("файл не открывается"));
    }
  }
  // Closes the descriptor on every return after a successful open.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0) return fail(QStringLiteral("файл не открывается"));
  if (S_ISDIR(st.st_mode)) return fail(QStringLiteral("это папка, а не файл"));
  if (!S_ISREG(st.st_mode)) return fail(QStringLiteral("это не обычный файл (канал, устройство или сокет)"));
  const QString tooBig = QStringLiteral("файл больше %1 МБ").arg(kMaxFileBytes / (1024 * 1024));
  if (st.st_size > kMaxFileBytes) return fail(tooBig);

  // The reported size is only a hint: reading stops one byte past the cap.
  QByteArray bytes;
  // One byte past the reported size, so a file whose size matches is read to its end and the last
  // read returns 0; a file that grew past the cap still shows it.
  bytes.resize(qsizetype(std::min<qint64>(qint64(st.st_size) + 1, kMaxFileBytes + 1)));
  qint64 total = 0;
  for (;;) {
    // A full buffer grows by doubling, from at least 4096 bytes, up to one byte past the cap; e.g.
    // a reported size of 0 starts at 1 byte, then 4096, then 8192.
    if (total == bytes.size()) {
      if (total > kMaxFileBytes) break;
      bytes.resize(qsizetype(std::min<qint64>(std::max<qint64>(2 * total, 4096), kMaxFileBytes + 1)));
    }
    // Interrupted reads are retried; any other error refuses the file.
    const ssize_t n = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(QStringLiteral("ошибка чтения файла"));
    }
    if (n == 0) break;
    total += n;
  }
  // Having read more than 8 MB means the file is too big, whatever size it reported.
  if (total > kMaxFileBytes) return fail(tooBig);
  bytes.resize(qsizetype(total));
  // A refusal from ReadRtf gets the same wrapping as the other failures.
  if (const Outcome<> read = ReadRtf(bytes, document); !read) return fail(read.error());
  return {};
}

}  // namespace platform
