# Project-wide compile settings and helpers shared by every module.

add_library(zephyrion_compile_options INTERFACE)
target_include_directories(zephyrion_compile_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(zephyrion_compile_options INTERFACE
  -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# Our own targets only: the libraries' headers are system headers, whose
# warnings the compiler does not report.
if(ZEPHYRION_WERROR)
  target_compile_options(zephyrion_compile_options INTERFACE -Werror)
endif()
if(ZEPHYRION_SANITIZE)
  target_compile_options(zephyrion_compile_options INTERFACE
    -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(zephyrion_compile_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
if(ZEPHYRION_TSAN)
  target_compile_options(zephyrion_compile_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(zephyrion_compile_options INTERFACE -fsanitize=thread)
endif()

# zephyrion_library(<name> SOURCES ... [DEPS ...])
# A static library whose headers are included from the repository root.
function(zephyrion_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC zephyrion_compile_options ${ARG_DEPS})
endfunction()

# zephyrion_test(<name> SOURCES ... [DEPS ...])
# A GoogleTest executable registered with CTest. Tests run headless: SDL uses its
# offscreen video driver and its dummy audio driver.
function(zephyrion_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zephyrion_compile_options ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;ZEPHYRION_DB_PATH=${CMAKE_CURRENT_BINARY_DIR}/${name}.sqlite;ZEPHYRION_SOURCE_DIR=${PROJECT_SOURCE_DIR};ZEPHYRION_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# Adds every immediate subdirectory of the current source directory that has a
# CMakeLists.txt, so that modules are picked up without editing a central list.
function(zephyrion_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      # -DZEPHYRION_ONLY=<regex> limits a developer's build tree to some modules.
      if(ZEPHYRION_ONLY AND NOT child MATCHES "${ZEPHYRION_ONLY}")
        continue()
      endif()
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# zephyrion_embed_texts(<target> <root> <files...>)
# Embeds each text file (a path under <root>) into the binary. The file
# <root>/a/b/c.ron becomes the header "embedded/a/b/c.ron.hpp" declaring
# zephyrion::embedded::a_b_c_ron as a std::string_view.
function(zephyrion_embed_texts target root)
  set(out_root ${CMAKE_CURRENT_BINARY_DIR}/embedded_include)
  set(headers)
  foreach(file IN LISTS ARGN)
    file(RELATIVE_PATH rel ${root} ${file})
    string(MAKE_C_IDENTIFIER ${rel} name)
    set(header ${out_root}/embedded/${rel}.hpp)
    add_custom_command(OUTPUT ${header}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${header} -DNAME=${name}
              -P ${PROJECT_SOURCE_DIR}/cmake/Embed.cmake
      DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/Embed.cmake
      COMMENT "Embedding ${rel}" VERBATIM)
    list(APPEND headers ${header})
  endforeach()
  target_sources(${target} PRIVATE ${headers})
  target_include_directories(${target} PUBLIC ${out_root})
endfunction()

# zephyrion_check_acyclic(<what> <targets...>)
# Stops the configure step when the targets' links among themselves form a
# cycle: every module must sit above the ones it uses.
function(zephyrion_check_acyclic what)
  set(nodes ${ARGN})
  foreach(n IN LISTS nodes)
    set(uses_${n})
    get_target_property(libs ${n} LINK_LIBRARIES)
    if(libs)
      foreach(l IN LISTS libs)
        if(l IN_LIST nodes AND NOT l STREQUAL n)
          list(APPEND uses_${n} ${l})
        endif()
      endforeach()
    endif()
  endforeach()
  # Take away, round by round, the targets that use none of those left.
  set(left ${nodes})
  set(progress TRUE)
  while(progress)
    set(progress FALSE)
    foreach(n IN LISTS left)
      set(free TRUE)
      foreach(d IN LISTS uses_${n})
        if(d IN_LIST left)
          set(free FALSE)
          break()
        endif()
      endforeach()
      if(free)
        list(REMOVE_ITEM left ${n})
        set(progress TRUE)
      endif()
    endforeach()
  endwhile()
  if(left)
    set(detail "")
    foreach(n IN LISTS left)
      set(mine "")
      foreach(d IN LISTS uses_${n})
        if(d IN_LIST left)
          list(APPEND mine ${d})
        endif()
      endforeach()
      string(APPEND detail "\n  ${n} -> ${mine}")
    endforeach()
    message(FATAL_ERROR "The ${what} link graph has a cycle among these targets:${detail}")
  endif()
endfunction()
