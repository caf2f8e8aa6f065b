// Whole-file reads and writes for design files and documents.  Reads refuse
// anything but a regular file of bounded size; writes build nothing on disk
// until the whole text is in memory, then replace the target atomically.
#pragma once

#include <cstddef>
#include <string>

// Largest file or text the readers accept.
constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

// False after one log line naming `who` and `what` (the argument) when
// `path` is null, empty, or PATH_MAX bytes or longer.
bool CheckPathArgument(const char* who, const char* what, const char* path);

// The length of the terminated `text`, read no further than one byte past
// kMaxFileBytes; false after one log line naming `who` and `what` when the
// text is longer than that.
bool BoundedTextLength(const char* who, const char* what, const char* text, std::size_t& length);

// Reads the regular file at `path` into `out`.  False (one log line naming
// `who`) for an empty or over-long path, a missing file, one that is not a
// regular file, one over `maxBytes`, or a read error; `out` is then untouched.
bool ReadWholeFile(const char* who, const char* path, std::string& out,
                   std::size_t maxBytes = kMaxFileBytes);

// ReadWholeFile that also refuses an empty file (one log line).
bool ReadNonEmptyFile(const char* who, const char* path, std::string& out);

// Who may read and write a file the library writes.
enum class FileAccess {
  kShared,     // mode 0666 less the umask, as any program's new file
  kOwnerOnly,  // mode 0600, whatever the umask and the old file's mode
};

// Writes `data` to `path` through a temporary file in the same folder, which
// is flushed, closed and renamed over the target, so a reader sees the old
// file or the whole new one, and an old file's mode is gone with it.
// False (one log line naming `who`) on any failure; the temporary file is
// removed and an existing target is left byte for byte as it was.
bool WriteWholeFileAtomically(const char* who, const char* path, const std::string& data,
                              FileAccess access = FileAccess::kShared);

// The final path component of `path` (after the last '/').
std::string FileNamePart(const std::string& path);
