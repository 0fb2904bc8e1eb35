/*
 * Counts each call a fake reports to hit() and decides there whether it fails. failOnCall and
 * endOnCall turn a count from now into an absolute one out of the same counters, so calls made
 * before arming do not matter. An end outranks the rules and lasts until revive().
 */
#include "faults.h"

#include <algorithm>
#include <stdexcept>

#include "util/text.h"

namespace hx::fakes {

const std::string& Faults::known(const std::string& op) const {
  if (std::find(operations_.begin(), operations_.end(), op) == operations_.end())
    throw std::invalid_argument("the fake has no operation named \"" + op + "\"");
  return op;
}

void Faults::failAlways(const std::string& op, const std::string& pathPart) {
  rules_.push_back({known(op), text::upperAscii(pathPart), 0});
}

void Faults::failOnCall(const std::string& op, int n) {
  // With 3 calls already counted, n = 2 stores 5, which hit() compares with the count that
  // includes the current call.
  rules_.push_back({known(op), "", counts_[known(op)] + n});
}

void Faults::clear() { rules_.clear(); }

void Faults::endOnCall(const std::string& op, int n) {
  endOp_ = known(op);
  endCall_ = counts_[op] + n;
}

bool Faults::hit(const std::string& op, const std::string& path) {
  const int n = ++counts_[known(op)];
  if (!*ended_ && op == endOp_ && n == endCall_) *ended_ = true;
  // Checked before the rules, so clear() does not bring a killed process back.
  if (*ended_) {
    ++fired_[op];
    return true;
  }
  const std::string upper = text::upperAscii(path);
  for (const auto& rule : rules_) {
    if (rule.op != op) continue;
    if (rule.onCall != 0) {
      if (rule.onCall != n) continue;
    } else if (!rule.pathPart.empty() && upper.find(rule.pathPart) == std::string::npos) {
      continue;
    }
    ++fired_[op];
    return true;
  }
  return false;
}

int Faults::fired(const std::string& op) const {
  const auto it = fired_.find(known(op));
  return it == fired_.end() ? 0 : it->second;
}

int Faults::calls(const std::string& op) const {
  auto it = counts_.find(known(op));
  return it == counts_.end() ? 0 : it->second;
}

}  // namespace hx::fakes
