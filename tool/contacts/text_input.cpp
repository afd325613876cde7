/*
 * Reads files either whole under a size limit or as a stream of decoded text. In the stream, Ahead
 * pulls blocks through ReadBlock, which takes raw bytes from ReadRaw and appends their UTF-8 to
 * text_, while Advance moves the reading place. A fault is kept in error_ and stops further
 * reading, but text decoded before it can still be read. For a second reading of a pipe,
 * KeepForRewind comes before the first read and Rewind after it.
 */
#include "tool/contacts/text_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr size_t kBlock = 65536;
constexpr size_t kStartBytes = 3;  // the longest byte order mark

// Opens an input file ("-": standard input, not owned); false with a
// one-line reason, directories refused.
bool OpenInputFile(const std::string& path, int& fd, bool& owned,
                   struct stat& st, std::string& error) {
  owned = path != "-";
  fd = owned ? open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC)
             : STDIN_FILENO;
  if (fd < 0) {
    error = errno == ELOOP
                ? path + ": too many levels of symbolic links"
                : "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  // Opening a directory for reading succeeds, so it has to be caught here. If fstat fails, st
  // stays zeroed as the callers made it and the input counts as not seekable.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    error = path + ": a directory, not a file";
    if (owned) close(fd);
    // For a TextInput this is fd_ itself; left as it was, the destructor would close the
    // descriptor a second time.
    fd = -1;
    return false;
  }
  return true;
}

