/*
 * A table of INI texts, each with a section and key to look up and the value that must come back.
 * The rows pin down letter case, blanks, quotes, comments, repeated names, line ends and the
 * length limit. A row expecting kIniDefault says the lookup finds nothing, which differs from
 * finding an empty value.
 */
#include "ini_cases.h"

namespace hx::contract {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<IniCase>& iniCases() {
  // Must stand before the table, whose rows are built from it. Its 3000 characters exceed the
  // limit of 2047, so the cut shows.
  static const std::string longText(3000, 'x');
  // The last bracket on a line closes the header: "[Ma]in]" names "Ma]in". Only the first section
  // of a name is searched, so B in the later [MAIN] is not found. Quotes go before the cut: 3000
  // characters in quotes give 2047 of them, with no quote among them, and 2046 in quotes (2048 in
  // all) come back whole, where cutting first would lose the closing quote. In the 8-bit row the
  // literal is split after \xdf because the "e" that follows is a hex digit and would join the
  // escape.
  static const std::vector<IniCase> cases = {
      {"plain key", "[Main]\r\nProductName=MyLib\r\n", "Main", "ProductName", "MyLib"},
      {"section name in other letter case", "[mAIN]\r\nProductName=MyLib\r\n", "Main", "ProductName", "MyLib"},
      {"key name in other letter case", "[Main]\r\nPRODUCTNAME=MyLib\r\n", "Main", "ProductName", "MyLib"},
      {"blanks around key and value", "[Main]\r\n  ProductName  =   My Lib  \r\n", "Main", "ProductName", "My Lib"},
      {"tabs around key and value", "[Main]\r\n\tProductName\t=\tMy Lib\t\r\n", "Main", "ProductName", "My Lib"},
      {"blanks before the section header", "   [Main]\r\nProductName=MyLib\r\n", "Main", "ProductName", "MyLib"},
      {"text after the closing bracket", "[Main] ; settings\r\nProductName=MyLib\r\n", "Main", "ProductName",
       "MyLib"},
      {"blanks inside the brackets", "[ Main ]\r\nProductName=MyLib\r\n", "Main", "ProductName", "MyLib"},
      {"tab inside the brackets", "[\tMain]\r\nX=1\r\n", "Main", "X", "1"},
      {"blank inside a section name", "[Ma in]\r\nX=1\r\n", "Main", "X", kIniDefault},
      {"bracket inside a section name", "[Ma]in]\r\nX=1\r\n", "Ma]in", "X", "1"},
      {"header without closing bracket", "[Main\r\nX=1\r\n", "Main", "X", kIniDefault},
      {"double quotes around the value", "[Main]\r\nX=\"My Lib\"\r\n", "Main", "X", "My Lib"},
      {"single quotes around the value", "[Main]\r\nX='My Lib'\r\n", "Main", "X", "My Lib"},
      {"blanks inside quotes are kept", "[Main]\r\nX=\"  a  \"\r\n", "Main", "X", "  a  "},
      {"empty quotes", "[Main]\r\nX=\"\"\r\n", "Main", "X", ""},
      {"mismatched quotes stay", "[Main]\r\nX=\"abc'\r\n", "Main", "X", "\"abc'"},
      {"opening quote alone stays", "[Main]\r\nX=\"abc\r\n", "Main", "X", "\"abc"},
      {"a lone quote stays", "[Main]\r\nX=\"\r\n", "Main", "X", "\""},
      {"quotes inside stay", "[Main]\r\nX=a \"b\" c\r\n", "Main", "X", "a \"b\" c"},
      {"commented-out key", "[Main]\r\n;ProductName=Old\r\n", "Main", "ProductName", kIniDefault},
      {"comment line before the key", "[Main]\r\n; the name\r\nProductName=MyLib\r\n", "Main", "ProductName",
       "MyLib"},
      {"comment after a value belongs to it", "[Main]\r\nX=1 ; one\r\n", "Main", "X", "1 ; one"},
      {"first of two equal keys", "[Main]\r\nX=first\r\nx=second\r\n", "Main", "X", "first"},
      {"key of a repeated section", "[Main]\r\nA=1\r\n[Other]\r\nB=0\r\n[MAIN]\r\nB=2\r\n", "Main", "B",
       kIniDefault},
      {"first section of a name wins", "[Main]\r\nA=1\r\n[Main]\r\nA=2\r\n", "Main", "A", "1"},
      {"line without equals sign", "[Main]\r\nProductName\r\n", "Main", "ProductName", kIniDefault},
      {"empty value is not absent", "[Main]\r\nProductName=\r\n", "Main", "ProductName", ""},
      {"equals sign inside the value", "[Main]\r\nX=a=b\r\n", "Main", "X", "a=b"},
      {"missing section", "[Main]\r\nX=1\r\n", "Other", "X", kIniDefault},
      {"missing key", "[Main]\r\nX=1\r\n", "Main", "Y", kIniDefault},
      {"key before any section", "X=1\r\n[Main]\r\nY=2\r\n", "Main", "X", kIniDefault},
      {"key of another section", "[A]\r\nX=1\r\n[Main]\r\nY=2\r\n", "Main", "X", kIniDefault},
      {"LF line ends", "[Main]\nA=1\nB=2\n", "Main", "B", "2"},
      {"CR line ends", "[Main]\rA=1\rB=2\r", "Main", "B", "2"},
      {"lone CR ends a line", "[Main]\r\nX=a\rY=b\r\n", "Main", "X", "a"},
      {"key after a lone CR", "[Main]\r\nX=a\rY=b\r\n", "Main", "Y", "b"},
      {"no line end at the end", "[Main]\r\nX=last", "Main", "X", "last"},
      {"blank lines between", "\r\n\r\n[Main]\r\n\r\n\r\nX=1\r\n\r\n", "Main", "X", "1"},
      {"long value cut to 2047", "[Main]\r\nX=" + longText + "\r\n", "Main", "X", longText.substr(0, 2047)},
      {"long quoted value cut to 2047", "[Main]\r\nX=\"" + longText + "\"\r\n", "Main", "X",
       longText.substr(0, 2047)},
      {"quoted value of 2046 characters", "[Main]\r\nX=\"" + longText.substr(0, 2046) + "\"\r\n", "Main", "X",
       longText.substr(0, 2046)},
      {"8-bit characters", "[Main]\r\nX=Gr\xfc\xdf" "e \xa9 2026\r\n", "Main", "X", "Gr\xfc\xdf" "e \xa9 2026"},
      {"end-of-file mark", "[Main]\r\nX=1\r\n\x1a", "Main", "X", "1"},
      {"value of a later section", "[Main]\r\nX=1\r\n[D7]\r\nComLibPack=d7.eid\r\n", "D7", "ComLibPack", "d7.eid"},
      {"number section name", "[Product1]\r\nSetupFile=p1.ini\r\n", "Product1", "SetupFile", "p1.ini"},
  };
  // The same object is returned on each call, so iterators taken from separate calls belong to one
  // vector.
  return cases;
}

}  // namespace hx::contract
