# Helpers shared by every folder of the project.

# Warnings as errors for our own code only.
option(VORLIN_WERROR "Treat warnings in our own code as errors" ON)
function(vorlin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  # GCC 12 at -O3 reports -Wrestrict inside std::string's own memcpy when a string is
  # appended to or replaced in place (GCC bug 105329, a false positive of that release series).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(VORLIN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# vorlin_library(<name> [DEPS libs...] [PRIVATE_DEPS libs...])
# A static library of every .cpp in the calling folder.
function(vorlin_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_compile_definitions(${name} PRIVATE VORLIN_ASSETS_DIR="${VORLIN_ASSETS_DIR}")
  vorlin_warnings(${name})
endfunction()

# vorlin_test(<name> [LIBS libs...] [LABELS labels...] [SOURCES files...])
# One GoogleTest binary; defaults to every .cpp in the calling folder.
function(vorlin_test name)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE VORLIN_ASSETS_DIR="${VORLIN_ASSETS_DIR}"
    VORLIN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  vorlin_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  # Tests never reach the network: the internet clock reads this as "no network".
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 ENVIRONMENT_MODIFICATION "VORLIN_OFFLINE=set:1")
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
