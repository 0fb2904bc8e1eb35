/*
 * Converts text between 8-bit code pages and UTF-8 and lower-cases it in its code page. A CodePage
 * picks its table once, on construction, and derives from it a byte-to-byte map of small letters,
 * so that lower() needs no decoding. Bytes below 0x80 are treated as ASCII throughout; the table
 * covers only the upper 128. Decoding from UTF-8 is strict and gives up on the whole text at the
 * first character it cannot convert.
 */
#include "util/code_page.h"

#include "util/error.h"

namespace hx::text {
namespace {

// Three bytes are the longest form needed, since table entries are 16 bits wide. U+20AC becomes E2
// 82 AC: 0x20AC >> 12 is 2, the middle six bits are 0x02 and the last six 0x2C.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The next code point of `s` from `i`, or nothing for a malformed sequence.
std::optional<char32_t> nextCodePoint(std::string_view s, std::size_t& i) {
  // The caller must ensure i < s.size(). The index moves past the lead byte and each continuation
  // byte accepted.
  const auto lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  int extra;
  char32_t cp;
  if ((lead & 0xE0) == 0xC0) { extra = 1; cp = lead & 0x1F; }
  else if ((lead & 0xF0) == 0xE0) { extra = 2; cp = lead & 0x0F; }
  else if ((lead & 0xF8) == 0xF0) { extra = 3; cp = lead & 0x07; }
  else return std::nullopt;
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  // The smallest code point each length may encode, indexed by the number of continuation bytes.
  // It refuses overlong forms: C0 80 decodes to 0, which is below 0x80. Surrogates and values
  // above U+10FFFF are refused as well.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return cp;
}

// The small letter of `c` for the capitals the supported code pages hold
// (Latin, Greek, Cyrillic); every other character is its own.
char32_t lowerCodePoint(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130) return U'i';
    if (c == 0x178) return 0xFF;
    // These small letters stand outside the capital/small pairs, so the parity rule below would
    // turn them into unrelated characters.
    if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
    // The pairs of Latin Extended-A put the capital first; from U+0139 to
    // U+0148 and from U+0179 on the capital sits at an odd code point.
    const bool capitalOdd = (c >= 0x139 && c <= 0x148) || c >= 0x179;
    // U+0100 is even in an even-capital range and becomes U+0101; U+0139 is odd in an odd-capital
    // range and becomes U+013A. U+0101 fails the comparison and stays.
    return (c % 2 == 1) == capitalOdd ? c + 1 : c;
  }
  if (c == 0x1A0 || c == 0x1AF) return c + 1;  // O and U with horn
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 0x25;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c == 0x490) return 0x491;
  return c;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

}  // namespace

CodePage::CodePage(int number) : table_(nullptr) {
  for (const auto& t : kCodePageTables)
    if (t.number == number) table_ = &t;
  if (!table_) throw hx::Error("Unsupported code page: " + std::to_string(number));
  for (std::size_t k = 0; k < 128; ++k) {
    // Each byte starts out mapped to itself, which is what remains if no small form is found.
    lowerUpper_[k] = static_cast<unsigned char>(0x80 + k);
    const char32_t small = lowerCodePoint(table_->upper[k]);
    if (small == table_->upper[k]) continue;
    // A small letter in the ASCII range is not in the upper table: U+0130 maps to plain 'i', so
    // its byte is stored directly.
    if (small < 0x80) {
      lowerUpper_[k] = static_cast<unsigned char>(small);
      continue;
    }
    // A capital whose small letter the code page lacks stays a capital.
    for (std::size_t j = 0; j < 128; ++j)
      if (table_->upper[j] == small) lowerUpper_[k] = static_cast<unsigned char>(0x80 + j);
  }
}

std::string CodePage::lower(std::string_view bytes) const {
  std::string out(bytes);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    // One byte always replaces one byte, so the length is unchanged.
    c = b < 0x80 ? lowerAscii(c) : static_cast<char>(lowerUpper_[b - 0x80]);
  }
  return out;
}

std::string lowerInCodePage(std::string_view bytes, int number) {
  // The page is looked up first because the CodePage constructor throws for an unknown number,
  // while this function falls back to ASCII.
  for (const auto& t : kCodePageTables)
    if (t.number == number) return CodePage(number).lower(bytes);
  std::string out(bytes);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

std::string CodePage::toUtf8(std::string_view bytes) const {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    appendUtf8(out, b < 0x80 ? b : table_->upper[b - 0x80]);
  }
  return out;
}

std::optional<std::string> CodePage::fromUtf8(std::string_view utf8) const {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto cp = nextCodePoint(utf8, i);
    if (!cp) return std::nullopt;
    if (*cp < 0x80) {
      out += static_cast<char>(*cp);
      continue;
    }
    bool found = false;
    // The search stops at the first match, so if two bytes share a code point the lower one is
    // written.
    for (int k = 0; k < 128 && !found; ++k)
      if (table_->upper[k] == *cp) {
        out += static_cast<char>(0x80 + k);
        found = true;
      }
    if (!found) return std::nullopt;
  }
  return out;
}

std::vector<int> CodePage::supported() {
  std::vector<int> numbers;
  for (const auto& t : kCodePageTables) numbers.push_back(t.number);
  return numbers;
}

}  // namespace hx::text
