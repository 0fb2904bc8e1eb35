/*
 * Signs by starting osslsigncode as a child process and waiting for it to end. CheckSigningTool
 * only looks the tool up on PATH, while SignProgram builds the argument list and hands it to run.
 * The signed copy goes to a second file beside the program and takes its place only after the tool
 * exits with 0.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "code_signer.h"
#include "platform/error.h"
#include "util/text.h"

extern char** environ;

namespace hx::setupkit {
namespace {

constexpr const char* kTool = "osslsigncode";

// Runs the tool with its output on our standard error, so that standard
// output stays the build's report; returns its exit status.
int run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers borrow from args, so args must stay unchanged until the spawn returns.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, kTool, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw Error(std::string("cannot start ") + kTool);
  int status = 0;
  // A signal can interrupt the wait while the child still runs, so EINTR means wait again.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) throw Error(std::string("lost track of ") + kTool);
  // A tool killed by a signal has no exit status; 128 stands in, so the caller still sees a
  // failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace

void CheckSigningTool() {
  const char* path = std::getenv("PATH");
  for (const auto& folder : text::split(path ? path : "", ':'))
    if (!folder.empty() && access((std::filesystem::path(folder) / kTool).c_str(), X_OK) == 0) return;
  throw Error(std::string("signing needs ") + kTool + ", which is not installed (apt-get install osslsigncode)");
}

void SignProgram(const SigningRequest& request, const std::string& hostPath) {
  const std::string signedPath = hostPath + ".signed";
  std::vector<std::string> args = {kTool, "sign", "-pkcs12", request.certificate, "-readpass", request.passwordFile,
                                   "-h", "sha256"};
  if (!request.timestampUrl.empty()) {
    args.push_back("-ts");
    args.push_back(request.timestampUrl);
  }
  args.insert(args.end(), {"-in", hostPath, "-out", signedPath});
  std::error_code ignored;
  if (run(args) != 0) {
    std::filesystem::remove(signedPath, ignored);
    throw Error(std::string(kTool) + " could not sign " + hostPath + " (its message is above)");
  }
  // Both names are in one folder, so the rename replaces the program in one step and never leaves
  // it half written.
  std::filesystem::rename(signedPath, hostPath);
}

}  // namespace hx::setupkit
