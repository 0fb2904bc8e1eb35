#include "win32_one_file_machine.h"

#include <vector>

#include "handles.h"
#include "win32_error.h"
#include "windows_api.h"

// RtlGenRandom: the system's entropy without loading a provider.
extern "C" BOOLEAN WINAPI SystemFunction036(PVOID buffer, ULONG length);

namespace hx::win32 {
namespace {

// The SID of the account this program runs as.
std::vector<BYTE> currentUserSid() {
  UniqueHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.receive())) return {};
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<BYTE> info(size);
  if (size == 0 || !GetTokenInformation(token.get(), TokenUser, info.data(), size, &size)) return {};
  const PSID sid = reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid;
  const auto* bytes = static_cast<const BYTE*>(sid);
  return std::vector<BYTE>(bytes, bytes + GetLengthSid(sid));
}

std::vector<BYTE> wellKnownSid(WELL_KNOWN_SID_TYPE type) {
  std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
  DWORD size = static_cast<DWORD>(sid.size());
  if (!CreateWellKnownSid(type, nullptr, sid.data(), &size)) return {};
  sid.resize(size);
  return sid;
}

class FileLock : public onefile::FolderLock {
 public:
  explicit FileLock(HANDLE h) : handle_(h) {}

 private:
  UniqueHandle handle_;
};

}  // namespace

bool Win32OneFileMachine::createPrivateFolder(const std::string& path) {
  // Full control for this account, the system and administrators, each
  // passed on to everything below; nothing inherited from the temporary
  // folder, so that no other account may write, whatever that allows.
  const std::vector<std::vector<BYTE>> sids = {currentUserSid(), wellKnownSid(WinLocalSystemSid),
                                               wellKnownSid(WinBuiltinAdministratorsSid)};
  DWORD aclSize = sizeof(ACL);
  for (const auto& sid : sids) {
    if (sid.empty()) return false;
    aclSize += sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + static_cast<DWORD>(sid.size());
  }
  std::vector<BYTE> aclBytes(aclSize);
  auto* acl = reinterpret_cast<ACL*>(aclBytes.data());
  if (!InitializeAcl(acl, aclSize, ACL_REVISION)) return false;
  for (const auto& sid : sids)
    if (!AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, FILE_ALL_ACCESS,
                               const_cast<BYTE*>(sid.data())))
      return false;
  SECURITY_DESCRIPTOR descriptor;
  if (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) ||
      !SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
    return false;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
  // Fails with ERROR_ALREADY_EXISTS for anything of that name: the test and
  // the creation are one step.
  return CreateDirectoryA(path.c_str(), &attributes) != 0;
}

std::string Win32OneFileMachine::randomName() {
  unsigned char bytes[8];
  if (!SystemFunction036(bytes, sizeof bytes)) throwError("The system gives no random numbers. ");
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string name;
  for (unsigned char b : bytes) {
    name += kDigits[b >> 4];
    name += kDigits[b & 15];
  }
  return name;
}

std::unique_ptr<onefile::FolderLock> Win32OneFileMachine::createLock(const std::string& path) {
  // Inheritable, so that setup.exe holds it too: a program killed while its
  // setup runs leaves the folder marked in use until that setup ends. Gone
  // with the last handle, however the holders end.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &inherit, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<FileLock>(h);
}

bool Win32OneFileMachine::lockHeld(const std::string& path) {
  UniqueHandle h(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                             nullptr));
  if (h) return false;
  const DWORD error = GetLastError();
  // Gone, or never made: nobody holds it. Anything else (shared, or being
  // deleted as its last holder closes it) counts as held.
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

int Win32OneFileMachine::runAndWait(const std::string& program, const std::string& arguments) {
  std::string commandLine = "\"" + program + "\"";
  if (!arguments.empty()) commandLine += " " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process))
    throwError("");
  UniqueHandle processHandle(process.hProcess), thread(process.hThread);
  // Messages keep flowing while setup runs: a program that broadcasts one
  // to every window would otherwise wait for this one.
  for (;;) {
    const DWORD woken = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, INFINITE, QS_ALLINPUT);
    if (woken == WAIT_OBJECT_0) break;
    if (woken == WAIT_FAILED) throwError("Lost track of setup. ");
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  DWORD code = 1;
  if (!GetExitCodeProcess(process.hProcess, &code)) throwError("Lost track of setup. ");
  return static_cast<int>(code);
}

std::int64_t Win32OneFileMachine::milliseconds() { return static_cast<std::int64_t>(GetTickCount64()); }

}  // namespace hx::win32
