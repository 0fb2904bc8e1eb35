// The licence agreement comes from the shared pack's root entry, in memory.
#include "run/agreement.h"

#include <gtest/gtest.h>

#include "fakes.h"
#include "pack/pack_writer.h"
#include "platform/error.h"
#include "util/text.h"

namespace hx::run {
namespace {

pack::PackItem file(std::string name, std::string path, std::string contents) {
  return pack::PackItem{std::move(name), std::move(path), false, "", std::move(contents)};
}

// A new Folder has C:\Setup but no pack in it, so a test that never calls pack() is the
// missing-pack case.
struct Folder {
  fakes::FakeFileSystem files;
  Folder() { files.addFolder("C:\\Setup"); }
  void pack(const std::vector<pack::PackItem>& items) {
    pack::PackWriterOptions options;
    options.seed = 7;
    options.threads = 1;
    pack::writePack(files, "C:\\Setup\\Shared.eid", items, options);
  }
  // Gives the message of the Error that was thrown, or "no error" when the text was read, so a
  // call that wrongly succeeds shows up as a plain text mismatch. Exceptions of other types pass
  // through and fail the test.
  std::string error() {
    try {
      ReadAgreementText(files, "C:\\Setup\\");
    } catch (const Error& e) {
      return e.message();
    }
    return "no error";
  }
};

TEST(ReadAgreementText, TakesTheRootEntryBehindOtherFilesAndWritesNothing) {
  Folder f;
  // Docs\License.txt comes before the wanted entry, and the wanted entry is spelt in capitals. The
  // lookup must therefore ignore case in the name and also insist on an empty path.
  f.pack({file("readme.txt", "", "read me"), file("License.txt", "Docs\\", "not this one"),
          file("LICENSE.TXT", "", "Terms\r\nLine 2\r\n"), file("z.txt", "", "after")});
  // Only the paths are compared, so this catches a file added or removed, not one whose contents
  // changed.
  const auto before = f.files.allPaths();
  EXPECT_EQ(ReadAgreementText(f.files, "C:\\Setup\\"), "Terms\r\nLine 2\r\n");
  EXPECT_EQ(f.files.allPaths(), before) << "nothing unpacked anywhere";
}

TEST(ReadAgreementText, AnUnreadableAgreementEndsSetupWithItsReason) {
  Folder missingPack;
  // rfind with position 0 can match only at the very start, so a result of 0 means the message
  // begins with this text. The reason after the colon is left open.
  EXPECT_EQ(missingPack.error().rfind("The license agreement License.txt cannot be read from C:\\Setup\\Shared.eid: ", 0),
            0u)
      << missingPack.error();
  EXPECT_NE(missingPack.error().find(" Setup aborted."), std::string::npos);

  Folder noEntry;
  noEntry.pack({file("readme.txt", "", "x"), file("License.txt", "Docs\\", "y")});
  EXPECT_EQ(noEntry.error(),
            "The license agreement License.txt cannot be read from C:\\Setup\\Shared.eid: the pack holds no entry "
            "License.txt at its root. Setup aborted.");

  Folder damaged;
  damaged.files.addFile("C:\\Setup\\Shared.eid", std::string(400, 'x'));
  const std::string text = damaged.error();
  EXPECT_EQ(text.rfind("The license agreement License.txt cannot be read from C:\\Setup\\Shared.eid: ", 0), 0u) << text;
  // 16 is the length of ". Setup aborted.", the fixed ending after the reason.
  EXPECT_EQ(text.substr(text.size() - 16), ". Setup aborted.") << text;
}

// The memo's lines: the agreement is split as every other text.
TEST(AgreementLines, SplitsAtEveryKindOfLineBreak) {
  EXPECT_EQ(text::splitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // A break ends a line and does not open a new one: two breaks after "a" give "a" and one empty
  // line, not two. "\r\n" counts as a single break.
  EXPECT_EQ(text::splitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_TRUE(text::splitLines("").empty());
}

}  // namespace
}  // namespace hx::run
