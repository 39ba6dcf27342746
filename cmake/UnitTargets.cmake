# Helpers that give every deliverable, test and fuzz target the same shape.
#
# The build tree holds the board's tree under ${UNIT_APP_DIR} (bin, lib, scripts,
# config), so programs run from the build exactly as from an installed /app.

# 64-bit file offsets and inode numbers on the 32-bit board as well (off_t,
# ino_t, struct stat, readdir): without them stat and readdir fail with
# EOVERFLOW on large files and on file systems that hand out large inode
# numbers or directory offsets. No effect on 64-bit hosts.
add_compile_definitions(_FILE_OFFSET_BITS=64)

set(UNIT_APP_DIR "${CMAKE_BINARY_DIR}/app")
file(MAKE_DIRECTORY "${UNIT_APP_DIR}/bin" "${UNIT_APP_DIR}/lib" "${UNIT_APP_DIR}/scripts"
     "${UNIT_APP_DIR}/config")

# unit_library(<target> CORE <static core target>)
# A shared deliverable named exactly <target> (for example libmsgbus) made of its
# static core. Only symbols marked RL_EXPORT are visible.
function(unit_library target)
  cmake_parse_arguments(ARG "" "CORE" "" ${ARGN})
  add_library(${target} SHARED "${CMAKE_SOURCE_DIR}/cmake/empty.cc")
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${ARG_CORE}>")
  get_target_property(public_libs ${ARG_CORE} UNIT_PUBLIC_LIBS)
  if(public_libs)
    target_link_libraries(${target} INTERFACE ${public_libs})
  endif()
  target_include_directories(${target} INTERFACE
                             $<TARGET_PROPERTY:${ARG_CORE},INTERFACE_INCLUDE_DIRECTORIES>)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY "${UNIT_APP_DIR}/lib"
    BUILD_RPATH "$ORIGIN"
    INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${target} LIBRARY DESTINATION lib)
endfunction()

# unit_core(<target> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# The static, position-independent core of a library; tests link it directly.
# A core names the other libraries it needs by their shared deliverables
# (liblogsink, not logsink_core), so that no shared library carries a second
# copy of another one's code and state.
function(unit_core target)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/include")
    target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include")
  endif()
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  set_property(TARGET ${target} PROPERTY UNIT_PUBLIC_LIBS "${ARG_PUBLIC_LIBS}")
endfunction()

# unit_program(<target> SOURCES ... [LIBS ...] [NOINSTALL])
# A program of the board tree, in app/bin, finding its libraries in ../lib.
function(unit_program target)
  cmake_parse_arguments(ARG "NOINSTALL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${UNIT_APP_DIR}/bin"
    BUILD_RPATH "$ORIGIN/../lib"
    INSTALL_RPATH "$ORIGIN/../lib"
    ENABLE_EXPORTS ON)
  if(NOT ARG_NOINSTALL)
    install(TARGETS ${target} RUNTIME DESTINATION bin)
  endif()
endfunction()

# unit_files(DESTINATION <scripts|config> FILES ...)
# Ships plain files (scripts, defaults) in the board tree.
function(unit_files)
  cmake_parse_arguments(ARG "" "DESTINATION" "FILES" ${ARGN})
  foreach(f ${ARG_FILES})
    get_filename_component(name "${f}" NAME)
    configure_file("${f}" "${UNIT_APP_DIR}/${ARG_DESTINATION}/${name}" COPYONLY)
  endforeach()
  install(FILES ${ARG_FILES} DESTINATION ${ARG_DESTINATION}
          PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                      WORLD_READ WORLD_EXECUTE)
endfunction()

# unit_test(<name> SOURCES ... [LIBS ...] [LABEL unit|sandbox|peer] [TIMEOUT s] [ON_HOST])
# A GoogleTest program beside the code it tests. `unit` tests run as they are;
# `sandbox` and `peer` tests run inside a fresh unit sandbox, where the board's
# literal paths (/var/ipc, /config, /dev/mtdN, ...) belong to the test alone,
# unless ON_HOST says the test starts sandboxes itself.
function(unit_test name)
  cmake_parse_arguments(ARG "ON_HOST" "LABEL;TIMEOUT" "SOURCES;LIBS;ARGS" ${ARGN})
  if(NOT BUILD_TESTING)
    return()
  endif()
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(ARG_LABEL STREQUAL "unit" OR (ARG_ON_HOST AND NOT CMAKE_CROSSCOMPILING))
    add_test(NAME ${name} COMMAND ${name} ${ARG_ARGS})
  elseif(NOT CMAKE_CROSSCOMPILING)
    add_test(NAME ${name}
             COMMAND $<TARGET_FILE:sandbox> run --app "${UNIT_APP_DIR}:ro"
                     --bind "${CMAKE_SOURCE_DIR}:ro" --bind "${CMAKE_BINARY_DIR}"
                     -- $<TARGET_FILE:${name}> ${ARG_ARGS})
  else()
    return()
  endif()
  set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT})
endfunction()

# unit_fuzzer(<name> SOURCES ... [LIBS ...] CORPUS <dir>)
# A libFuzzer target. Built with -fsanitize=fuzzer under UNIT_FUZZ and clang;
# otherwise linked with a replay driver. Either way ctest replays its corpus.
function(unit_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT BUILD_TESTING)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(UNIT_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_test(NAME ${name}_corpus COMMAND ${name} -runs=0 "${ARG_CORPUS}")
  else()
    target_link_libraries(${name} PRIVATE fuzz_replay)
    add_test(NAME ${name}_corpus COMMAND ${name} "${ARG_CORPUS}")
  endif()
  set_tests_properties(${name}_corpus PROPERTIES LABELS unit TIMEOUT 120)
endfunction()
