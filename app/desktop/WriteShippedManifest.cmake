# Run at install (cmake -P, or install(SCRIPT) with TSY_SHIPPED_FOLDER set):
# lists every file that the starter copies into a user's program folder with
# its SHA-256, one "<sha256>  <path>" line each, in shipped.sha256 beside the
# program. The starter keeps the list it installed last in the user's
# folder, and so knows which of his files he has changed since. The list is
# named in the install's manifest (install_manifest.txt) like every file the
# install puts in place, so that an uninstall from it removes it too.
if(NOT DEFINED TSY_SHIPPED_FOLDER)
  message(FATAL_ERROR "TSY_SHIPPED_FOLDER is not set")
endif()
set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${TSY_SHIPPED_FOLDER}")
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${folder}"
  "${folder}/report/*" "${folder}/Files/*" "${folder}/Help/*")
list(SORT files)
set(lines "")
foreach(file IN LISTS files)
  file(SHA256 "${folder}/${file}" sum)
  string(APPEND lines "${sum}  ${file}\n")
endforeach()
message(STATUS "Installing: ${folder}/shipped.sha256")
file(WRITE "${folder}/shipped.sha256" "${lines}")
# The manifest names files without DESTDIR, as file(INSTALL) records them.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_PREFIX}/${TSY_SHIPPED_FOLDER}/shipped.sha256")
