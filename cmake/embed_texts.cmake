# Writes the C++ source that carries text files as constants; see
# kv_embed_texts in KvEmbed.cmake for the arguments.
include(${LIST})

set(entries "")
foreach(file IN LISTS ${VARIABLE})
  file(READ "${DIR}/${file}" text)
  string(FIND "${text}" ")embed\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} contains the raw string's end marker )embed\"")
  endif()
  string(APPEND entries "    {\"${file}\", R\"embed(${text})embed\"},\n")
endforeach()
list(LENGTH ${VARIABLE} count)

file(WRITE "${OUTPUT}.new" "// Generated from ${DIR} by cmake/embed_texts.cmake: edit those files, not this one.
#include \"${HEADER}\"

namespace ${NAMESPACE} {

static_assert(${count} == ${COUNT}, \"${LIST} and ${COUNT} disagree\");

const std::array<${TYPE}, ${COUNT}> ${ARRAY} = {{
${entries}}};

}  // namespace ${NAMESPACE}
")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
