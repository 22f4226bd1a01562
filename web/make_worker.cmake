# Writes the service worker from its template: the site's files to keep, and a version made of
# their contents, so that any change to them is a new copy.
#   cmake -DSITE=DIR -DTEMPLATE=FILE -DOUTPUT=FILE -DFILES=a,b,... -P make_worker.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(digests "")
set(quoted "'./'")
foreach(file ${FILES})
  file(MD5 ${SITE}/${file} digest)
  string(APPEND digests "${file}:${digest}\n")
  string(APPEND quoted ", '${file}'")
endforeach()
string(MD5 version "${digests}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
set(SITE_FILES ${quoted})
configure_file(${TEMPLATE} ${OUTPUT}.new @ONLY)
file(RENAME ${OUTPUT}.new ${OUTPUT})
