// Fault injection shared by the fakes: any operation can be made to fail,
// always, for one path, or on its n-th call.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace hx::fakes {

class Faults {
 public:
  // Fails every call of `op` whose path contains `pathPart` (empty: every call).
  void failAlways(const std::string& op, const std::string& pathPart = "");
  // Fails the n-th call (1-based) of `op`, counted from now.
  void failOnCall(const std::string& op, int n);
  void clear();

  // Counts the call and says whether it must fail.
  bool hit(const std::string& op, const std::string& path);
  int calls(const std::string& op) const;

 private:
  struct Rule {
    std::string op;
    std::string pathPart;
    int onCall = 0;  // 0: every matching call
  };
  std::vector<Rule> rules_;
  std::map<std::string, int> counts_;
  std::map<std::string, int> base_;
};

}  // namespace hx::fakes
