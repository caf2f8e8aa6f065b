// Whole-file reads and writes for design files and documents.  Reads refuse
// anything but a regular file of bounded size; writes build nothing on disk
// until the whole text is in memory, then replace the target atomically where
// that keeps the file what it was, else write through it.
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
  kShared,     // a new file 0666 less the umask; a rewritten one keeps its
               // mode, owner, group, links and attributes, as a plain open
               // and write would
  kOwnerOnly,  // mode 0600 whatever the umask and the old file's mode, always
               // a fresh file of the caller's; a symbolic link at the path
               // is refused, not followed
};

// Writes `data` to `path` as an open for writing would let this caller, but
// whole or not at all where the file allows: the text goes into a new file
// beside the target (created with O_EXCL, so the kernel applies the umask),
// which is flushed, closed and renamed over the target, and the folder is
// flushed after it, so a reader sees the old file or the whole new one, and
// so does the disk after a crash.  A renamed file would not be the old one,
// so a shared target that has more than one name, another owner or group
// than the caller's, a set-user-id or set-group-id bit, or an extended
// attribute outside "security." (an access list) is written through the
// open existing file instead: the room reserved first where the file system
// can, the bytes written from the start, the file cut to their length and
// flushed; the kernel then keeps or clears what it would for any write.  A
// rewritten shared file keeps its whole mode.  An existing target the
// caller may not write is refused.  A symbolic link is followed: the file
// it names is written (created for a dangling link) in that file's folder,
// and the link stays; a link another user planted in a shared sticky folder
// is not followed.  False (one log line naming `who`, the path and the
// reason) on any failure.  A replace that fails removes the temporary file
// and leaves an existing target byte for byte as it was; a write through
// the file that fails after its room was found may leave it cut short; a
// folder that cannot be flushed after the replace also gives false, with
// the new text in place.  The process's umask is never changed.
bool WriteWholeFileAtomically(const char* who, const char* path, const std::string& data,
                              FileAccess access = FileAccess::kShared);

// The final path component of `path` (after the last '/').
std::string FileNamePart(const std::string& path);
