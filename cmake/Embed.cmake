# Turns a text file into a C++ header holding it as a string_view constant.
# Called in script mode: cmake -DINPUT=... -DOUTPUT=... -DNAME=... -P Embed.cmake
file(READ ${INPUT} content)
set(delim "ZEPHYRION_EMBED")
file(WRITE ${OUTPUT}.tmp "// Generated from ${INPUT}; do not edit.\n#pragma once\n#include <string_view>\nnamespace zephyrion::embedded {\ninline constexpr std::string_view ${NAME} = R\"${delim}(${content})${delim}\";\n}\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
