# Writes a C++ source that holds a file's bytes: cmake -DINPUT=F -DOUTPUT=S -DNAME=N -P embed_file.cmake
# defines `const unsigned char N[]` and `const std::size_t NSize`.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.new "// Made from ${INPUT} when building; do not edit.\n#include <cstddef>\n\nextern const unsigned char ${NAME}[];\nextern const std::size_t ${NAME}Size;\nconst unsigned char ${NAME}[] = {\n${bytes}\n};\nconst std::size_t ${NAME}Size = ${size};\n")
file(RENAME ${OUTPUT}.new ${OUTPUT})
