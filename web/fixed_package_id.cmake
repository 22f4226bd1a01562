# Gives the preloaded data's package in vortan.js an id made from the data itself: the
# packager writes a random one, which would make every build of the same sources differ.
#   cmake -DJS=site/vortan.js -DDATA=site/vortan.data -DSTAMP=site/vortan.js.id -P fixed_package_id.cmake
file(SHA256 ${DATA} digest)
string(REGEX REPLACE "^(........)(....)(....)(....)(............).*$" "\\1-\\2-\\3-\\4-\\5" id "${digest}")
file(READ ${JS} text)
string(REGEX REPLACE "\"package_uuid\":\"[^\"]*\"" "\"package_uuid\":\"${id}\"" fixed "${text}")
if(NOT fixed STREQUAL text)
  file(WRITE ${JS}.new "${fixed}")
  file(RENAME ${JS}.new ${JS})
endif()
file(WRITE ${STAMP} "${id}\n")
