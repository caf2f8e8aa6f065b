# find_package(dalv CONFIG): the imported target dalv::dalv, the shared
# library with <dalv/dalv.h> on its include path.
include(${CMAKE_CURRENT_LIST_DIR}/dalvTargets.cmake)
