# Writes the C++ source that carries the art files as text constants, in the
# order of files.cmake:
#   cmake -DART_DIR=<this folder> -DOUTPUT=<source to write> -P embed.cmake
include(${CMAKE_CURRENT_LIST_DIR}/files.cmake)

set(entries "")
foreach(file IN LISTS kv_launcher_art_files)
  file(READ "${ART_DIR}/${file}" text)
  string(FIND "${text}" ")art\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} contains the raw string's end marker )art\"")
  endif()
  string(APPEND entries "    {\"${file}\", R\"art(${text})art\"},\n")
endforeach()
list(LENGTH kv_launcher_art_files count)

file(WRITE "${OUTPUT}.new" "// Generated from kv-launcher/art by embed.cmake: edit the art, not this file.
#include \"kelvarn_launcher/app/art.hpp\"

namespace kelvarn_launcher::app {

static_assert(${count} == art_file_count, \"files.cmake and art_file_count disagree\");

const std::array<ArtFile, art_file_count> art = {{
${entries}}};

}  // namespace kelvarn_launcher::app
")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
