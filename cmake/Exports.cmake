# Turns the committed export lists (core/exports/*.txt) into the linker's
# version script and dynamic list:
#   version script: the listed names and sqlite3_* are global under the
#                   version node DALV_<major> (DALV_1), all else local;
#   dynamic list:   the listed data symbols stay preemptible, so a host linked
#                   against the library shares one copy with it; every other
#                   reference inside the library binds locally.
file(GLOB DALV_EXPORT_LISTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/core/exports/*.txt)
list(SORT DALV_EXPORT_LISTS)

set(_globals "    sqlite3_*;\n")
set(_data "")
foreach(list_file IN LISTS DALV_EXPORT_LISTS)
  file(STRINGS ${list_file} _lines)
  foreach(line IN LISTS _lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT line MATCHES "^(func|data)[ \t]+([A-Za-z_][A-Za-z0-9_]*)$")
      message(FATAL_ERROR "${list_file}: cannot read export line '${line}'")
    endif()
    string(APPEND _globals "    ${CMAKE_MATCH_2};\n")
    if(CMAKE_MATCH_1 STREQUAL "data")
      string(APPEND _data "  ${CMAKE_MATCH_2};\n")
    endif()
  endforeach()
endforeach()

set(DALV_VERSION_SCRIPT ${CMAKE_BINARY_DIR}/libdalv.map)
set(DALV_DYNAMIC_LIST ${CMAKE_BINARY_DIR}/libdalv.dynamic)
set(DALV_VERSION_NODE DALV_${PROJECT_VERSION_MAJOR})
file(CONFIGURE OUTPUT ${DALV_VERSION_SCRIPT}
     CONTENT "${DALV_VERSION_NODE} {\n  global:\n${_globals}  local:\n    *;\n};\n")
file(CONFIGURE OUTPUT ${DALV_DYNAMIC_LIST} CONTENT "{\n${_data}};\n")
