// Fault injection shared by the fakes: any operation can be made to fail,
// always, for one path, or on its n-th call.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hx::fakes {

class Faults {
 public:
  // `operations`: every operation its fake counts. Naming any other is a
  // mistake in the test (a misspelt or renamed operation would otherwise
  // never fail and never be counted), so it throws.
  explicit Faults(std::vector<std::string> operations) : operations_(std::move(operations)) {}
  const std::vector<std::string>& operations() const { return operations_; }

  // Fails every call of `op` whose path contains `pathPart` (empty: every call).
  void failAlways(const std::string& op, const std::string& pathPart = "");
  // Fails the n-th call (1-based) of `op`, counted from now.
  void failOnCall(const std::string& op, int n);
  void clear();

  // A process killed at the n-th call of `op` (counted from now): that call
  // and every later call of every operation fails, here and in every fake
  // whose faults share this end (shareEnd), so that nothing the process
  // would still do reaches the disk or the registry. revive() lets the next
  // process (the uninstaller, the next setup) work again.
  void endOnCall(const std::string& op, int n);
  // The process is killed now.
  void end() { *ended_ = true; }
  void shareEnd(Faults& other) { other.ended_ = ended_; }
  bool ended() const { return *ended_; }
  void revive() {
    *ended_ = false;
    endOp_.clear();
  }

  // Counts the call and says whether it must fail.
  bool hit(const std::string& op, const std::string& path);
  int calls(const std::string& op) const;
  // How many calls of `op` were made to fail: a sweep that arms a fault
  // checks that it fired, or it tests nothing.
  int fired(const std::string& op) const;

 private:
  const std::string& known(const std::string& op) const;

  struct Rule {
    std::string op;
    std::string pathPart;
    int onCall = 0;  // 0: every matching call
  };
  std::vector<std::string> operations_;
  std::vector<Rule> rules_;
  std::map<std::string, int> counts_;
  std::map<std::string, int> fired_;
  std::map<std::string, int> base_;
  std::shared_ptr<bool> ended_ = std::make_shared<bool>(false);
  std::string endOp_;
  int endCall_ = 0;
};

}  // namespace hx::fakes
