#include "uninstall/batch_file.h"

#include <vector>

#include "util/text.h"

namespace hx::uninstall {

std::string BatchQuoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '%') out += '%';
    out += c;
  }
  out += '"';
  return out;
}

// PING sends its echoes one second apart: n echoes wait n - 1 seconds.
static std::string pingCount(int seconds) { return std::to_string(seconds + 1); }

// The system's programs by full path: a PING.BAT or CMD.EXE lying in the
// installation folder, the interpreter's current folder, never runs.
// %SystemRoot% is the system's own variable; written unquoted, it can stand
// inside the second interpreter's command line without quotes of its own.
static const std::string kPing = "%SystemRoot%\\System32\\PING.EXE";
static const std::string kCmd = "%SystemRoot%\\System32\\CMD.EXE";

// Tries for this many seconds, one a second, to delete a file still held
// (the uninstaller ending late, a scanner reading it): bounded, so that a
// file held for good never keeps the interpreter running.
constexpr int kDeleteTries = 10;

std::string BatchFileText(const std::optional<std::string>& oemFolder, bool removeFolder, BatchWaits waits,
                          int emptyParents) {
  const std::string crlf = "\r\n";
  // A path in the folder, quoted: by the folder's name, or by %~dp0, the
  // drive and folder of this file as the interpreter holds them (its own
  // text is not limited to a code page), with a trailing backslash.
  const auto path = [&](const std::string& name) {
    return oemFolder ? BatchQuoted(*oemFolder + name) : "\"%~dp0" + name + "\"";
  };
  // Named without its trailing backslash for RMDIR, which Wine's interpreter
  // does not accept after a folder name.
  const std::string bare = oemFolder ? BatchQuoted(text::withoutTrailingBackslash(*oemFolder)) : path(".");
  // The folders above it that go too, nearest first, named the same way,
  // and the one above them all, where the interpreters wait: a process's
  // current folder cannot be removed.
  std::vector<std::string> parents;
  std::string up = oemFolder ? text::withoutTrailingBackslash(*oemFolder) : std::string();
  std::string dots = "..";
  for (int level = 0; removeFolder && level < emptyParents; ++level) {
    if (oemFolder) {
      up = text::withoutTrailingBackslash(text::folderPart(up));
      if (up.size() <= 2) break;  // never a drive root
      parents.push_back(BatchQuoted(up));
    } else {
      parents.push_back(path(dots));
    }
    dots += "\\..";
  }
  const std::string outside = path(dots);
  std::string bat;
  // Delayed expansion, when switched on for the machine, would eat a '!' in a path.
  bat += "SETLOCAL DISABLEDELAYEDEXPANSION" + crlf;
  // The quotes belong to the value: the second interpreter below gets the
  // folder from it without any quote of its own command line, which START
  // and CMD /C would rearrange.
  if (removeFolder) bat += "SET HXDIR=" + bare + crlf;
  for (std::size_t i = 0; i < parents.size(); ++i) bat += "SET HXUP" + std::to_string(i + 1) + "=" + parents[i] + crlf;
  // Waits for the uninstaller to end; the echoes never leave this machine.
  bat += kPing + " 127.0.0.1 -n " + pingCount(waits.forUninstallerSeconds) + " >NUL" + crlf;
  // /D: the folder may lie on another drive than the one the interpreter starts on.
  bat += "CD /D " + path("") + crlf;
  // Full paths: a failed CD must never make these delete in another folder.
  bat += "SET HXTRY=0" + crlf;
  bat += ":HXDELETE" + crlf;
  bat += "DEL /F/Q " + path("uninstall.exe") + " 2>NUL" + crlf;
  bat += "IF EXIST " + path("uninstall.exe") + " IF %HXTRY% LSS " + std::to_string(kDeleteTries) +
         " (SET /A HXTRY+=1 >NUL & " + kPing + " 127.0.0.1 -n 2 >NUL & GOTO HXDELETE)" + crlf;
  bat += "DEL /F/Q " + path("uninstall.log") + crlf;
  // The interpreter reads the next line of a batch file only after the
  // previous one has run, so deleting the batch file ends it: everything
  // that must follow the deletion stands on the same line.
  if (removeFolder) {
    bat += "CD /D " + outside + " & DEL /F/Q " + path("uninstall.bat") + " & RMDIR /Q " + bare;
    for (std::size_t i = 0; i < parents.size(); ++i) bat += " & RMDIR /Q %HXUP" + std::to_string(i + 1) + "% 2>NUL";
    // Where the interpreter keeps the running batch file open (Wine does),
    // the file goes only when the interpreter ends, and the folder is not
    // empty yet: a second interpreter removes it a moment later (started
    // minimised: Wine's interpreter does not outlive the first one's hidden
    // console when it shares it). Where the folder is gone already (Windows)
    // none is started, so that a silent uninstall shows no console. The
    // folder reaches it in a variable, so that its name is not parsed again.
    std::string thenParents;
    for (std::size_t i = 0; i < parents.size(); ++i)
      thenParents += " ^& RMDIR /Q %%HXUP" + std::to_string(i + 1) + "%% 2^>NUL";
    bat += " & IF EXIST %HXDIR% START \"\" /MIN " + kCmd + " /D /V:OFF /C " + kPing + " 127.0.0.1 -n " +
           pingCount(waits.beforeFolderRetrySeconds) + " ^>NUL ^& RMDIR /Q %%HXDIR%% 2^>NUL" + thenParents + crlf;
  } else {
    bat += "DEL /F/Q " + path("uninstall.bat") + crlf;
  }
  return bat;
}

}  // namespace hx::uninstall
