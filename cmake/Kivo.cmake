# Helpers shared by every folder: one static library per folder of src/,
# warnings as errors in our own code, one CTest entry per test executable.

# Designated initializers leave members at their defaults on purpose; g++ 12
# would warn about each member left out.
set(KIVO_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wno-missing-field-initializers -Werror)

# kivo_include_root(<target> <PUBLIC|PRIVATE|INTERFACE> [<folder>])
# Gives <target> an include root that holds <folder> (the current source
# folder by default) and nothing else: a folder of the build tree with one
# symbolic link in it, named as the folder. "rooms/RoomTexts.h" is then found
# only by the targets that see the root of src/rooms, while includes keep
# their "folder/Header.h" spelling.
function(kivo_include_root target scope)
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARGC GREATER 2)
    set(folder ${ARGV2})
  endif()
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${folder})
  get_filename_component(name ${folder} NAME)
  set(root ${PROJECT_BINARY_DIR}/include/${relative})
  set(link ${root}/${name})
  set(current "")
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} current)
  endif()
  if(NOT current STREQUAL folder)
    file(REMOVE ${link})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${folder} ${link} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# kivo_library(<name> SOURCES ... DEPENDS ...)
# A layer: the library of one folder of src/. It exposes only its own folder,
# and sees only the layers it names in DEPENDS: those are linked privately,
# so their headers do not pass on to the layers above, which name every layer
# they include themselves. A layer can name only layers defined before it
# (src/CMakeLists.txt adds the folders from the bottom up); other
# dependencies (Qt, the resources) pass on as usual.
function(kivo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  kivo_include_root(${name} PUBLIC)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set_target_properties(${name} PROPERTIES KIVO_LAYER ${folder})
  set_property(GLOBAL APPEND PROPERTY KIVO_LAYER_LIBRARIES ${name})
  target_compile_options(${name} PRIVATE ${KIVO_WARNINGS})
  foreach(dependency IN LISTS ARG_DEPENDS)
    if(NOT TARGET ${dependency} AND dependency MATCHES "^kivo_")
      message(FATAL_ERROR "${name} depends on ${dependency}, which is not a layer below it")
    endif()
    set(layer NOTFOUND)
    if(TARGET ${dependency})
      get_target_property(layer ${dependency} KIVO_LAYER)
    endif()
    if(layer)
      target_link_libraries(${name} PRIVATE ${dependency})
    else()
      target_link_libraries(${name} PUBLIC ${dependency})
    endif()
  endforeach()
endfunction()

# kivo_test(<name> SOURCES ... DEPENDS ... [LABELS ...])
# Tests run headless; every test gets its own settings, data and cache folders.
# A test sees the headers of what it links and the fixtures of its own folder
# of tests/ ("rooms/RoomFixtures.h" for the tests in tests/rooms).
function(kivo_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KIVO_WARNINGS})
  kivo_include_root(${name} PRIVATE)
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} kivo_testsupport Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KIVO_TEST_ROOT=${CMAKE_CURRENT_BINARY_DIR}/${name}.d"
    LABELS "${ARG_LABELS}"
    TIMEOUT 300)
endfunction()
