# Turns a text file into a C++ source that holds its bytes, so the program
# carries the text inside itself and never reads it at run time. Run as
#   cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DSYMBOL=<name> -P embed_text.cmake
# The source defines, in namespace torvane,
#   extern const unsigned char <SYMBOL>[];  // the bytes, then one NUL
#   extern const std::size_t <SYMBOL>Size;  // the number of bytes, NUL not counted
foreach(var INPUT OUTPUT SYMBOL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed_text.cmake needs -D${var}=...")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
# Sixteen bytes to a line keeps the generated file readable. CMake's regular
# expressions have no counted repetition, hence the spelled-out pattern.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x..," 16 sixteen)
string(REGEX REPLACE "(${sixteen})" "\\1\n  " bytes "${bytes}")

file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT} by embed_text.cmake; do not edit.
#include <cstddef>

namespace torvane {

extern const unsigned char ${SYMBOL}[];
extern const std::size_t ${SYMBOL}Size;

const unsigned char ${SYMBOL}[] = {
  ${bytes}0x00};
const std::size_t ${SYMBOL}Size = ${size};

}  // namespace torvane
")
# Only a changed text touches the output, so an unchanged one rebuilds nothing.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
