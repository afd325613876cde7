// For tests: host failures injected into chosen file and printer operations.
//
// A test names an operation kind, a part of the names it applies to and a
// host failure; the next operations of that kind on a matching name fail as
// if the system call had met that failure, and take the ordinary way from
// there: a device fault goes to the device fault handler (a retry makes the
// operation again, which meets the next injected failure while any are
// left), any other failure becomes its DOS result code. So a test sees
// exactly which failures open the critical-error box and with which code.
//
// The programs never call these: the probe that the file operations consult
// stays empty, and this module is not even linked into them.
#pragma once

#include <string_view>

#include "platform/files.h"

namespace platform {

// The host failures a test can inject, named by what they stand for.
enum class HostError {
  kReadOnlyFileSystem,  // EROFS
  kInputOutput,         // EIO
  kNoMedium,            // ENOMEDIUM
  kNoDevice,            // ENODEV
  kNoSpace,             // ENOSPC
  kBrokenPipe,          // EPIPE
  kAccessDenied,        // EACCES
  kNotFound,            // ENOENT
};

// The next count operations of the kind (FileOperation, platform/files.h) on
// names that contain name_part (the DOS name as the program gave it, "LPT1" for
// the printer; letters compared without regard to case; empty matches every
// name) fail with the error. Rules add up; the first matching rule that has
// failures left is used.
void InjectHostError(FileOperation operation, std::string_view name_part,
                     HostError error, int count = 1);

// Injected failures not yet met, over all rules.
int InjectedErrorsLeft();

// Forgets every rule.
void ClearInjectedErrors();

}  // namespace platform
