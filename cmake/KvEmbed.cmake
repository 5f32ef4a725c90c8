# kv_embed_texts(<target> DIR <folder> LIST <list.cmake> VARIABLE <name> HEADER <header>
#                NAMESPACE <namespace> TYPE <record> ARRAY <name> COUNT <constant>)
#
# Compiles text files into <target> as one table: the generated source defines
# `const std::array<TYPE, COUNT> ARRAY` in NAMESPACE, one {path, text} record a
# file in the order LIST's VARIABLE names them (paths relative to DIR). HEADER
# declares the record, the constant and the table. The source is written again
# whenever a listed file, the list or this step changes.
set(KV_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_texts.cmake)

function(kv_embed_texts target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIR;LIST;VARIABLE;HEADER;NAMESPACE;TYPE;ARRAY;COUNT" "")
  include(${arg_LIST})
  list(TRANSFORM ${arg_VARIABLE} PREPEND ${arg_DIR}/ OUTPUT_VARIABLE paths)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${arg_ARRAY}_texts.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DDIR=${arg_DIR} -DLIST=${arg_LIST} -DVARIABLE=${arg_VARIABLE} -DHEADER=${arg_HEADER}
            -DNAMESPACE=${arg_NAMESPACE} -DTYPE=${arg_TYPE} -DARRAY=${arg_ARRAY} -DCOUNT=${arg_COUNT}
            -DOUTPUT=${output} -P ${KV_EMBED_SCRIPT}
    DEPENDS ${KV_EMBED_SCRIPT} ${arg_LIST} ${paths}
    COMMENT "Embedding ${arg_ARRAY}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
