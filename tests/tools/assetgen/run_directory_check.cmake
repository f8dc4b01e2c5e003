# Checks that `make run` starts the game where ./assets is the generated pack:
# the run recipe's working directory must be a build directory (it holds the
# game and ./config), and a build directory's ./assets must resolve to a
# directory holding every manifest and the folders read from the working
# directory. Arguments: -DMAKEFILE=<Makefile> -DBUILD_DIR=<this build> -DMANIFESTS=<names>.
file(READ "${MAKEFILE}" makefile)
string(REGEX MATCH "\nrun:[^\n]*\n\t([^\n]*)" recipe "${makefile}")
set(line "${CMAKE_MATCH_1}")
if(NOT line MATCHES "^cd (build/[A-Za-z0-9_.-]+) && \\./zephyrion( |$)")
  message(FATAL_ERROR "`make run` does not start ./zephyrion from inside a build directory: '${line}'")
endif()

set(root "${BUILD_DIR}/assets")
if(NOT IS_DIRECTORY "${root}")
  message(FATAL_ERROR "'${root}' is not a directory")
endif()
file(REAL_PATH "${root}" resolved)
set(missing)
foreach(manifest IN LISTS MANIFESTS)
  if(NOT EXISTS "${resolved}/${manifest}_assets.assets.ron")
    list(APPEND missing "${manifest}_assets.assets.ron")
  endif()
endforeach()
foreach(dir texture/backgrounds models/planets)
  if(NOT IS_DIRECTORY "${resolved}/${dir}")
    list(APPEND missing "${dir}/")
  endif()
endforeach()
if(NOT EXISTS "${resolved}/texture/window_icon.png")
  list(APPEND missing "texture/window_icon.png")
endif()
if(missing)
  message(FATAL_ERROR "'${root}' (${resolved}) lacks: ${missing}")
endif()
