// The files a command reads: small ones whole, an import's input as a
// stream of UTF-8 text read in blocks and decoded on the way
// (tool/contacts/text_encoding.h), so that a file of any size, or one without
// end
// (/dev/zero), takes no more memory than a block and what its reader holds
// ahead.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tool/contacts/text_encoding.h"
#include "tool/files/work_files.h"

// Reads the whole file, of at most max_bytes; "-" is standard input. False
// with a one-line reason (a directory, a longer file among them).
bool ReadInputFile(const std::string& path, size_t max_bytes, std::string& text,
                   std::string& error);

class TextInput {
 public:
  TextInput() = default;
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;
  ~TextInput();

  // Opens the file ("-": standard input) in the encoding (empty: by the
  // byte order mark, else UTF-8). False with a one-line reason: "cannot
  // read NAME: ...", "NAME: a directory, not a file", "NAME: too many
  // levels of symbolic links".
  bool Open(const std::string& path, const std::string& encoding,
            std::string& error);

  // The text from the reading place on: at least want bytes of it unless
  // the input ends, or fails, sooner.
  std::string_view Ahead(size_t want);
  // Moves the reading place on by n bytes of what Ahead showed.
  void Advance(size_t n);

  // True once the input could not be read on (a read fault, bytes that are
  // not of the encoding); Error says why. What Ahead shows then stops short.
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

  // The file's bytes read so far, and its length when it is known (a
  // regular file; else 0).
  int64_t BytesRead() const { return bytes_read_; }
  // "Windows-1252" when the input, with no encoding named and no byte
  // order mark, was not UTF-8 at its start (TextDecoder::Guessed), else
  // nullptr; known once Ahead has shown text.
  const char* GuessedEncoding() const { return decoder_->Guessed(); }
  int64_t Size() const { return size_; }

  // Asked before the first read when the text is to be read twice: an
  // input that cannot seek (a pipe) is then copied to a nameless scratch
  // file as it is read.
  void KeepForRewind();
  // Back to the first byte for a second reading. False with a one-line
  // reason when that cannot be.
  bool Rewind(std::string& error);

 private:
  // The next raw bytes (0 at the end, -1 on a fault, errno set).
  ssize_t ReadRaw(char* data, size_t size);
  // Reads and decodes the next block.
  void ReadBlock();
  void Restart();

  int fd_ = -1;
  bool owned_ = false;  // fd_ is closed with the input
  bool seekable_ = false;
  std::string encoding_;
  int64_t size_ = 0;

  std::unique_ptr<TextDecoder> decoder_;
  bool started_ = false;
  std::string first_;   // the first bytes, until the encoding is known
  bool ended_ = false;  // the last byte has been decoded
  std::string error_;
  int64_t bytes_read_ = 0;

  std::string text_;  // decoded text; the reading place at offset at_
  size_t at_ = 0;

  // The copy of an input that cannot seek, and where a second reading is
  // in it.
  WorkFile spool_;
  bool spooling_ = false;
  bool spool_failed_ = false;
  bool replaying_ = false;
  uint64_t replay_at_ = 0;
};

// Reads one line of the input from its reading place: as much of it as
// keeps text within max_bytes is appended to text (too_long set when more
// was passed over), and its line break (CR LF, LF, CR alone or CR CR LF)
// is passed. False when the input is at its end.
bool ReadTextLine(TextInput& input, size_t max_bytes, std::string& text,
                  bool& too_long);
