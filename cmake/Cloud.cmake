# The cloud link's dependencies and build-time settings.
#
# Every setting is a cache variable with a placeholder default, so a product
# build sets the real values with -D.  The texts land in a generated header
# (cloud/BuildSettings.h) that only cloud/ includes; the library checks their
# lengths against the storage the C interface publishes.  The three numbers
# are defaults that the environment variables of the same names override when
# a cloud link is made.
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)

set(DALV_AWS_REGION "us-east-1" CACHE STRING
    "AWS region of the user pool, the identity pool and the access-log table")
set(DALV_AWS_CLIENT_ID "dalvplaceholderclientid00" CACHE STRING
    "App client id of the Cognito user pool (at most 25 characters)")
set(DALV_AWS_USERNAME "USERNAME" CACHE STRING
    "Name of the user-name entry of InitiateAuth's AuthParameters")
set(DALV_AWS_PASSWORD "PASSWORD" CACHE STRING
    "Name of the password entry of InitiateAuth's AuthParameters (a parameter name, never a password)")
set(DALV_AWS_REFRESH_TOKEN "REFRESH_TOKEN" CACHE STRING
    "Name of the refresh-token entry of InitiateAuth's AuthParameters")
set(DALV_AWS_ACCOUNT_ID "000000000000" CACHE STRING "Id of the cloud account (published only)")
set(DALV_AWS_IDENTITY_POOL_REGION_ID "us-east-1:00000000-0000-0000-0000-000000000000" CACHE STRING
    "Id of the Cognito identity pool")
set(DALV_AWS_USER_POOL_REGION_ID "us-east-1_DALVPLACE" CACHE STRING
    "Id of the Cognito user pool (published only)")
set(DALV_AWS_LOGIN_USER_POOL_URL "cognito-idp.us-east-1.amazonaws.com/us-east-1_DALVPLACE" CACHE STRING
    "Identity-provider name of the user pool: the Logins key of the identity-pool calls")
set(DALV_DESIGN_SERVICE_HOST "designs.example.invalid" CACHE STRING
    "Host name of the design-management service (no scheme, no trailing /)")
set(DALV_ACCESS_LOG_TABLE "dalv_access" CACHE STRING "DynamoDB table of the access log")
set(DALV_ACCESS_LOG_ID_ATTRIBUTE "id" CACHE STRING "Attribute of the access log's random id")
set(DALV_ACCESS_LOG_SUB_ATTRIBUTE "sub" CACHE STRING "Attribute of the access log's user subject")
set(DALV_DEVICE_ID_KEY "dalv-device-id-placeholder-key" CACHE STRING
    "Application key of the device id: the machine id is published only as its HMAC under this key")
set(DALV_HTTP_CONNECT_TIMEOUT_MS 5000 CACHE STRING "Connect time-out of every transfer, ms")
set(DALV_HTTP_TIMEOUT_MS 30000 CACHE STRING "Total time-out of every transfer, ms")
set(DALV_REFRESH_RETRY_SECONDS 300 CACHE STRING
    "Wait of the refresh thread before it retries after a network failure, s")

foreach(_setting DALV_AWS_REGION DALV_AWS_CLIENT_ID DALV_AWS_USERNAME DALV_AWS_PASSWORD
                 DALV_AWS_REFRESH_TOKEN DALV_AWS_ACCOUNT_ID DALV_AWS_IDENTITY_POOL_REGION_ID
                 DALV_AWS_USER_POOL_REGION_ID DALV_AWS_LOGIN_USER_POOL_URL
                 DALV_DESIGN_SERVICE_HOST DALV_ACCESS_LOG_TABLE DALV_ACCESS_LOG_ID_ATTRIBUTE
                 DALV_ACCESS_LOG_SUB_ATTRIBUTE DALV_DEVICE_ID_KEY)
  # Printable ASCII without quote or backslash: the value goes into a C text.
  if(NOT "${${_setting}}" MATCHES "^[] !#-[^-~]*$")
    message(FATAL_ERROR "${_setting}: only printable ASCII without \" or \\ is allowed")
  endif()
endforeach()
foreach(_setting DALV_HTTP_CONNECT_TIMEOUT_MS DALV_HTTP_TIMEOUT_MS DALV_REFRESH_RETRY_SECONDS)
  if(NOT "${${_setting}}" MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "${_setting}: a whole number of at least 1 is required")
  endif()
endforeach()

configure_file(${CMAKE_SOURCE_DIR}/cloud/BuildSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/cloud/BuildSettings.h @ONLY)
target_include_directories(dalv_obj PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(dalv_obj PUBLIC CURL::libcurl OpenSSL::Crypto)
