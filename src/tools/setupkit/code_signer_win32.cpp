#include "code_signer.h"
#include "platform/error.h"

namespace hx::setupkit {

// osslsigncode is a tool of the Linux build machine; the Windows tool leaves
// signing to it.
void CheckSigningTool() {
  throw Error("signing runs osslsigncode, which this Windows build of setupkit does not use: sign with the Linux "
              "setupkit");
}

void SignProgram(const SigningRequest&, const std::string&) { CheckSigningTool(); }

}  // namespace hx::setupkit
