// The button operations a component lists in describe(), by name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/null_field_visitor.h"

namespace axle {

class OperationList final : public NullFieldVisitor {
 public:
  using NullFieldVisitor::operation;
  void operation(std::string_view name, std::function<void()> call) override {
    entries_.emplace_back(std::string(name), std::move(call));
  }

  // nullptr when the component has no operation of that name.
  const std::function<void()>* find(std::string_view name) const {
    for (const auto& [n, call] : entries_)
      if (n == name) return &call;
    return nullptr;
  }
  // "a, b, c" (or "none"), for messages.
  std::string names() const {
    std::string out;
    for (const auto& entry : entries_) out += (out.empty() ? "" : ", ") + entry.first;
    return out.empty() ? "none" : out;
  }

 private:
  std::vector<std::pair<std::string, std::function<void()>>> entries_;
};

}  // namespace axle
