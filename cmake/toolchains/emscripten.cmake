# The WebAssembly build through Debian's emscripten, with what its version 3.1.6 needs next to
# a newer Node.js than Debian's own.

find_program(KANTROLLBAHN_EM_CONFIG em-config REQUIRED)
execute_process(COMMAND "${KANTROLLBAHN_EM_CONFIG}" EMSCRIPTEN_ROOT
                OUTPUT_VARIABLE emscripten_root OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
find_program(KANTROLLBAHN_NODE NAMES node nodejs REQUIRED)

# Emscripten's own runner setting adds a flag that a newer node rejects; and its output, run
# under a node that has fetch(), would fetch the .wasm instead of reading the file.
set(CMAKE_CROSSCOMPILING_EMULATOR "${KANTROLLBAHN_NODE};--no-experimental-fetch"
    CACHE STRING "Runs the WebAssembly programs, for the tests")

include("${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")

# Linking at -O2 and above runs emscripten's optimizer under node, which needs the acorn
# module; only Debian's own node finds Debian's module folder by itself.
execute_process(COMMAND dpkg-query -L node-acorn OUTPUT_VARIABLE acorn_files COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "\n(/[^\n]*/nodejs)/acorn\n" acorn_line "\n${acorn_files}\n")
if(NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "The node-acorn package installs no acorn module folder")
endif()
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${CMAKE_MATCH_1}")

# Frames of 2012 x 994 and more need more than the initial memory.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sALLOW_MEMORY_GROWTH=1")
