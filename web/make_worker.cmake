# Writes the service worker from its template: the site's files to keep, and a version made of
# their contents, so that any change to them is a new copy.
#   cmake -DSITE=DIR -DTEMPLATE=FILE -DOUTPUT=FILE -DFILES=a,b,... -DVERSION_FILE=NAME -P make_worker.cmake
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
# The version for the page too, kept with it (and not part of the version itself): a page
# that a copy serves asks the copy's worker for its version and offers a reload when they differ.
string(APPEND quoted ", '${VERSION_FILE}'")
set(SITE_FILES ${quoted})
file(WRITE ${SITE}/${VERSION_FILE}.new "// The version of the page's files, which its offline copy is named after.\nself.VortanSiteVersion = '${SITE_VERSION}';\n")
file(RENAME ${SITE}/${VERSION_FILE}.new ${SITE}/${VERSION_FILE})
configure_file(${TEMPLATE} ${OUTPUT}.new @ONLY)
file(RENAME ${OUTPUT}.new ${OUTPUT})
