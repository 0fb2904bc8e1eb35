#include "uninstall/uUninstall.h"

#include <algorithm>

#include "platform/error.h"
#include "uninstall/batch_file.h"
#include "uninstlog/log_line.h"
#include "uninstlog/uUninstallConst.h"
#include "util/text.h"

namespace hx::uninstall {

using namespace hx::uninstlog;
using platform::RegistryAccess;
using platform::RootKey;

namespace {

std::string rootName(RootKey root) {
  switch (root) {
    case RootKey::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case RootKey::CurrentUser: return "HKEY_CURRENT_USER";
    case RootKey::LocalMachine: return "HKEY_LOCAL_MACHINE";
    default: return "HKEY_USERS";
  }
}

std::string keyText(RootKey root, const std::string& key) {
  return rootName(root) + (key.empty() || key.front() != '\\' ? "\\" : "") + key;
}

std::string helpParameters(const std::string& commandFile) {
  return "-u -q cmdfile=" + text::quoted(commandFile);
}

}  // namespace

THXUninstall::THXUninstall(platform::Platform& platform, const std::string& LogFileName)
    : platform_(platform) {
  std::string bytes;
  {
    // Opened exclusively so that a second uninstaller (or a running setup)
    // cannot work on the same log; open errors go to the caller unchanged.
    auto stream = platform_.files.open(LogFileName, platform::OpenMode::ReadWrite, platform::Share::Exclusive);
    try {
      LogFolder_ = text::upperAscii(text::withTrailingBackslash(text::folderPart(LogFileName)));
      bytes.resize(static_cast<std::size_t>(stream->size()));
      if (!bytes.empty()) stream->readExact(bytes.data(), bytes.size());
      Lines_ = splitLines(bytes);
      ParseFirstLine();
    } catch (const std::exception& e) {
      Lines_.clear();
      throw Error(std::string("Error - invalid uninstall log file: ") + "\r\n" + e.what());
    }
  }
  OnProgress = nullptr;
}

void THXUninstall::ParseLine(int LineNum) {
  LineField1.clear();
  LineField2.clear();
  LineField3.clear();
  LineKind = ' ';
  const int count = static_cast<int>(Lines_.size());
  if (LineNum < 0 || LineNum >= count)
    throw Error("Error - invalid line number. LineNum = " + std::to_string(LineNum) +
                ", Count = " + std::to_string(count));
  const std::string& line = Lines_[static_cast<std::size_t>(LineNum)];
  if (line.empty()) throw Error("Error - first line is empty");
  const LogLine parsed = parseLine(line);
  LineKind = parsed.kind;
  LineField1 = parsed.field1;
  LineField2 = parsed.field2;
  LineField3 = parsed.field3;
}

void THXUninstall::ParseFirstLine() {
  ParseLine(0);
  if (LineKind != ukHeader) throw Error("Error parsing first line - invalid first symbol");
  if (LineField1.empty()) throw Error("Error parsing product name");
  if (LineField2.empty()) throw Error("Error parsing product version");
  if (LineField3.empty()) throw Error("Error parsing installation date");
  ProductTitle_ = LineField1 + " " + LineField2;
  ProductCaption_ = ProductTitle_ + " (Installation Date: " + LineField3 + ")";
  Lines_.erase(Lines_.begin());
  if (Lines_.empty()) return;
  ParseLine(0);
  if (LineKind == ukFolder && text::upperAscii(text::withTrailingBackslash(LineField1)) == LogFolder_) {
    RemoveLogFolder_ = true;
    Lines_.erase(Lines_.begin());
  }
}

int THXUninstall::KindClass(char kind) {
  switch (kind) {
    case ukFile: return usFiles;
    case ukHelp: return usHelpFiles;
    case ukFolder: return usFolders;
    case ukValueChangedHKLM: case ukValueChangedHKCU: case ukValueChangedHKCR:
    case ukValueExtendedHKLM: case ukValueExtendedHKCU: case ukValueExtendedHKCR:
      return usRegistryValues;
    case ukKeyCreatedHKLM: case ukKeyCreatedHKCU: case ukKeyCreatedHKCR:
      return usRegistryKeys;
    default: return 5;
  }
}

void THXUninstall::ClassifyLines() {
  for (auto& lines : StepLines) {
    lines.clear();
    lines.reserve(Lines_.size());
  }
  for (std::size_t i = 0; i < Lines_.size(); ++i) {
    // An empty line records nothing; it must not keep the other entries
    // from being undone.
    if (Lines_[i].empty()) continue;
    const std::string& line = Lines_[i];
    LineKind = line[0] == ukEscaped && line.size() > 1 ? line[1] : line[0];
    const int step = KindClass(LineKind);
    if (step < kStepCount) StepLines[step].push_back(static_cast<int>(i));
  }
}

// The gauge shows the share of the step's entries done so far; a step
// without entries is complete at once.
void THXUninstall::ReportProgress(TUninstallStep Step, int done, int count) {
  if (!OnProgress) return;
  const int percent = count <= 0 ? 100 : std::clamp(done * 100 / count, 0, 100);
  OnProgress(percent, Step);
}

template <typename Body>
void THXUninstall::forEachEntry(TUninstallStep step, const std::vector<int>& lines, bool lastFirst, Body body) {
  const int count = static_cast<int>(lines.size());
  ReportProgress(step, 0, count);
  try {
    for (int done = 0; done < count; ++done) {
      const int index = lastFirst ? count - 1 - done : done;
      try {
        ParseLine(lines[static_cast<std::size_t>(index)]);
        body();
      } catch (...) {
        // Best effort: an entry that cannot be undone stays as it is.
      }
      ReportProgress(step, done + 1, count);
    }
  } catch (...) {
  }
  ReportProgress(step, count, count);
}

void THXUninstall::UnregisterHelpFiles(std::vector<PlannedAction>* plan) {
  forEachEntry(usHelpFiles, StepLines[usHelpFiles], false, [&] {
    const std::string params = helpParameters(LineField2);
    if (plan) {
      plan->push_back({usHelpFiles, "run " + LineField1 + " " + params});
      return;
    }
    platform_.shell.open(LineField1, params, "", platform::ShowWindow::Hidden);
  });
}

void THXUninstall::DeleteFiles(std::vector<PlannedAction>* plan) {
  const std::string self = text::upperAscii(platform_.system.programFile());
  forEachEntry(usFiles, StepLines[usFiles], false, [&] {
    if (plan) {
      plan->push_back({usFiles, "delete file " + LineField1});
      return;
    }
    platform_.files.deleteFile(LineField1);
    // A file in use (a package loaded by a running IDE) goes at the next
    // restart. Not the uninstaller itself: the batch file removes it, and a
    // pending deletion would hit a new installation into the same folder.
    if (platform_.files.fileExists(LineField1) && text::upperAscii(LineField1) != self)
      platform_.files.deleteFileAtReboot(LineField1);
  });
}

void THXUninstall::DeleteFolders(std::vector<PlannedAction>* plan) {
  forEachEntry(usFolders, StepLines[usFolders], true, [&] {
    if (plan) {
      plan->push_back({usFolders, "remove folder " + LineField1 + " if empty"});
      return;
    }
    platform_.files.removeFolder(LineField1);
  });
}

void THXUninstall::RestoreRegistryValues(std::vector<PlannedAction>* plan) {
  RegistryAccess reg(platform_.registry);
  forEachEntry(usRegistryValues, StepLines[usRegistryValues], false, [&] {
    bool restore = true;
    RootKey root = RootKey::LocalMachine;
    switch (LineKind) {
      case ukValueChangedHKCR: root = RootKey::ClassesRoot; break;
      case ukValueChangedHKCU: root = RootKey::CurrentUser; break;
      case ukValueChangedHKLM: root = RootKey::LocalMachine; break;
      case ukValueExtendedHKCR: root = RootKey::ClassesRoot; restore = false; break;
      case ukValueExtendedHKCU: root = RootKey::CurrentUser; restore = false; break;
      default: root = RootKey::LocalMachine; restore = false; break;
    }
    if (plan) {
      const std::string where = keyText(root, LineField1) + " value \"" + LineField2 + "\"";
      plan->push_back({usRegistryValues, restore ? "set " + where + " back to \"" + LineField3 + "\""
                                                 : "cut \"" + LineField3 + "\" out of " + where});
      return;
    }
    reg.setRootKey(root);
    if (!reg.openKey(LineField1, false)) return;
    if (restore) {
      reg.writeString(LineField2, LineField3);
    } else {
      const std::string now = reg.readString(LineField2);
      reg.writeString(LineField2, text::removeAll(now, LineField3));
    }
    reg.closeKey();
  });
}

void THXUninstall::DeleteRegistryKeys(std::vector<PlannedAction>* plan) {
  RegistryAccess reg(platform_.registry);
  forEachEntry(usRegistryKeys, StepLines[usRegistryKeys], true, [&] {
    RootKey root = LineKind == ukKeyCreatedHKCR   ? RootKey::ClassesRoot
                   : LineKind == ukKeyCreatedHKCU ? RootKey::CurrentUser
                                                  : RootKey::LocalMachine;
    if (plan) {
      plan->push_back({usRegistryKeys, "delete key " + keyText(root, LineField1) + " with all below it"});
      return;
    }
    reg.setRootKey(root);
    reg.deleteKey(LineField1);
  });
}

void THXUninstall::WriteBatchFile() {
  try {
    platform_.files.writeAll(LogFolder_ + "uninstall.bat", BatchFileText(LogFolder_, RemoveLogFolder_));
  } catch (...) {
    // Without a batch file the uninstaller and its log simply stay.
  }
}

void THXUninstall::Run() {
  ClassifyLines();
  UnregisterHelpFiles();
  DeleteFiles();
  DeleteFolders();
  RestoreRegistryValues();
  DeleteRegistryKeys();
  WriteBatchFile();
}

std::vector<PlannedAction> THXUninstall::Plan() {
  std::vector<PlannedAction> plan;
  const auto progress = std::move(OnProgress);
  OnProgress = nullptr;
  ClassifyLines();
  UnregisterHelpFiles(&plan);
  DeleteFiles(&plan);
  DeleteFolders(&plan);
  RestoreRegistryValues(&plan);
  DeleteRegistryKeys(&plan);
  OnProgress = progress;
  return plan;
}

}  // namespace hx::uninstall
