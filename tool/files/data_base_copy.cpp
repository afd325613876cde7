#include "tool/files/data_base_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "customer/state/customer_store.h"
#include "platform/files.h"
#include "tool/files/read_walk.h"
#include "tool/files/work_files.h"

namespace {

// The same data base: the same directory (or server drive) and name.
bool SameDataBase(const DataBasePath& a, const DataBasePath& b) {
  const auto upper = [](std::string text) {
    for (char& c : text) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
  };
  if (a.server_drive != b.server_drive || upper(a.base) != upper(b.base)) {
    return false;
  }
  // One directory, whatever path reaches it.
  std::error_code error;
  return a.server_drive != '\0' ||
         std::filesystem::equivalent(a.directory, b.directory, error);
}

// The customers of the source on their way to the target, in a scratch
// file (nameless, gone with the run): each its number (4 bytes, low byte
// first) and its record's bytes, written and read back in blocks, so that
// the copy holds one block whatever the size of the data base, and the
// target is touched only once the whole source has been read.
class CustomerSpool {
 public:
  static constexpr size_t kEntry = 4 + CustRecLen;
  static constexpr size_t kBlock = 64 * 1024 / kEntry * kEntry;

  CustomerSpool() = default;
  CustomerSpool(const CustomerSpool&) = delete;
  CustomerSpool& operator=(const CustomerSpool&) = delete;
  ~CustomerSpool() { DropWorkFile(file_); }

  bool Open() {
    buffer_.reserve(kBlock);
    return MakeScratchFile("ruvbase-copy", false, file_);
  }

  void Put(int32_t record_number, const CustomerRecord& customer) {
    const auto n = static_cast<uint32_t>(record_number);
    for (int shift = 0; shift < 32; shift += 8) {
      buffer_.push_back(static_cast<uint8_t>(n >> shift));
    }
    const CustomerBytes bytes = ToBytes(customer);
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    ++count_;
    if (buffer_.size() >= kBlock) Flush();
  }

  // Everything put written: true. False when a write failed.
  bool Finish() {
    Flush();
    return !failed_;
  }

  // Hands every customer put back to visit, in the order put. False when
  // the file could not be read back whole.
  bool Replay(const NumberedVisit& visit) {
    CustomerBytes bytes{};
    CustomerRecord customer;
    off_t offset = 0;
    int64_t left = count_;
    while (left > 0) {
      const size_t want = static_cast<size_t>(
          std::min<int64_t>(left, static_cast<int64_t>(kBlock / kEntry)));
      buffer_.resize(want * kEntry);
      if (!ReadFullyAt(file_.fd, buffer_.data(), buffer_.size(), offset)) {
        return false;
      }
      offset += static_cast<off_t>(buffer_.size());
      for (size_t at = 0; at < buffer_.size(); at += kEntry) {
        uint32_t n = 0;
        for (int i = 3; i >= 0; --i) n = (n << 8) | buffer_[at + i];
        std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(at + 4),
                    CustRecLen, bytes.begin());
        FromBytesInto(bytes, customer);
        visit(static_cast<int32_t>(n), customer);
      }
      left -= static_cast<int64_t>(want);
    }
    return true;
  }

  int64_t Count() const { return count_; }

 private:
  void Flush() {
    if (!buffer_.empty() && !failed_ &&
        !WriteFully(file_.fd, buffer_.data(), buffer_.size())) {
      failed_ = true;
    }
    buffer_.clear();
  }

  WorkFile file_;
  std::vector<uint8_t> buffer_;
  int64_t count_ = 0;
  bool failed_ = false;
};

// Every customer of the data base with its number, into the spool; false
// (error set).
bool ReadAll(const DataBasePath& db, CustomerSpool& spool, std::string& error) {
  ReadOnlyDataBase base;
  const OpenOutcome opened = OpenReadOnly(db, base);
  if (opened != OpenOutcome::kOpened) {
    error = OpenFailureText(opened, db);
    return false;
  }
  const bool read = Customers().WalkNumbers(
      [&spool](int32_t record_number, const CustomerRecord& customer) {
        spool.Put(record_number, customer);
      });
  CloseReadOnly(base);
  if (!read) {
    error = DataFileHostPath(db) + ": a record cannot be read";
    return false;
  }
  if (!spool.Finish()) {
    error = std::string("the scratch file cannot be written: ") +
            std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

DataBaseCopy CopyDataBase(const DataBasePath& from, const DataBasePath& to,
                          bool replace) {
  DataBaseCopy copy;
  if (SameDataBase(from, to)) {
    copy.error = "FROM and TO are the same data base";
    return copy;
  }
  bool exists = false;
  const OpenOutcome probed = ProbeToolDataBase(to, exists);
  if (probed != OpenOutcome::kOpened) {
    copy.error = OpenFailureText(probed, to);
    return copy;
  }
  if (exists && !replace) {
    copy.target_exists = true;
    return copy;
  }
  CustomerSpool spool;
  if (!spool.Open()) {
    copy.error =
        std::string("a scratch file cannot be made: ") + std::strerror(errno);
    return copy;
  }
  if (!ReadAll(from, spool, copy.error)) return copy;

  // The files of a data base replaced go first, so that it is made anew;
  // a server's customers are replaced in the load's transaction.
  if (exists && to.server_drive == '\0') {
    for (const char* extension : {".DAT", ".IXC", ".IXN", ".IXZ"}) {
      const std::string name = DataBaseFileName(to, extension);
      if (platform::FileExists(name) && platform::FileDelete(name) != 0) {
        copy.error = DataBaseHostPath(to, extension) + ": cannot be deleted";
        return copy;
      }
    }
  }
  const OpenOutcome opened = OpenToolDataBase(to, true);
  if (opened != OpenOutcome::kOpened && opened != OpenOutcome::kCreated) {
    copy.error = OpenFailureText(opened, to);
    return copy;
  }
  bool replayed = true;
  const bool loaded =
      Customers().LoadNumbered([&spool, &replayed](const NumberedVisit& put) {
        replayed = spool.Replay(put);
      });
  CloseToolDataBase();
  if (!loaded || !replayed) {
    copy.error = DataFileHostPath(to) + ": the customers cannot be stored";
    return copy;
  }
  copy.copied = true;
  copy.customers = spool.Count();
  return copy;
}
