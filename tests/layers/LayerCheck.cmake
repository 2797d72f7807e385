# Checks one library's place among the layers with the very command line the
# build compiles the library's sources with (from compile_commands.json),
# syntax only:
# - a header of its own folder and of every layer it names (USES) compiles,
#   so the command line is sound and the failures below are not for some
#   other reason;
# - a header of every other folder of src/ is not found: of every layer above
#   it or beside it, or kept from it (ABOVE), and of every layer below it that
#   it does not name;
# - no source of its folder reaches out of it with "../".
# cmake -DLIBRARY=kivo_rooms -DFOLDER=rooms -DUSES=shell,ui,... -DABOVE=groups,...
#       -DSOURCE_DIR=<source tree> -DBUILD_DIR=<build tree> -DWORK_DIR=<scratch folder>
#       -P LayerCheck.cmake

cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" USES "${USES}")
string(REPLACE "," ";" ABOVE "${ABOVE}")
set(failures "")

# The folders of src/ that a header reaches through its includes.
function(reached_folders header out)
  set(queue ${header})
  set(seen "")
  set(folders "")
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    string(REGEX MATCH "^[^/]+" folder "${current}")
    list(APPEND folders ${folder})
    if(NOT EXISTS ${SOURCE_DIR}/src/${current})
      continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/src/${current} includes REGEX "^#include \"[^\"/]+/[^\"]+\"")
    foreach(include IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" include "${include}")
      list(APPEND queue ${include})
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES folders)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# The first header of the folder whose includes stay within the allowed
# folders (any header when none are given).
function(probe_header folder allowed out)
  file(GLOB headers RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/${folder}/*.h)
  list(SORT headers)
  foreach(header IN LISTS headers)
    if(NOT allowed)
      set(${out} ${header} PARENT_SCOPE)
      return()
    endif()
    reached_folders(${header} folders)
    list(REMOVE_ITEM folders ${allowed})
    if(NOT folders)
      set(${out} ${header} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# The library's command line, without its output and its source.
file(STRINGS ${BUILD_DIR}/compile_commands.json lines REGEX "\"command\": .*/CMakeFiles/${LIBRARY}\\.dir/")
if(NOT lines)
  message(FATAL_ERROR "${LIBRARY}: no command line in ${BUILD_DIR}/compile_commands.json")
endif()
list(GET lines 0 line)
string(REGEX REPLACE ",[ \t]*$" "" line "${line}")
string(JSON command GET "{${line}}" command)
separate_arguments(arguments UNIX_COMMAND "${command}")
set(flags "")
set(skip_next FALSE)
foreach(argument IN LISTS arguments)
  if(skip_next)
    set(skip_next FALSE)
  elseif(argument STREQUAL "-o" OR argument STREQUAL "-c")
    set(skip_next TRUE)
  else()
    list(APPEND flags "${argument}")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# Compiles a source of the given includes; rc and output in the caller's
# compiled_rc and compiled_output.
function(compile name headers)
  set(text "")
  foreach(header IN LISTS headers)
    string(APPEND text "#include \"${header}\"\n")
  endforeach()
  file(WRITE ${WORK_DIR}/${name}.cpp "${text}")
  execute_process(COMMAND ${flags} -fsyntax-only ${WORK_DIR}/${name}.cpp
    WORKING_DIRECTORY ${BUILD_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(compiled_rc ${rc} PARENT_SCOPE)
  set(compiled_output "${output}" PARENT_SCOPE)
endfunction()

set(allowed ${FOLDER} ${USES})
set(allowed_headers "")
foreach(folder IN LISTS allowed)
  probe_header(${folder} "${allowed}" header)
  if(NOT header)
    list(APPEND failures "src/${folder} has no header whose includes stay within ${allowed}")
  else()
    list(APPEND allowed_headers ${header})
  endif()
endforeach()
compile(allowed "${allowed_headers}")
if(NOT compiled_rc EQUAL 0)
  list(APPEND failures "the headers of its folder and of the layers it names do not compile:\n${compiled_output}")
endif()

file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
set(forbidden ${ABOVE})
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY ${SOURCE_DIR}/src/${folder} AND NOT folder IN_LIST allowed)
    list(APPEND forbidden ${folder})
  endif()
endforeach()
list(REMOVE_DUPLICATES forbidden)
foreach(folder IN LISTS forbidden)
  probe_header(${folder} "" header)
  if(NOT header)
    continue()
  endif()
  compile(${folder} ${header})
  # As g++ and clang++ say that an include is not found.
  string(FIND "${compiled_output}" "${header}: No such file or directory" gcc_not_found)
  string(FIND "${compiled_output}" "'${header}' file not found" clang_not_found)
  if(compiled_rc EQUAL 0 AND folder IN_LIST ABOVE)
    list(APPEND failures "it can include ${header}, from a layer above it, beside it or kept from it")
  elseif(compiled_rc EQUAL 0)
    list(APPEND failures "it can include ${header}, from a layer it does not name")
  elseif(gcc_not_found EQUAL -1 AND clang_not_found EQUAL -1)
    list(APPEND failures "including ${header} failed for another reason than not finding it:\n${compiled_output}")
  endif()
endforeach()

file(GLOB_RECURSE sources ${SOURCE_DIR}/src/${FOLDER}/*.h ${SOURCE_DIR}/src/${FOLDER}/*.cpp)
foreach(source IN LISTS sources)
  file(STRINGS ${source} escapes REGEX "^#include [\"<]\\.\\./")
  if(escapes)
    list(APPEND failures "${source} includes out of its folder: ${escapes}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" failures)
  message(FATAL_ERROR "${LIBRARY} (src/${FOLDER}):\n${failures}")
endif()
list(JOIN USES ", " uses)
list(JOIN forbidden ", " forbidden)
if(NOT uses)
  set(uses "no other layer")
endif()
message(STATUS "${LIBRARY} includes ${uses}; not ${forbidden}")
