// Identifiers the cloud link makes: random UUIDs, the device id, and the
// claims of a sign-in token.
#pragma once

#include <string>

#include "cloud/JsonText.h"

// 16 bytes as upper-case hexadecimal in groups of 8-4-4-4-12.
std::string FormatUuid(const unsigned char (&bytes)[16]);

// A random (version 4) UUID from the system's cryptographic generator,
// upper case; throws when the generator fails.
std::string RandomUuid();

// This machine's device id: the first 16 bytes of HMAC-SHA256 under the
// build's application key of the trimmed machine id in machineIdPath, as a
// UUID text.  The machine id itself is never logged nor kept.  Logs the id,
// or a failure line and answers "UNKNOWN_LINUX" when the file cannot be read
// or is empty.
std::string DeviceIdFromMachineId(const char* machineIdPath);

// The bytes of a base64url text without padding (RFC 4648, section 5), as
// the parts of a JSON Web Token carry it.  False, with out untouched, for a
// character outside A-Z a-z 0-9 "-" "_" (padding "=" and white space among
// them) or a length of 1 modulo 4, which no byte string encodes to.
bool Base64UrlDecode(const std::string& in, std::string& out);

// The payload claims of a JSON Web Token (its base64url middle part), without
// checking the signature.  A discarded value when the token is malformed.
nlohmann::json DecodeJwtPayload(const std::string& token);
