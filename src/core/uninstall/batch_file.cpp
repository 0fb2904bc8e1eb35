#include "uninstall/batch_file.h"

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

std::string BatchFileText(const std::string& folder, bool removeFolder) {
  const std::string crlf = "\r\n";
  std::string bat;
  // Delayed expansion, when switched on for the machine, would eat a '!' in a path.
  bat += "SETLOCAL DISABLEDELAYEDEXPANSION" + crlf;
  // Waits about five seconds for the uninstaller to end; six echoes one
  // second apart, and nothing leaves this machine.
  bat += "PING 127.0.0.1 -n 6 >NUL" + crlf;
  // /D: the folder may lie on another drive than the one the interpreter starts on.
  bat += "CD /D " + BatchQuoted(folder) + crlf;
  // Full paths: a failed CD must never make these delete in another folder.
  bat += "DEL /F/Q " + BatchQuoted(folder + "uninstall.exe") + crlf;
  bat += "DEL /F/Q " + BatchQuoted(folder + "uninstall.log") + crlf;
  // The interpreter reads the next line of a batch file only after the
  // previous one has run, so deleting the batch file ends it: everything
  // that must follow the deletion stands on the same line.
  if (removeFolder)
    bat += "CD /D " + BatchQuoted(folder + "..") + " & DEL /F/Q " + BatchQuoted(folder + "uninstall.bat") +
           " & RMDIR /Q " + BatchQuoted(folder) + crlf;
  else
    bat += "DEL /F/Q " + BatchQuoted(folder + "uninstall.bat") + crlf;
  return bat;
}

}  // namespace hx::uninstall
