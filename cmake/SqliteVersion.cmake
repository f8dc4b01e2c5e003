# The statistics writes use an upsert without a conflict target
# ("ON CONFLICT DO UPDATE ..."), which SQLite understands from 3.35 on.
#
#   zephyrion_require_sqlite("${SQLite3_VERSION}")
#
# As a script it checks the version given in SQLITE_VERSION:
#   cmake -DSQLITE_VERSION=3.34.1 -P cmake/SqliteVersion.cmake
set(ZEPHYRION_SQLITE_MINIMUM 3.35)

function(zephyrion_require_sqlite version)
  if(version STREQUAL "")
    message(FATAL_ERROR "SQLite ${ZEPHYRION_SQLITE_MINIMUM} or later is required, but the version of the SQLite found "
                        "could not be read from its sqlite3.h.")
  elseif(version VERSION_LESS ZEPHYRION_SQLITE_MINIMUM)
    message(FATAL_ERROR "SQLite ${ZEPHYRION_SQLITE_MINIMUM} or later is required (the statistics are written with "
                        "an upsert without a conflict target), but SQLite ${version} was found. Install a newer "
                        "libsqlite3-dev, or point CMake at one with -DSQLite3_INCLUDE_DIR=... -DSQLite3_LIBRARY=....")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  zephyrion_require_sqlite("${SQLITE_VERSION}")
  message(STATUS "SQLite ${SQLITE_VERSION} is recent enough")
endif()
