# Run by `cmake --install`: writes the two installed files that name the
# install prefix, once it is known, and installs them.  Set by the caller:
# DALV_STAGING_DIR, DALV_SOURCE_DIR, DALV_LIBDIR, DALV_INCLUDEDIR and
# DALV_PYTHONDIR (each relative to the prefix, or absolute),
# DALV_LIBRARY_NAME (the SONAME file) and DALV_PROJECT_VERSION.

# The installed folder of `dir`, and its form in dalv.pc (under ${prefix}
# when it lies under the prefix).
function(dalv_installed_dir dir full pc)
  if(IS_ABSOLUTE "${dir}")
    set(${full} "${dir}" PARENT_SCOPE)
    set(${pc} "${dir}" PARENT_SCOPE)
  else()
    set(${full} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    set(${pc} "\${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

dalv_installed_dir("${DALV_LIBDIR}" _libdir DALV_PC_LIBDIR)
dalv_installed_dir("${DALV_INCLUDEDIR}" _includedir DALV_PC_INCLUDEDIR)
dalv_installed_dir("${DALV_PYTHONDIR}" _pythondir _unused)

# Both files hold the paths as text: a path that would end a line or a
# Python string early is refused rather than written.
foreach(_path IN ITEMS "${CMAKE_INSTALL_PREFIX}" "${_libdir}" "${_includedir}")
  if(_path MATCHES "[\"\\\\\r\n]")
    message(FATAL_ERROR "libdalv cannot be installed under a path holding a quote, a backslash "
                        "or a line break: ${_path}")
  endif()
endforeach()

set(_staging "${DALV_STAGING_DIR}/prefixed")
file(MAKE_DIRECTORY "${_staging}")

configure_file("${DALV_SOURCE_DIR}/cmake/dalv.pc.in" "${_staging}/dalv.pc" @ONLY)
file(INSTALL "${_staging}/dalv.pc" DESTINATION "${_libdir}/pkgconfig")

# The binding's INSTALLED_LIBRARY names the library by its SONAME file, as a
# program linked against it finds it.
file(READ "${DALV_SOURCE_DIR}/tools/libdalv.py" _binding)
set(_unset "\nINSTALLED_LIBRARY = None\n")
string(FIND "${_binding}" "${_unset}" _at)
if(_at EQUAL -1)
  message(FATAL_ERROR "tools/libdalv.py: no line 'INSTALLED_LIBRARY = None' to fill in")
endif()
string(REPLACE "${_unset}" "\nINSTALLED_LIBRARY = \"${_libdir}/${DALV_LIBRARY_NAME}\"\n"
               _binding "${_binding}")
file(WRITE "${_staging}/libdalv.py" "${_binding}")
file(INSTALL "${_staging}/libdalv.py" DESTINATION "${_pythondir}")
