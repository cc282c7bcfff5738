# Turns a binary file into a C++ source that defines a byte array, so assets such as the
# font live inside the program and nothing reads a system path at run time.
# Inputs: INPUT (file), OUTPUT (.cpp to write), SYMBOL (function name in namespace engine).
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR byteCount "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Break the array into lines so compilers and editors cope with the file.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT} by engine/render/cmake/embed_file.cmake; do not edit.\n"
"#include <cstddef>\n#include <cstdint>\n#include <span>\n"
"namespace engine {\n"
"namespace {\nalignas(4) const std::uint8_t kData[${byteCount}] = {\n${bytes}\n};\n}  // namespace\n"
"std::span<const std::uint8_t> ${SYMBOL}() { return {kData, sizeof(kData)}; }\n"
"}  // namespace engine\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
