#include "faults.h"

#include "util/text.h"

namespace hx::fakes {

void Faults::failAlways(const std::string& op, const std::string& pathPart) {
  rules_.push_back({op, text::upperAscii(pathPart), 0});
}

void Faults::failOnCall(const std::string& op, int n) {
  rules_.push_back({op, "", counts_[op] + n});
}

void Faults::clear() { rules_.clear(); }

bool Faults::hit(const std::string& op, const std::string& path) {
  const int n = ++counts_[op];
  const std::string upper = text::upperAscii(path);
  for (const auto& rule : rules_) {
    if (rule.op != op) continue;
    if (rule.onCall != 0) {
      if (rule.onCall == n) return true;
      continue;
    }
    if (rule.pathPart.empty() || upper.find(rule.pathPart) != std::string::npos) return true;
  }
  return false;
}

int Faults::calls(const std::string& op) const {
  auto it = counts_.find(op);
  return it == counts_.end() ? 0 : it->second;
}

}  // namespace hx::fakes
