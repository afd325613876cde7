// The host failures that tests inject into file and printer operations.
#include "platform/testing/fault_injection.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files_internal.h"

namespace platform {
namespace {

// A rule whose left has fallen to 0 stays in the vector: Probe passes over it and
// InjectedErrorsLeft adds 0 for it.
struct Rule {
  FileOperation operation;
  std::string name_part;  // upper case
  int err;
  int left;
};

std::vector<Rule> rules;

using internal::UpperAscii;

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

int ErrnoOf(HostError error) {
  switch (error) {
    case HostError::kReadOnlyFileSystem:
      return EROFS;
    case HostError::kInputOutput:
      return EIO;
    case HostError::kNoMedium:
      return ENOMEDIUM;
    case HostError::kNoDevice:
      return ENODEV;
    case HostError::kNoSpace:
      return ENOSPC;
    case HostError::kBrokenPipe:
      return EPIPE;
    case HostError::kAccessDenied:
      return EACCES;
    case HostError::kNotFound:
      return ENOENT;
  }
  return EIO;
}

// Takes one failure from the first rule that fits and returns its errno; 0 means that no failure
// is injected. Rules are tried in the order they were added, so with two rules of count 1 on the
// same name, the second rule is met by the second operation.
int Probe(FileOperation operation, std::string_view name) {
  const std::string upper = Upper(name);
  for (Rule& rule : rules) {
    if (rule.left == 0 || rule.operation != operation) continue;
    if (upper.find(rule.name_part) == std::string::npos) continue;
    --rule.left;
    return rule.err;
  }
  return 0;
}

}  // namespace

void InjectHostError(FileOperation operation, std::string_view name_part,
                     HostError error, int count) {
  rules.push_back(Rule{operation, Upper(name_part), ErrnoOf(error), count});
  // Set again at each call, since ClearInjectedErrors takes the probe out.
  internal::injected_error_probe = Probe;
}

int InjectedErrorsLeft() {
  int left = 0;
  for (const Rule& rule : rules) left += rule.left;
  return left;
}

void ClearInjectedErrors() {
  rules.clear();
  internal::injected_error_probe = nullptr;
}

}  // namespace platform
