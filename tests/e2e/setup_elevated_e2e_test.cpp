// Setup run elevated into a folder every user may change (C:\Components\...
// by default lets them): whatever another user then puts into it, the Add/
// Remove Programs entry's uninstaller, kept below Common Files, carries out
// only what setup recorded, starts none of it, and gives the machine back.
#include <gtest/gtest.h>

#include <memory>

#include "driver.h"
#include "setup_driver.h"
#include "setup_folder.h"
#include "setup_program.h"

namespace hx::e2e {
namespace {

using platform::RootKey;

constexpr const char* kEntry = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyLib";
constexpr const char* kStarted = "C:\\HxE2E\\started.txt";
constexpr const char* kVictim = "C:\\HxE2E\\victim.txt";

class ElevatedSetup : public SetupProgram {};

TEST_F(ElevatedSetup, TheEntrysUninstallerActsOnNothingAnotherUserPutIntoTheInstallationFolder) {
  const auto s = makeSetupFolder(p, {"Elevated"});
  p.files.writeAll(kVictim, "another user's file");
  if (p.files.fileExists(kStarted)) p.files.deleteFile(kStarted);
  const auto before = machineState(p);

  Process setup("\"" + s.setupExe + "\" /VERYSILENT /DIR=\"" + s.destination + "\"", s.folder);
  ASSERT_TRUE(setup.started());
  ASSERT_EQ(watchUntilEnd(setup, 180000).exitCode, 0);
  const std::string kept = keptUninstallerFolder("MyLib");
  const std::string dest = s.destination + "\\";
  ASSERT_EQ(p.files.readAll(kept + "uninstall.log"), p.files.readAll(dest + "uninstall.log"));

  // Another user: lines in the folder's log that would delete a file of
  // theirs and start a program of theirs, their program in place of the
  // folder's uninstaller, and programs named as the system's beside it.
  const std::string marker = ownFolder() + "marker_program.exe";
  p.files.copyFile(marker, "C:\\HxE2E\\evil.exe", false);
  p.files.append(dest + "uninstall.log",
                 std::string("F\t") + kVictim + "\r\nH\tC:\\HxE2E\\evil.exe\t" + kVictim + "\r\n");
  p.files.copyFile(marker, dest + "uninstall.exe", false);
  for (const char* planted : {"cmd.exe", "ping.exe", "notepad.exe"}) p.files.copyFile(marker, dest + planted, false);
  p.files.writeAll(dest + "ping.bat", std::string("@echo ping.bat>>") + kStarted + "\r\n");
  p.files.writeAll(dest + "uninstall.bat", std::string("@echo uninstall.bat>>") + kStarted + "\r\n");

  // A deployment tool removes the product by the entry's quiet command.
  const auto quiet = p.registry.readString(RootKey::LocalMachine, kEntry, "QuietUninstallString");
  ASSERT_TRUE(quiet.has_value());
  ASSERT_EQ(*quiet, "\"" + kept + "uninstall.exe\" /VERYSILENT");
  Process uninstaller(*quiet, "C:\\");
  ASSERT_TRUE(uninstaller.started());
  const auto run = watchUntilEnd(uninstaller, 60000);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.windowsSeen, std::vector<std::string>{});
  EXPECT_TRUE(waitUntil([&] { return !p.files.folderExists(kept); }, 40000)) << "kept folder left: " << kept;
  // Long enough for anything the batch file would start.
  Sleep(3000);

