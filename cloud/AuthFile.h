// The saved sign-in: "auth.json" in the folder ".dalv" of the user's home,
// holding the refresh token of the last sign-in so a later session resumes
// without the password.  Shared by every cloud link of the process and by the
// user's other processes; every write replaces the whole file at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cloud/JsonText.h"

// A saved sign-in lasts 30 days from the sign-in or refresh that wrote it.
constexpr int64_t kAuthLifetimeSeconds = 2592000;
constexpr std::size_t kAuthPathSize = 512;

// Fills path with "$HOME/.dalv/auth.json", making the folder (mode 0700) when
// it is missing.  False, with path empty and one line logged, when no saved
// sign-in can be used: HOME unset or empty, the folder path over 501
// characters, or ".dalv" a symbolic link or not a folder.
bool GetAuthDataFileName(char (&path)[kAuthPathSize]);

// Writes document (a null document counts as an empty object) with
// "lastAuthTest" set to now, indented by 4, through a new file of mode 0600
// renamed over the old one.  False, logged, when the document is no object,
// the path is a symbolic link, or the file cannot be written; the old file
// then stays as it was.
bool WriteAuthDataFromJson(const json& document);

// Writes a new saved sign-in; keys of an old file are not kept.
void WriteAuthData(const std::string& refreshToken, const std::string& deviceId,
                   const std::string& userName, int64_t expiration);

// The saved document as read (null when there is none or it is no JSON), after
// re-stamping the file's "lastAuthTest"; the answer keeps the old value.
json ReadAuthData();

// The document's "refreshtoken", or empty (logged) when it has none.
std::string ReadRefreshToken(const json& document);

// Whether a saved sign-in may be resumed now: lastAuthTest < now < expiration.
bool IsAuthStillValid(const json& document);

// Removes the saved sign-in; a missing file or a symbolic link is logged.
void DeleteAuthDataFile();

// Logs text as data (a percent sign in it is printed).
void LogmeStr(const char* text);

namespace dalvtext {
// s when it has at most n bytes; otherwise its first n - 3 bytes, backed off to
// a UTF-8 character boundary, followed by "...".  n is at least 3.
std::string truncate(const std::string& s, std::size_t n);
}  // namespace dalvtext
