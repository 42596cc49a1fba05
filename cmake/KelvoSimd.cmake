# AVX2 row kernels live in source files named *_avx2.cc. Only those files are compiled with
# -mavx2 (GCC, Clang and mingw-w64 alike); the rest of the library keeps the x86-64 baseline
# (SSE2), and the kernels are reached only through a run-time check (src/core/cpu_features.h).
# On Windows the stack is only 16-byte aligned, while GCC may spill 32-byte registers with
# aligned moves: mingw-w64 builds have the assembler turn those into unaligned moves.
function(kelvo_avx2_sources target)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "_avx2\\.cc$")
      set_property(SOURCE ${source} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS
                   -mavx2)
      if(MINGW)
        set_property(SOURCE ${source} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS
                     -Wa,-muse-unaligned-vector-move)
      endif()
    endif()
  endforeach()
endfunction()
