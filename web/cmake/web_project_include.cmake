# Included right after the top-level project() in the web configuration (the `web` preset
# sets CMAKE_PROJECT_MergeRun_INCLUDE to this file).
#
# Emscripten's toolchain searches packages only inside its own sysroot, so Debian's
# header-only glm and nlohmann-json are not found there; and their installed config files
# would put /usr/include on the include path, whose host C headers must never mix with the
# sysroot's. Instead this file stages just those two header trees in the build folder, makes
# the targets the engine links (glm::glm, nlohmann_json::nlohmann_json) and points the
# top-level find_package calls at empty config files, so the rest of the build is unchanged.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "web_project_include.cmake belongs to the emscripten build only")
endif()

set(_mergerun_web_deps ${CMAKE_BINARY_DIR}/web-deps)
file(MAKE_DIRECTORY ${_mergerun_web_deps}/include)
foreach(_tree glm nlohmann)
  if(NOT EXISTS /usr/include/${_tree})
    message(FATAL_ERROR "/usr/include/${_tree} is missing: run scripts/bootstrap.sh")
  endif()
  file(CREATE_LINK /usr/include/${_tree} ${_mergerun_web_deps}/include/${_tree} SYMBOLIC)
endforeach()

add_library(mergerun_web_glm INTERFACE)
target_include_directories(mergerun_web_glm SYSTEM INTERFACE ${_mergerun_web_deps}/include)
add_library(glm::glm ALIAS mergerun_web_glm)
add_library(mergerun_web_json INTERFACE)
target_include_directories(mergerun_web_json SYSTEM INTERFACE ${_mergerun_web_deps}/include)
add_library(nlohmann_json::nlohmann_json ALIAS mergerun_web_json)

foreach(_pkg glm nlohmann_json)
  file(WRITE ${_mergerun_web_deps}/${_pkg}/${_pkg}Config.cmake
       "# The web build defines ${_pkg}'s target itself (web/cmake/web_project_include.cmake).\n")
  set(${_pkg}_DIR ${_mergerun_web_deps}/${_pkg} CACHE PATH "" FORCE)
endforeach()

# Toolchain gaps of emscripten 3.1.6 (clang 14, libc++ 14) that the shared engine code meets:
# - its libc++ has no std::atomic<std::shared_ptr> (engine/core/event.h) and no std::bit_cast
#   (engine/tween): standard-conforming stand-ins are force-included (web/compat/libcxx_compat.h);
# The routines hand over through the scheduler's loop (engine/core/routine.h), not through
# symmetric transfer, so the wasm needs no tail calls (no -mtail-call): it runs wherever
# WebGL2 does, Safari before 18.2 and older Chrome and Firefox included.
add_compile_options(-include ${CMAKE_CURRENT_LIST_DIR}/../compat/libcxx_compat.h)

# The web configuration's own checks (web/CMakeLists.txt: wasm tests under node, browser
# tests) register with ctest from web/, so testing is switched on at the top even when the
# native test tree (MERGERUN_TESTS) is off.
enable_testing()

# emcc's JavaScript optimizer needs Debian's node modules (node-acorn) on NODE_PATH. The preset
# sets it; the link rule sets it too, so `cmake --build build/web` works from any shell.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
