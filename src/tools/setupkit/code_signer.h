// Authenticode signing of the shipped programs through osslsigncode, which
// runs on the host; the key's password is only ever read from a file.
#pragma once

#include <string>

namespace hx::setupkit {

struct SigningRequest {
  std::string certificate;   // PKCS#12 file, host path
  std::string passwordFile;  // host path
  std::string timestampUrl;  // empty: no time stamp
};

// Raises hx::Error when this host cannot sign (no osslsigncode).
void CheckSigningTool();

// Signs the program at `hostPath` in place with SHA-256; raises hx::Error
// with osslsigncode's verdict when it fails (the program is left unsigned).
void SignProgram(const SigningRequest& request, const std::string& hostPath);

}  // namespace hx::setupkit
