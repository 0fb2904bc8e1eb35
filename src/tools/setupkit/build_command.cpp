// The command line of `setupkit build`.
#include <algorithm>
#include <filesystem>
#include <iostream>

#include "shipped_programs.h"
#include "code_signer.h"
#include "commands.h"
#include "host.h"
#include "one_file_build.h"
#include "pack_arguments.h"
#include "platform/error.h"
#include "setup_folder_build.h"
#include "shown_output.h"
#include "util/text.h"

namespace hx::setupkit {
namespace {

// Printed on standard output for --help and on standard error by usage(). The option names, ranges
// and defaults written here repeat what buildCommand hands to PackArguments, so a change there
// needs the same change in this text.
constexpr const char* kHelp =
    "usage: setupkit build PRODUCT_DIR OUT_DIR [--seed N] [--threads N] [--level N]\n"
    "                      [--programs DIR] [--single-file FILE.exe]\n"
    "                      [--sign CERT --sign-password-file FILE [--timestamp URL]]\n"
    "Builds the setup folder OUT_DIR (new or empty) from the product tree PRODUCT_DIR:\n"
    "\n"
    "  PRODUCT_DIR\\\n"
    "    setup.ini            the settings; for a set also the product settings\n"
    "    <product>.ini        files that its [ProductN] SetupFile keys name\n"
    "    Readme.txt           required files, copied as they are\n"
    "    History.txt\n"
    "    Halvex.bmp           (and the LogoFile picture, if it is another one)\n"
    "    *.url                optional: shortcuts copied into the installation\n"
    "    uninstall.ico        optional: the icon of the Add/Remove Programs entry\n"
    "    packs\\\n"
    "      Shared.eid\\        always: holds License.txt, the agreement setup shows\n"
    "      <pack>\\            one folder per pack a setting names (SharedPack,\n"
    "                         SourcePack, each environment's ComLibPack and\n"
    "                         StdMULibPack), named exactly as the setting names it;\n"
    "                         it holds what the pack unpacks\n"
    "\n"
    "Nothing else may lie in the tree. A faulty tree (a pack folder missing or\n"
    "named by no setting, a required file missing, no License.txt in Shared.eid,\n"
    "a runtime or design-time package missing from its library pack, or anything\n"
    "setup itself would stop at) is refused before anything is written (exit 1).\n"
    "OUT_DIR then gets the settings and required files, every pack, setup.exe and\n"
    "uninstall.exe, and the report of `setupkit check` on it.\n"
    "  --seed N        every pack's key and random bytes follow from N: the same\n"
    "                  tree gives the same folder, byte for byte (unsigned)\n"
    "  --threads N     compression threads (default: one per core)\n"
    "  --level N       bzip2 block size 1 to 9 (default 9)\n"
    "  --programs DIR  take setup.exe and uninstall.exe from DIR (default: the\n"
    "                  i686 tree's bin folder, or setupkit.exe's own folder)\n"
    "  --single-file FILE.exe  also write the whole setup folder as one program\n"
    "                  FILE.exe (new): started, it unpacks the folder into a\n"
    "                  private temporary folder, runs its setup.exe with the\n"
    "                  same command line and returns setup's exit code\n"
    "                  (onefile.exe from the programs folder carries it)\n"
    "  --sign CERT     sign setup.exe, uninstall.exe and FILE.exe (Authenticode, SHA-256)\n"
    "                  with the PKCS#12 file CERT, through osslsigncode\n"
    "  --sign-password-file FILE   the password of CERT (never on the command line)\n"
    "  --timestamp URL time-stamp the signatures at this RFC 3161 server\n"
    "Progress goes to standard error. Exit 0 built, 1 faulty product, 2 usage.\n";

// Returns the usage exit code itself, so that a check can end the command with a single return
// statement. An empty error prints the help alone.
int usage(const std::string& error) {
  if (!error.empty()) std::cerr << "setupkit build: " << error << "\n";
  std::cerr << kHelp;
  return 2;
}

// The error_code overload makes a missing or unreachable path answer false instead of raising,
// which lets the caller name the file in its own message.
bool isHostFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Beside setupkit.exe in the i686 tree; for the native tool, the i686 tree
// of the same checkout.
std::string defaultProgramsFolder(Host& host) {
  // The POSIX system reports no program file, so the native tool takes the second way and finds
  // the folder through the host's mapping of kShippedProgramsFolder.
  const std::string self = host.system().programFile();
  if (!self.empty()) return text::folderPart(self);
  return host.platformPath(build::kShippedProgramsFolder);
}

}  // namespace

// Checks whatever the command line alone can decide before BuildSetupFolder runs, so a mistyped
// option costs no build time. Signing is passed on as a callback in the request, because the
// programs to sign come into being only during the build.
int buildCommand(const std::vector<std::string>& args) {
  std::string error;
  const auto a = PackArguments::parse(
      args, {"seed", "threads", "level", "programs", "single-file", "sign", "sign-password-file", "timestamp"}, error);
  // Help is looked at before the parse error, so a request for help is answered with exit 0 even
  // if an error was recorded too.
  if (a.help) return std::cout << kHelp, 0;
  if (!error.empty()) return usage(error);
  if (a.positionals.size() != 2) return usage("needs PRODUCT_DIR and OUT_DIR");
  // An option that was not given reads as an empty string, and the checks below take empty to mean
  // absent.
  const auto option = [&](const char* name) {
    const auto it = a.options.find(name);
    return it == a.options.end() ? std::string() : it->second;
  };
  SigningRequest signing{option("sign"), option("sign-password-file"), option("timestamp")};
  // The two tests differ exactly when one option is given without the other; both given or both
  // absent passes.
  if (signing.certificate.empty() != signing.passwordFile.empty())
    return usage("--sign and --sign-password-file go together");
  if (signing.certificate.empty() && !signing.timestampUrl.empty()) return usage("--timestamp needs --sign");
  try {
    BuildRequest request;
    request.packOptions.level = static_cast<int>(a.number("level", 9, 1, 9));
    // The default 0 lies outside the accepted 1 to 256, so it can only mean that no count was
    // given; the help text promises one thread per core for that case.
    request.packOptions.threads = static_cast<unsigned>(a.number("threads", 0, 1, 256));
    request.packOptions.seed = a.seed();
    // The certificate, the password file and the signing tool are checked now, since signing
    // itself happens only once a program has been written.
    if (!signing.certificate.empty()) {
      if (!isHostFile(signing.certificate)) return usage("the certificate " + signing.certificate + " is not a file");
      if (!isHostFile(signing.passwordFile))
        return usage("the password file " + signing.passwordFile + " is not a file");
      CheckSigningTool();
      // Made absolute here because the callback runs later and works on host paths, not on the
      // platform paths the build uses.
      const std::filesystem::path outHost = std::filesystem::absolute(a.positionals[1]);
      // The build names the program by its platform path; only the last part is kept and joined to
      // the host folder, so setup.exe is signed as outHost/setup.exe. Both captures are copies, so
      // the callback does not depend on these local variables.
      request.sign = [signing, outHost](const std::string& program) {
        SignProgram(signing, (outHost / text::namePart(program)).string());
      };
    }
    const std::string singleFile = option("single-file");
    std::string singleFileHost;
    if (!singleFile.empty()) {
      // Normalising both paths removes "." and ".." parts, so that the comparison below works on
      // like forms: /w/out/../x.exe becomes /w/x.exe.
      const auto host = std::filesystem::absolute(singleFile).lexically_normal();
      auto outHost = std::filesystem::absolute(a.positionals[1]).lexically_normal();
      // A trailing slash leaves an empty last part. Without this step /w/out/ would end in "",
      // which differs from "a.exe" in /w/out/a.exe, and the file would be taken to lie outside the
      // folder.
      if (outHost.filename().empty()) outHost = outHost.parent_path();
      std::error_code ec;
      if (std::filesystem::exists(host, ec))
        return usage("--single-file " + singleFile + " exists; the build writes a new file");
      // Compares whole path parts, not characters: /w/out is used up by /w/out/a.exe, which is
      // refused, while /w/out2/a.exe already differs at "out2" and passes. A file path equal to
      // the folder itself is refused as well.
      if (std::mismatch(outHost.begin(), outHost.end(), host.begin(), host.end()).first == outHost.end())
        return usage("--single-file " + singleFile + " lies inside the setup folder");
      singleFileHost = host.string();
    }
    // Pack names must fit the code page: a name it cannot hold is refused,
    // not packed with a '?' in its place.
    Host host(0, true);
    request.productFolder = text::withTrailingBackslash(host.platformPath(a.positionals[0]));
    request.outFolder = text::withTrailingBackslash(host.platformPath(a.positionals[1]));
    const std::string programs = option("programs");
    // The --programs folder goes through the same mapping as the two positional paths, so all
    // three reach the build as platform paths ending in a backslash.
    request.programsFolder =
        text::withTrailingBackslash(programs.empty() ? defaultProgramsFolder(host) : host.platformPath(programs));
    // Only a folder the user named is checked here, so that the message can quote it as it was
    // typed.
    if (!programs.empty() && !host.files().folderExists(request.programsFolder))
      return usage("--programs " + programs + " is not a folder");
    ShownOutput out(host, std::cout), err(host, std::cerr);
    const int built = BuildSetupFolder(host.platform(), request, out, err);
    // The single file carries the finished setup folder, so a failed build ends here with its own
    // exit code and no FILE.exe is attempted.
    if (built != 0 || singleFile.empty()) return built;
    // The copy keeps the folders and pack options; only the signing callback has to change,
    // because the first one looks for its program inside the output folder and FILE.exe lies
    // outside it.
    BuildRequest oneFile = request;
    if (request.sign)
      oneFile.sign = [signing, singleFileHost](const std::string&) { SignProgram(signing, singleFileHost); };
    return BuildOneFile(host.platform(), oneFile, host.platformPath(singleFile), out, err);
  } catch (const Error& e) {
    // An Error that gets this far, such as CheckSigningTool's on a host without osslsigncode, ends
    // with the help text and exit 2; exit 1 stays with the build's own return value.
    return usage(e.message());
  }
}

}  // namespace hx::setupkit
