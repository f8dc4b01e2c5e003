# Project-wide compile settings and helpers shared by every module.

add_library(zephyrion_compile_options INTERFACE)
target_include_directories(zephyrion_compile_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(zephyrion_compile_options INTERFACE
  -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(ZEPHYRION_SANITIZE)
  target_compile_options(zephyrion_compile_options INTERFACE
    -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(zephyrion_compile_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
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
