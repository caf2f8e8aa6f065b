# `cmake --install` installs libdalv as a C library:
#   <libdir>/libdalv.so.<version>, with the links libdalv.so.<major> (the
#            SONAME) and libdalv.so
#   <includedir>/dalv/dalv.h                  included as <dalv/dalv.h>
#   <includedir>/dalv/AttributeValue.h        the DynamoDB item type of the
#                                             C++ conversions, included as
#                                             <dalv/AttributeValue.h>
#   <libdir>/cmake/dalv/                      find_package(dalv CONFIG), dalv::dalv
#   <libdir>/pkgconfig/dalv.pc                pkg-config --cflags --libs dalv
#   <DALV_INSTALL_PYTHONDIR>/libdalv.py       the ctypes binding, naming the
#                                             installed library
# The last two name the install prefix, so they are written at install time,
# when `cmake --install --prefix` has settled it.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DALV_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/dalv CACHE STRING
    "Folder of the CMake package, under the install prefix")

# The binding goes where the interpreter looks for modules under the prefix
# chosen at configure time: lib/python3/dist-packages for Debian's /usr,
# lib/python3.X/dist-packages for its /usr/local, lib/python3.X/site-packages
# elsewhere (outside the interpreter's path: add it to PYTHONPATH).
if(NOT DEFINED DALV_INSTALL_PYTHONDIR)
  find_package(Python3 COMPONENTS Interpreter)
  set(_python_dir lib/python3/dist-packages)
  if(Python3_Interpreter_FOUND)
    execute_process(
      COMMAND ${Python3_EXECUTABLE} -c [[
import os, sys
prefix, version = sys.argv[1], "%d.%d" % sys.version_info[:2]
candidates = ("lib/python3/dist-packages", "lib/python%s/dist-packages" % version,
              "lib/python%s/site-packages" % version)
path = {os.path.normpath(p) for p in sys.path if p}
print(next((c for c in candidates if os.path.normpath(os.path.join(prefix, c)) in path),
           candidates[-1]), end="")
]] ${CMAKE_INSTALL_PREFIX}
      OUTPUT_VARIABLE _found RESULT_VARIABLE _rc)
    if(_rc EQUAL 0 AND NOT _found STREQUAL "")
      set(_python_dir ${_found})
    endif()
  endif()
  set(DALV_INSTALL_PYTHONDIR ${_python_dir} CACHE STRING
      "Folder of the Python binding libdalv.py, under the install prefix")
endif()

target_include_directories(dalv INTERFACE $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include>
                                         $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
install(TARGETS dalv EXPORT dalvTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${CMAKE_SOURCE_DIR}/include/dalv/dalv.h ${CMAKE_SOURCE_DIR}/include/dalv/AttributeValue.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/dalv)

install(EXPORT dalvTargets NAMESPACE dalv:: DESTINATION ${DALV_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/install/dalvConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/dalvConfig.cmake
              ${CMAKE_BINARY_DIR}/install/dalvConfigVersion.cmake
        DESTINATION ${DALV_INSTALL_CMAKEDIR})

install(CODE "
  set(DALV_STAGING_DIR \"${CMAKE_BINARY_DIR}/install\")
  set(DALV_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
  set(DALV_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(DALV_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(DALV_PYTHONDIR \"${DALV_INSTALL_PYTHONDIR}\")
  set(DALV_LIBRARY_NAME \"$<TARGET_SONAME_FILE_NAME:dalv>\")
  set(DALV_PROJECT_VERSION \"${PROJECT_VERSION}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/InstallPrefixed.cmake\")
")
