# Links with the fastest linker the compiler can drive: mold, then lld, else
# the compiler's default. The sanitizer build's test programs carry large debug
# sections, which is where the linker's speed shows most.
# -DKV_LINKER=<name> picks one (for example bfd); the choice is cached.
include(CheckLinkerFlag)

set(KV_LINKER "" CACHE STRING "Linker passed to -fuse-ld= (empty: the fastest one found)")
if(NOT KV_LINKER)
  foreach(candidate mold lld)
    check_linker_flag(CXX -fuse-ld=${candidate} KV_HAVE_LINKER_${candidate})
    if(KV_HAVE_LINKER_${candidate})
      set(KV_LINKER ${candidate} CACHE STRING "Linker passed to -fuse-ld= (empty: the fastest one found)" FORCE)
      break()
    endif()
  endforeach()
endif()
if(KV_LINKER)
  add_link_options(-fuse-ld=${KV_LINKER})
  message(STATUS "Linker: ${KV_LINKER}")
endif()
