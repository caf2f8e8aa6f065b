# The project's version, read from the four DALV_VERSION_* macros of
# core/dalv.h: the one place the number is written.  Sets DALV_VERSION
# ("MAJOR.MINOR.PATCH.BUILD") for project().
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../core/dalv.h _version_lines
     REGEX "^#define DALV_VERSION_(MAJOR|MINOR|PATCH|BUILD) ")
set(DALV_VERSION "")
foreach(_part MAJOR MINOR PATCH BUILD)
  set(_value "")
  foreach(_line IN LISTS _version_lines)
    if(_line MATCHES "^#define DALV_VERSION_${_part} +([0-9]+)$")
      set(_value ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(_value STREQUAL "")
    message(FATAL_ERROR "core/dalv.h: no '#define DALV_VERSION_${_part} <number>' line")
  endif()
  list(APPEND DALV_VERSION ${_value})
endforeach()
list(JOIN DALV_VERSION "." DALV_VERSION)
