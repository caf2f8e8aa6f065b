/*
 * dalv.h - the C interface of libdalv, a design and diagnostic engine for
 * sucker-rod pumping wells.
 *
 * A host loads libdalv.so, creates a design with CreateDalvObj(), fills it
 * (parameters, rods, tubing, pumping unit, survey, measured card), runs it and
 * reads results back into buffers it owns.  Every function that takes a
 * design handle takes it first; only DeleteDalvObj() accepts NULL.
 *
 * Conventions
 *   - Setters and actions return 1 on success and 0 on failure; a failure is
 *     described by one line on the log channel and changes nothing.
 *   - Counts are int32_t.  Array getters copy exactly as many entries as the
 *     matching count getter reports into a buffer the host allocates.
 *   - Texts are NUL-terminated UTF-8.  Setters copy into fixed-size members and
 *     cut over-long texts at a character boundary; text getters return a
 *     pointer into the design that stays valid until the text changes or the
 *     design is deleted.
 *   - Units: ft, in, lb, psi, strokes per minute, seconds.
 *   - Records are passed by value with the platform C calling convention.
 *     Flag fields in records are single bytes: 0 is false, anything else true.
 *   - No function lets a C++ exception reach the host.
 *   - Log and status callbacks run on the thread that logs, while that
 *     channel's lock is held.  A callback may call back into the library;
 *     lines it logs on its own channel go to standard error instead.  A design
 *     must not be deleted from a callback running on its own cloud thread.
 *
 * The whole SQLite 3 C API (sqlite3_*) is exported as well; no part of libdalv
 * uses it.
 */
#ifndef DALV_H
#define DALV_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define DALV_EXPORT __attribute__((visibility("default")))
#else
#define DALV_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A design: opaque to the host, created by CreateDalvObj(). */
typedef struct dalv_opaque dalv_opaque;

/* One byte flag in host records: 0 false, non-zero true. */
typedef uint8_t dalv_bool;

/* ------------------------------------------------------------------------ */
/* Equipment records                                                         */
/* ------------------------------------------------------------------------ */

/* One rod taper (a section of equal rods), 104 bytes.  W, E, R, RL or a slope
 * of 0 or less means "not given" and is replaced by the rod-string default.
 * A taper with L <= 0 stays in the list but is not part of the string. */
typedef struct TaperBase_t {
    char id[32];                 /* rod name, at most 31 characters */
    double L;                    /* taper length, ft */
    double D;                    /* rod diameter, in */
    double W;                    /* weight in air, lb/ft */
    double T;                    /* tensile strength, psi */
    double E;                    /* modulus of elasticity, psi */
    double R;                    /* rod density, lb/ft3 */
    double RL;                   /* length of one rod, ft */
    double tensileSlope;         /* divisor of T in the allowable stress */
    double stressAllowableSlope; /* factor of the minimum stress */
} TaperBase_t;

/* One tubing section, 64 bytes.  The engine uses L, ID, OD and E. */
typedef struct TubingBase_t {
    double L;      /* length, ft */
    double ID;     /* inside diameter, in */
    double OD;     /* outside diameter, in */
    double weight; /* lb/ft */
    double W;
    double T;
    double E;      /* modulus of elasticity, psi */
    double R;      /* density */
} TubingBase_t;

/* One casing section, 96 bytes; stored and handed back only. */
typedef struct CasingBase_t {
    double L;      /* length, ft */
    double ID;     /* inside diameter, in */
    double OD;     /* outside diameter, in */
    double weight; /* lb/ft */
    char type[32];
    char grade[32];
} CasingBase_t;

/* The pumping unit, 136 bytes.  PuApi_t is the same record under the name
 * used when the unit comes from an API geometry designation. */
typedef struct PuInfo_t {
    int32_t Rotate;            /* sign of crank rotation, default 1 */
    double A;                  /* geometry dimension A, in */
    double P;                  /* pitman length, in */
    double C;                  /* geometry dimension C, in */
    double I;                  /* geometry dimension I, in */
    double K;                  /* geometry dimension K, in */
    double R;                  /* crank radius, in */
    double Torque;             /* gear reducer rating, in-lb */
    double Structure;          /* structure rating, lb */
    double MaxStroke;          /* longest stroke, in */
    char Type;                 /* unit family letter, default 'C' */
    dalv_bool isDoubleReducer; /* double-reduction gearbox */
    double CBE;                /* counterbalance effect, lb */
    double B;                  /* structural unbalance, lb */
    double Tau;                /* crank phase angle, degrees */
    double Cyl;                /* air-balance value */
    double CylFactor;          /* air-balance factor */
    double S;                  /* air-balance value */
} PuInfo_t;
typedef PuInfo_t PuApi_t;

