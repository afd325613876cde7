/*
 * Lets tests give the import and the vCard reader their input as bytes in memory, and collects
 * cards or customers into vectors. The bytes go through a file in memory that is opened by name,
 * so the usual way of opening input is used too. A test input that cannot be set up aborts the
 * process; a failure in the work under test comes back in the result and the error text.
 */
#include "tool/testing/tool_testing.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Prints errno, so it must be called before anything else can change it.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "tool_testing: %s: %s\n", what, std::strerror(errno));
  std::abort();
}

}  // namespace

void OpenBytes(TextInput& input, std::string_view bytes,
               const std::string& encoding) {
  const int fd = memfd_create("ruvbase-test-input", MFD_CLOEXEC);
  if (fd < 0) Fail("cannot make a file in memory");
  // A write may take only a part, so the loop goes on from where it stopped. A signal only means
  // another try, while a write of 0 bytes is a failure, as it could repeat for ever. Empty input
  // writes nothing and leaves an empty file.
  for (size_t at = 0; at < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail("cannot write the file in memory");
    at += static_cast<size_t>(n);
  }
  // Opened again by its name, as a command opens its input: reading starts
  // at its first byte.
  std::string error;
  // The descriptor itself now stands at the end of the bytes; opening it by name gives a new one
  // with a position of its own. It may be closed only after that, since the name goes with it.
  const bool opened =
      input.Open("/proc/self/fd/" + std::to_string(fd), encoding, error);
  close(fd);
  if (!opened) {
    std::fprintf(stderr, "tool_testing: %s\n", error.c_str());
    std::abort();
  }
}

bool ImportFile(std::string_view bytes, const ImportOptions& options,
                std::ostream& messages, ImportCounts& counts,
                std::string& error) {
  TextInput input;
  OpenBytes(input, bytes, options.encoding);
  return ImportInput(input, options, messages, counts, error);
}

ImportResult ImportIntoDataBase(const DataBasePath& db, std::string_view bytes,
                                const ImportOptions& options,
                                std::ostream& messages, ImportCounts& counts,
                                std::string& error) {
  TextInput input;
  OpenBytes(input, bytes, options.encoding);
  // Not a call to itself: the TextInput in place of the bytes picks the other overload.
  return ImportIntoDataBase(db, input, options, messages, counts, error);
}

bool ReadVcards(std::string_view utf8, std::vector<VcardEntry>& entries,
                std::string& error) {
  // Starts afresh, and on broken input keeps the cards read before the fault.
  entries.clear();
  TextInput input;
  OpenBytes(input, utf8, "utf-8");
  VcardReader reader(input);
  VcardEntry entry;
  for (;;) {
    switch (reader.Next(entry, error)) {
      case VcardResult::kCard:
        entries.push_back(entry);
        break;
      case VcardResult::kEnd:
        return true;
      case VcardResult::kBroken:
        return false;
    }
  }
}

bool ReadCustomers(ReadOnlyDataBase& base, ExportOrder order,
                   std::vector<CustomerRecord>& customers, bool& damaged,
                   std::string& error) {
  customers.clear();
  WalkCounts counts;
  // A default range is passed and the callback's second value is ignored. The customers are copied
  // in the order of the walk.
  const bool whole = WalkCustomers(
      base, order, OrderRange{},
      [&customers](const CustomerRecord& c, int32_t) {
        customers.push_back(c);
      },
      counts, error);
  // Set whether or not the walk succeeded, so a caller can look at it in both cases.
  damaged = counts.damaged;
  return whole;
}
