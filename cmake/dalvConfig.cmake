# find_package(dalv CONFIG): the imported target dalv::dalv, the shared
# library with <dalv/dalv.h> and <dalv/AttributeValue.h> on its include
# path (a C++ host of the latter also needs the nlohmann-json headers).
include(${CMAKE_CURRENT_LIST_DIR}/dalvTargets.cmake)