/* ------------------------------------------------------------------------ */
/* Logging and status channels (process-wide, no design handle)              */
/* ------------------------------------------------------------------------ */

/* Receives one finished log line, without a trailing newline. */
typedef void (*LogCallback_t)(const char* line);
/* Receives a status code of the cloud link and its text. */
typedef void (*StatusCallback_t)(int code, const char* text);

/* The installed callbacks; NULL sends lines to standard error.  Install them
 * with the setters below, which take the channel's lock. */
DALV_EXPORT extern LogCallback_t log_callback;
DALV_EXPORT extern StatusCallback_t status_callback;

/* Installs the log callback; NULL restores standard error. */
DALV_EXPORT void SetLoggingCallback(LogCallback_t cb);
/* Installs the status callback; NULL restores standard error. */
DALV_EXPORT void SetStatusCallback(StatusCallback_t cb);

/* ------------------------------------------------------------------------ */
/* Design object, texts and version                                          */
/* ------------------------------------------------------------------------ */

/* A new design titled "New Design"; NULL (and one log line) on failure. */
DALV_EXPORT dalv_opaque* CreateDalvObj(void);
/* Frees a design; NULL and handles not made by CreateDalvObj are ignored. */
DALV_EXPORT void DeleteDalvObj(dalv_opaque* h);
/* Logs a summary of the design, one line at a time. */
DALV_EXPORT void PrintDalvObj(dalv_opaque* h);
/* Copies the library version (major, minor, revision, build) into out[0..3]. */
DALV_EXPORT void GetDalvVersion(dalv_opaque* h, int32_t* out);
/* Records the host's platform text (at most 15 bytes kept) and version. */
DALV_EXPORT int32_t SetClientVersion(dalv_opaque* h, const char* platform, int32_t major,
                                     int32_t minor, int32_t revision, int32_t build);
/* Counts calls of rundalv() in this process; returns the new count. */
DALV_EXPORT int32_t rundalv(void);
/* Process-wide count of rundalv() calls. */
DALV_EXPORT extern int32_t tmpruncount;

/* Title (at most 63 bytes kept); NULL is refused. */
DALV_EXPORT int32_t SetDesignTitle(dalv_opaque* h, const char* title);
DALV_EXPORT const char* GetDesignTitle(dalv_opaque* h);
/* Comment (at most 8191 bytes kept); NULL is refused. */
DALV_EXPORT int32_t SetComment(dalv_opaque* h, const char* comment);
DALV_EXPORT const char* GetComment(dalv_opaque* h);
/* Identifier of the design in the design service; empty until set. */
DALV_EXPORT const char* GetDesignID(dalv_opaque* h);

/* ------------------------------------------------------------------------ */
/* Run parameters and solver settings                                       */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Rod string, tubing and casing                                            */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Deviation survey                                                         */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Pumping unit and permissible loads                                       */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Cards, point counts and Fourier terms                                    */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Running a design                                                         */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Run results and derived figures                                          */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Rod loading along the string                                             */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Rod-grade catalogue (no design handle)                                   */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Pumping-unit catalogue (no design handle)                                */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Design files, CSV and card text                                          */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Cloud link: sign-in, design service, access log                          */
/* ------------------------------------------------------------------------ */

/* One stored design as listed by the design service, 252 bytes, fields back
 * to back.  Each text is NUL-terminated and cut to fit (at a UTF-8 character
 * boundary); a text the service did not send stays empty. */
typedef struct DesignInfo_t {
    char designId[36];      /* the service's identifier, at most 35 bytes */
    char updatedAt[24];     /* time of the last change, as the service writes it */
    char designTitle[64];   /* title, at most 63 bytes */
    char shortcomment[128]; /* short comment, at most 127 bytes */
} DesignInfo_t;

/* Build-time settings of the cloud link, set before any design exists and
 * never changed.  AWS_USERNAME, AWS_PASSWORD and AWS_REFRESH_TOKEN are the
 * names of InitiateAuth's parameters, not a user's secrets. */
DALV_EXPORT extern const char* AWS_CLIENT_ID;               /* user-pool app client */
DALV_EXPORT extern const char* AWS_USERNAME;
DALV_EXPORT extern const char* AWS_PASSWORD;
DALV_EXPORT extern const char* AWS_REFRESH_TOKEN;
DALV_EXPORT extern const char* AWS_ACCOUNT_ID;
DALV_EXPORT extern const char* AWS_IDENTITY_POOL_REGION_ID; /* identity pool */
DALV_EXPORT extern const char* AWS_USER_POOL_REGION_ID;
DALV_EXPORT extern const char* AWS_LOGIN_USER_POOL_URL;     /* user pool's provider name */

