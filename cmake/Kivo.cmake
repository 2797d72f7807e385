# Helpers shared by every folder: one static library per folder of src/,
# warnings as errors in our own code, one CTest entry per test executable.

# Designated initializers leave members at their defaults on purpose; g++ 12
# would warn about each member left out.
set(KIVO_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wno-missing-field-initializers -Werror)

# kivo_library(<name> SOURCES ... DEPENDS ...)
function(kivo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${KIVO_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# kivo_test(<name> SOURCES ... DEPENDS ... [LABELS ...])
# Tests run headless; every test gets its own settings, data and cache folders.
function(kivo_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KIVO_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} kivo_testsupport Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KIVO_TEST_ROOT=${CMAKE_CURRENT_BINARY_DIR}/${name}.d"
    LABELS "${ARG_LABELS}"
    TIMEOUT 300)
endfunction()

