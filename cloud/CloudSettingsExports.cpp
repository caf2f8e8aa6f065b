// The cloud settings the library publishes to the host: the sign-in pool's
// client, account and addresses, each fixed when the library is built
// (cloud/BuildSettings.h).
#include "cloud/BuildSettings.h"
#include "dalv/dalv.h"

// Each published text must fit the storage the host reserves for it.
static_assert(sizeof(DALV_SETTING_CLIENT_ID) <= 26, "AWS_CLIENT_ID is at most 25 characters");
static_assert(sizeof(DALV_SETTING_USERNAME) <= 9, "AWS_USERNAME is at most 8 characters");
static_assert(sizeof(DALV_SETTING_PASSWORD) <= 9, "AWS_PASSWORD is at most 8 characters");
static_assert(sizeof(DALV_SETTING_REFRESH_TOKEN) <= 14,
              "AWS_REFRESH_TOKEN is at most 13 characters");
static_assert(sizeof(DALV_SETTING_ACCOUNT_ID) <= 13, "AWS_ACCOUNT_ID is at most 12 characters");
static_assert(sizeof(DALV_SETTING_IDENTITY_POOL_REGION_ID) <= 47,
              "AWS_IDENTITY_POOL_REGION_ID is at most 46 characters");
static_assert(sizeof(DALV_SETTING_USER_POOL_REGION_ID) <= 20,
              "AWS_USER_POOL_REGION_ID is at most 19 characters");
static_assert(sizeof(DALV_SETTING_LOGIN_USER_POOL_URL) <= 56,
              "AWS_LOGIN_USER_POOL_URL is at most 55 characters");
static_assert(sizeof(DALV_SETTING_REGION) <= 10, "the region is at most 9 characters");
static_assert(sizeof(DALV_SETTING_ACCESS_LOG_TABLE) <= 12,
              "the access-log table is at most 11 characters");
static_assert(sizeof(DALV_SETTING_ACCESS_LOG_ID_ATTRIBUTE) <= 4,
              "the id attribute is at most 3 characters");
static_assert(sizeof(DALV_SETTING_ACCESS_LOG_SUB_ATTRIBUTE) <= 8,
              "the sub attribute is at most 7 characters");

// Constant-initialised, so they are set before any code of the library runs.
extern "C" {
DALV_EXPORT const char* AWS_CLIENT_ID = DALV_SETTING_CLIENT_ID;
DALV_EXPORT const char* AWS_USERNAME = DALV_SETTING_USERNAME;
DALV_EXPORT const char* AWS_PASSWORD = DALV_SETTING_PASSWORD;
DALV_EXPORT const char* AWS_REFRESH_TOKEN = DALV_SETTING_REFRESH_TOKEN;
DALV_EXPORT const char* AWS_ACCOUNT_ID = DALV_SETTING_ACCOUNT_ID;
DALV_EXPORT const char* AWS_IDENTITY_POOL_REGION_ID = DALV_SETTING_IDENTITY_POOL_REGION_ID;
DALV_EXPORT const char* AWS_USER_POOL_REGION_ID = DALV_SETTING_USER_POOL_REGION_ID;
DALV_EXPORT const char* AWS_LOGIN_USER_POOL_URL = DALV_SETTING_LOGIN_USER_POOL_URL;
}