  EXPECT_TRUE(p.files.fileExists(kVictim));
  EXPECT_FALSE(p.files.fileExists(kStarted)) << p.files.readAll(kStarted);
  // What is left is the other user's: the planted files and the folders
  // that hold them. Everything setup did is gone.
  auto left = difference(before, machineState(p));
  std::erase_if(left, [&](const std::string& line) {
    if (line.find("InstallationDate") != std::string::npos || line.find(s.folder) != std::string::npos) return true;
    if (line.find("C:\\HxE2E\\evil.exe") != std::string::npos) return true;
    for (const char* planted : {"cmd.exe", "ping.exe", "notepad.exe", "ping.bat", "uninstall.bat", "uninstall.exe"})
      if (line.rfind("file " + dest + planted + " ", 0) == 0) return true;
    return line == "folder " + s.destination || line == "folder " + s.destination.substr(0, s.destination.rfind('\\'));
  });
  std::erase(left, "key HKCU\\Software\\Halvex Software");
  EXPECT_EQ(left, std::vector<std::string>{});
}

// Setup killed while it unpacks, over an earlier installation: the next
// setup puts back what the killed run wrote over (the entry's uninstaller
// among it) before its own run, and the entry's uninstaller then gives the
// machine back, the killed run's files included.
TEST_F(ElevatedSetup, WhatAKilledRunWroteOverComesBackWithTheNextSetup) {
  const auto first = makeSetupFolder(p, {.name = "Killed First"});
  const auto large = makeSetupFolder(p, {.name = "Killed Large", .largeFiles = 8});
  const auto before = machineState(p);
  const std::string dest = first.destination + "\\";
  const std::string kept = keptUninstallerFolder("MyLib");
  const auto install = [&](const SetupFolder& s) {
    return std::make_unique<Process>("\"" + s.setupExe + "\" /VERYSILENT /DIR=\"" + first.destination + "\"", s.folder);
  };
  {
    auto setup = install(first);
    ASSERT_EQ(watchUntilEnd(*setup, 180000).exitCode, 0);
  }
  {
    auto killed = install(large);
    // Its backup is made when the destination is confirmed, before the
    // packs: by the first large file it has written over the uninstaller.
    ASSERT_TRUE(waitUntil([&] { return p.files.fileExists(dest + "Source\\Large0.bin"); }, 120000));
    killed->kill();
    EXPECT_NE(killed->wait(10000), -1);
  }
  ASSERT_TRUE(p.files.fileExists(kept + "HxSetupUndo\\journal")) << "the run ended before it was killed";
  // The copies in subfolders of a hundred: copy 1 (the kept uninstaller) in "0".
  EXPECT_TRUE(p.files.fileExists(kept + "HxSetupUndo\\0\\1"));
  ASSERT_FALSE(p.files.fileExists(dest + "Source\\Large7.bin")) << "the run ended before it was killed";

  const std::string trace = first.folder + "log_setup.exe.txt";
  {
    auto next = install(first);
    ASSERT_EQ(watchUntilEnd(*next, 180000).exitCode, 0);
  }
  const std::string traced = p.files.readAll(trace);
  EXPECT_NE(traced.find("Put back after a killed run: " + kept + "uninstall.exe"), std::string::npos) << traced;
  EXPECT_NE(traced.find("Put back after a killed run: " + dest + "uninstall.exe"), std::string::npos) << traced;
  EXPECT_FALSE(p.files.folderExists(kept + "HxSetupUndo"));

  const auto quiet = p.registry.readString(RootKey::LocalMachine, kEntry, "QuietUninstallString");
  ASSERT_TRUE(quiet.has_value());
  Process uninstaller(*quiet, "C:\\");
  ASSERT_TRUE(uninstaller.started());
  EXPECT_EQ(watchUntilEnd(uninstaller, 60000).exitCode, 0);
  EXPECT_TRUE(waitUntil([&] { return !p.files.folderExists(kept); }, 40000)) << "kept folder left: " << kept;
  EXPECT_TRUE(waitUntil([&] { return !p.files.folderExists(first.destination); }, 40000))
      << "installation folder left: " << first.destination;
  auto left = difference(before, machineState(p));
  std::erase_if(left, [&](const std::string& line) {
    return line.find("InstallationDate") != std::string::npos || line.find(first.folder) != std::string::npos ||
           line.find(large.folder) != std::string::npos;
  });
  std::erase(left, "key HKCU\\Software\\Halvex Software");
  EXPECT_EQ(left, std::vector<std::string>{});
}

}  // namespace
}  // namespace hx::e2e
