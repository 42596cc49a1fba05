# Every header compiles on its own: for each header under a folder, a source file that
# includes nothing but it ("prefix" + the header's path below the folder), compiled into the
# object library name. The caller gives the library the include folders, definitions and
# libraries the header's users have. Headers of the other platform's folder (posix/ or
# win32/) are left out.
function(kelvo_check_headers name folder prefix)
  file(GLOB_RECURSE headers RELATIVE ${folder} CONFIGURE_DEPENDS ${folder}/*.h)
  set(sources)
  foreach(header IN LISTS headers)
    if((WIN32 AND header MATCHES "(^|/)posix/") OR (NOT WIN32 AND header MATCHES "(^|/)win32/"))
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${header}" stem)
    set(source ${CMAKE_BINARY_DIR}/header_check/${name}/${stem}.cc)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${prefix}${header}\"\n")
    list(APPEND sources ${source})
  endforeach()
  add_library(${name} OBJECT ${sources})
  target_link_libraries(${name} PRIVATE kelvo_warnings)
endfunction()
