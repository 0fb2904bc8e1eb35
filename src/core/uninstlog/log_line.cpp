/*
 * Turns a LogLine into one line of separated fields and back. formatLine chooses between a plain
 * form, a plain form with the missing-value mark and an escaped form; parseLine tells the escaped
 * form by its first character and splits either kind with parsePlain. Decoding comes after
 * splitting, so an encoded TAB cannot shift the fields.
 */
#include "uninstlog/log_line.h"

#include "uninstlog/uUninstallConst.h"
#include "util/text.h"

namespace hx::uninstlog {
namespace {

bool isValueEntry(char kind) {
  switch (kind) {
    case ukValueChangedHKLM: case ukValueChangedHKCU: case ukValueChangedHKCR:
    case ukValueExtendedHKLM: case ukValueExtendedHKCU: case ukValueExtendedHKCR:
    case ukDwordChangedHKLM: case ukDwordChangedHKCU: case ukDwordChangedHKCR:
      return true;
    default:
      return false;
  }
}

// A '%' alone does not call for escaping, since plain fields are read back undecoded.
bool needsEscape(std::string_view field) {
  return field.find_first_of("\t\r\n") != std::string_view::npos;
}

std::string escape(std::string_view field) {
  std::string out;
  for (char c : field) {
    switch (c) {
      // Encoded as well, so text that already reads %09 goes out as %2509 and comes back as %09,
      // not as a TAB.
      case '%': out += "%25"; break;
      case '\t': out += "%09"; break;
      case '\r': out += "%0D"; break;
      case '\n': out += "%0A"; break;
      default: out += c;
    }
  }
  return out;
}

// A '%' not followed by two hex digits stands for itself.
std::string unescape(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '%' && i + 2 < field.size()) {
      const int hi = text::hexDigitValue(field[i + 1]), lo = text::hexDigitValue(field[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// The fields by position; `fourth` receives what follows a third TAB up to
// the next one.
LogLine parsePlain(std::string_view line, std::string* fourth = nullptr) {
  LogLine out;
  out.kind = line[0];
  if (line.size() <= 2) return out;
  std::string_view rest = line.substr(2);
  std::string* fields[] = {&out.field1, &out.field2, &out.field3};
  for (auto* field : fields) {
    auto tab = rest.find(ukSeparator);
    if (tab == std::string_view::npos) {
      *field = std::string(rest);
      return out;
    }
    *field = std::string(rest.substr(0, tab));
    if (tab + 1 == rest.size()) return out;
    rest = rest.substr(tab + 1);
  }
  // Reached only when text follows a third separator; otherwise the caller's string stays empty
  // and no mark is seen.
  if (fourth) *fourth = std::string(rest.substr(0, rest.find(ukSeparator)));
  return out;
}

// For other kinds a fourth field counts for nothing, even if it reads like the mark.
void readMissingMark(LogLine& line, const std::string& fourth) {
  line.valueWasMissing = isValueEntry(line.kind) && fourth == ukValueWasMissing;
}

}  // namespace

std::string formatLine(const LogLine& line) {
  std::string out;
  // One field in need escapes all three, because the reader decodes them together.
  if (needsEscape(line.field1) || needsEscape(line.field2) || needsEscape(line.field3)) {
    out += ukEscaped;
    out += line.kind;
    out += ukSeparator;
    out += escape(line.field1);
    out += ukSeparator;
    out += escape(line.field2);
    out += ukSeparator;
    out += escape(line.field3);
    if (line.valueWasMissing) {
      out += ukSeparator;
      out += ukValueWasMissing;
    }
  } else if (line.valueWasMissing) {
    // Separators are written even around empty fields, so that the mark lands fourth: key k with
    // no name or text gives kind, TAB, k, three TABs, mark.
    out += line.kind;
    for (const std::string* field : {&line.field1, &line.field2, &line.field3}) {
      out += ukSeparator;
      out += *field;
    }
    out += ukSeparator;
    out += ukValueWasMissing;
  } else {
    out += line.kind;
    out += ukSeparator;
    out += line.field1;
    // A value entry keeps an empty value name (the key's default value) in
    // place, so that the old text is read back as the old text.
    if (!line.field2.empty() || (!line.field3.empty() && isValueEntry(line.kind))) {
      out += ukSeparator;
      out += line.field2;
    }
    if (!line.field3.empty()) {
      out += ukSeparator;
      out += line.field3;
    }
  }
  out += "\r\n";
  return out;
}

// Expects the line without its CR LF, which would otherwise stay in the last field.
LogLine parseLine(std::string_view line) {
  if (line.size() >= 2 && line[0] == ukEscaped) {
    // "*K\tf1\tf2\tf3": read the fields after the real kind by position.
    std::string fourth;
    // Without the escape character the line has the plain shape, and the size check above
    // guarantees a kind for parsePlain to read. The mark is compared undecoded, as formatLine
    // writes it unescaped.
    const LogLine raw = parsePlain(line.substr(1), &fourth);
    LogLine out{raw.kind, unescape(raw.field1), unescape(raw.field2), unescape(raw.field3)};
    readMissingMark(out, fourth);
    return out;
  }
  std::string fourth;
  LogLine out = parsePlain(line, &fourth);
  readMissingMark(out, fourth);
  return out;
}

}  // namespace hx::uninstlog