ssize_t ReadSome(int fd, char* data, size_t size) {
  for (;;) {
    const ssize_t n = read(fd, data, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

}  // namespace

bool ReadInputFile(const std::string& path, size_t max_bytes, std::string& text,
                   std::string& error) {
  int fd = -1;
  bool owned = false;
  struct stat st {};
  if (!OpenInputFile(path, fd, owned, st, error)) return false;
  text.clear();
  char block[kBlock];
  bool read = true;
  for (;;) {
    const ssize_t n = ReadSome(fd, block, sizeof block);
    if (n <= 0) {
      read = n == 0;
      if (!read) error = "cannot read " + path + ": " + std::strerror(errno);
      break;
    }
    // Tested before the append, so text never grows past max_bytes and an endless input stops at
    // the first block over it.
    if (text.size() + static_cast<size_t>(n) > max_bytes) {
      error = path + ": longer than " + std::to_string(max_bytes) + " bytes";
      read = false;
      break;
    }
    text.append(block, static_cast<size_t>(n));
  }
  if (owned) close(fd);
  return read;
}

TextInput::~TextInput() {
  if (owned_ && fd_ >= 0) close(fd_);
  DropWorkFile(spool_);
}

bool TextInput::Open(const std::string& path, const std::string& encoding,
                     std::string& error) {
  struct stat st {};
  if (!OpenInputFile(path, fd_, owned_, st, error)) return false;
  seekable_ = S_ISREG(st.st_mode);
  size_ = seekable_ ? static_cast<int64_t>(st.st_size) : 0;
  encoding_ = encoding;
  Restart();
  return true;
}

void TextInput::Restart() {
  decoder_ = std::make_unique<TextDecoder>();
  started_ = false;
  first_.clear();
  ended_ = false;
  error_.clear();
  bytes_read_ = 0;
  text_.clear();
  at_ = 0;
}

// Bytes read before this call would be lacking in the copy. A failure to make the file is only
// noted here; Rewind reports it.
void TextInput::KeepForRewind() {
  if (seekable_ || spooling_) return;
  spooling_ = MakeScratchFile("ruvbase-input", false, spool_);
  spool_failed_ = !spooling_;
}

bool TextInput::Rewind(std::string& error) {
  if (seekable_) {
    if (lseek(fd_, 0, SEEK_SET) != 0) {
      error =
          std::string("cannot read the file again: ") + std::strerror(errno);
      return false;
    }
  } else if (spooling_ && !spool_failed_) {
    // What the first reading took comes from the copy, the rest from the
    // input itself.
    spooling_ = false;
    replaying_ = true;
    replay_at_ = 0;
  } else {
    error = "cannot keep a copy of the input to read it twice";
    return false;
  }
  Restart();
  return true;
}

ssize_t TextInput::ReadRaw(char* data, size_t size) {
  if (replaying_) {
    // pread leaves the offset of the scratch file alone. A result of 0 means the copy is used up,
    // and reading goes on from the input itself.
    const ssize_t n =
        pread(spool_.fd, data, size, static_cast<off_t>(replay_at_));
    if (n != 0) {
      if (n > 0) replay_at_ += static_cast<uint64_t>(n);
      return n;
    }
    replaying_ = false;
    DropWorkFile(spool_);
  }
  const ssize_t n = ReadSome(fd_, data, size);
  // A failed copy does not stop this reading; it only makes a later Rewind fail.
  if (n > 0 && spooling_ &&
      !WriteFully(spool_.fd, data, static_cast<size_t>(n))) {
    spool_failed_ = true;
  }
  return n;
}

void TextInput::ReadBlock() {
  char block[kBlock];
  const ssize_t n = ReadRaw(block, sizeof block);
  if (n < 0) {
    error_ = std::string("a read failed: ") + std::strerror(errno);
    return;
  }
  bytes_read_ += n;
  std::string_view bytes(block, static_cast<size_t>(n));
  if (!started_) {
    // The encoding is known from the first bytes (a byte order mark), or,
    // when none is named, from the first 64 KB and the end of a character
    // that the window cuts.
    first_.append(bytes);
    const size_t start_bytes =
        encoding_.empty() ? kGuessWindowBytes + 3 : kStartBytes;
    // With no encoding named 65539 bytes are gathered, more than one block holds, so at least two
    // reads are needed. A shorter input gets past this at its end, when n is 0.
    if (first_.size() < start_bytes && n > 0) return;
    size_t skip = 0;
    started_ = true;
    if (!decoder_->Start(first_, encoding_, skip, error_) ||
        !decoder_->Feed(std::string_view(first_).substr(skip), text_, error_)) {
      return;
    }
    first_.clear();
    first_.shrink_to_fit();
    // This block is already part of first_; feeding it again below would double its text.
    bytes = {};
  }
  if (n == 0) {
    ended_ = true;
    decoder_->Finish(error_);
    return;
  }
  decoder_->Feed(bytes, text_, error_);
}

std::string_view TextInput::Ahead(size_t want) {
  while (text_.size() - at_ < want && !ended_ && error_.empty()) {
    // What has been read past goes before more is read.
    if (at_ > 0) {
      // This, like the append that follows, ends the life of views that earlier calls returned.
      text_.erase(0, at_);
      at_ = 0;
    }
    ReadBlock();
  }
  return std::string_view(text_).substr(at_);
}

void TextInput::Advance(size_t n) { at_ = std::min(text_.size(), at_ + n); }

bool ReadTextLine(TextInput& input, size_t max_bytes, std::string& text,
                  bool& too_long) {
  if (input.Ahead(1).empty()) return false;
  for (;;) {
    const std::string_view ahead = input.Ahead(max_bytes);
    if (ahead.empty()) return true;
    const size_t end = ahead.find_first_of("\r\n");
    const std::string_view piece = ahead.substr(0, end);
    // text may come in partly filled: with max_bytes 10 and 8 bytes held, a piece of 5 adds 2 and
    // sets too_long.
    const size_t room = max_bytes - std::min(max_bytes, text.size());
    text.append(piece.substr(0, room));
    too_long = too_long || piece.size() > room;
    input.Advance(piece.size());
    if (end == std::string_view::npos) continue;
    // Asked for anew because the break may be cut by the end of what was shown, CR in one block
    // and LF in the next.
    const std::string_view brk = input.Ahead(3);
    input.Advance(brk.substr(0, 3) == "\r\r\n" ? 3
                  : brk.substr(0, 2) == "\r\n" ? 2
                                               : 1);
    return true;
  }
}