/* Signs in.  With a password (at most 256 bytes; user at most 128 bytes):
 * status 51, then 53 "Login Success" and 1; or 0 after 50 and 54 "Login
 * Failed" (refused), 50 and 55 (user pool unreachable), 54 "Login Refresh
 * Failed Credentials" (no identity-pool credentials), or no status (other
 * failures).  With an empty password: resumes the saved sign-in in
 * ~/.dalv/auth.json, returning 1 after status 12 while a background thread
 * refreshes it (61, then 63 on success; 65 and 12 before each retry after a
 * network failure; 10 and a sign-out when refused), or 0 without any status
 * when there is no valid saved sign-in.  Any earlier sign-in of the design
 * is dropped first.  NULL or over-long texts: 0, one log line. */
DALV_EXPORT int32_t Login(dalv_opaque* h, const char* user, const char* password);
/* Signs out: ends the refresh thread, deletes the saved sign-in, forgets the
 * tokens and credentials, sends status 50.  Always 0. */
DALV_EXPORT int32_t Logout(dalv_opaque* h);
/* With refresh non-zero, lists the user's stored designs (logging "Fetch
 * Designs Failed" on failure).  Returns the count of the last listing: -1
 * before any, 0 after a listing that failed once sent. */
DALV_EXPORT int32_t FetchDesigns(dalv_opaque* h, dalv_bool refresh);
/* Copies the last listing into out, which has room for FetchDesigns(h, 0)
 * records; 0 (nothing copied) when out is NULL or the list is empty. */
DALV_EXPORT int32_t GetDesigns(dalv_opaque* h, DesignInfo_t* out);
/* Deletes a stored design; 1 when the service did.  An empty id, one over 511
 * bytes, "." or "..", or one with a control byte is refused unsent. */
DALV_EXPORT int32_t DeleteDesign(dalv_opaque* h, const char* id);
/* Writes one access-log item with the sign-in's identity-pool credentials;
 * logs "RunTest() failed because this->creds was not set" when signed out. */
DALV_EXPORT void Test(dalv_opaque* h);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* ------------------------------------------------------------------------ */
/* Exports with C++ linkage                                                  */
/* ------------------------------------------------------------------------ */
/* These keep type-decorated symbols.  A C host finds each with dlsym() under
 * the symbol named in its comment. */
#ifdef __cplusplus
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

class AttributeValue; /* a DynamoDB attribute value: cloud/AttributeValue.h */

/* Cloud link: conversion between JSON values and DynamoDB items.  "map" is an
 * existing map attribute that receives one entry named key; the single-value
 * setters add it only when obj[key] has their type and answer 1, else 0.
 * Numbers are written as decimal text: floats "%f" (SetMapOnAttr "%.15e"),
 * integers in full. */
DALV_EXPORT int SetFloatOnMapAttr(const std::string& key, AttributeValue* map, nlohmann::json obj);
DALV_EXPORT int SetIntOnMapAttr(const std::string& key, AttributeValue* map, nlohmann::json obj);
DALV_EXPORT int SetBoolOnMapAttr(const std::string& key, AttributeValue* map, nlohmann::json obj);
DALV_EXPORT int SetStringOnMapAttr(const std::string& key, AttributeValue* map, nlohmann::json obj);
/* One entry per member of value: numbers N, booleans BOOL, texts S, anything
 * else S "ERROR" (logged).  1, or 0 for a null or non-map attribute. */
DALV_EXPORT int SetMapOnAttr(std::shared_ptr<AttributeValue> attr, nlohmann::json value);
/* obj[key] as an L of numbers and maps; other elements are logged and left out. */
DALV_EXPORT int SetListOnMapAttr(const std::string& key, AttributeValue* map, nlohmann::json obj);
/* obj[key] as an M, its members converted as by SetMapOnAttr. */
DALV_EXPORT int SetMapOnMapAttr(const std::string& key, AttributeValue* map, nlohmann::json obj);
/* A map item as JSON: numbers with "." as single-precision floats, others as
 * 64-bit integers; null (logged) when item is not a map. */
DALV_EXPORT nlohmann::json BuildJsonDesignFromDynamoDb(const AttributeValue& item);
/* A design document as one map item ("well_depth", "lib", "version",
 * "platform", "comment", "casing", "diag", "pred"). */
DALV_EXPORT std::shared_ptr<AttributeValue> BuildDynamoDbDesignFromJson(nlohmann::json document);
#endif

#endif /* DALV_H */
