# Brings the game's icons into the browser build. The icons are drawn by the native program
# (`mergerun --icons`, offscreen, software GL), which the WebAssembly toolchain cannot build,
# so they come from a native build of the same tree: NATIVE_BUILD_DIR (the release preset's
# folder by default), configured here first when it does not exist yet.
#   cmake -DSOURCE_DIR=<tree> -DNATIVE_BUILD_DIR=<dir> -DOUT_DIR=<dir> -P native_icons.cmake
foreach(var SOURCE_DIR NATIVE_BUILD_DIR OUT_DIR)
  if(NOT ${var})
    message(FATAL_ERROR "native_icons.cmake needs -D${var}=...")
  endif()
endforeach()
if(NOT EXISTS ${NATIVE_BUILD_DIR}/CMakeCache.txt)
  message(STATUS "icons: configuring a native build in ${NATIVE_BUILD_DIR}")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${NATIVE_BUILD_DIR} -DCMAKE_BUILD_TYPE=Release
                  RESULT_VARIABLE result)
  if(result)
    message(FATAL_ERROR "icons: configuring ${NATIVE_BUILD_DIR} failed")
  endif()
endif()
# Only the program and its icons, not the native tests; two jobs, beside the web build's own.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${NATIVE_BUILD_DIR} --target mergerun_icons --parallel 2
                RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "icons: building mergerun_icons in ${NATIVE_BUILD_DIR} failed")
endif()
file(MAKE_DIRECTORY ${OUT_DIR})
foreach(size 64 128 192 256 512)
  file(COPY_FILE ${NATIVE_BUILD_DIR}/app/icons/mergerun-${size}.png ${OUT_DIR}/mergerun-${size}.png ONLY_IF_DIFFERENT)
endforeach()
