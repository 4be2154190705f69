# Writes the README of the installed examples from examples/README.md, run by
# cmake --install (and so by cpack): the program is "antview" on PATH, the
# examples are named by their installed folder, and the section on remaking
# the listings, which needs the source tree, is left out.
# In: EXAMPLES_README_SOURCE, EXAMPLES_DATADIR (relative to the prefix, or
# absolute), and CMAKE_INSTALL_PREFIX and DESTDIR as cmake --install sets them.
if(IS_ABSOLUTE "${EXAMPLES_DATADIR}")
  set(examples "${EXAMPLES_DATADIR}/antview/examples")
else()
  set(examples "${CMAKE_INSTALL_PREFIX}/${EXAMPLES_DATADIR}/antview/examples")
endif()
file(READ "${EXAMPLES_README_SOURCE}" text)
string(FIND "${text}" "\n## Remaking the listings" remaking)
if(remaking GREATER -1)
  string(SUBSTRING "${text}" 0 ${remaking} text)
endif()
string(REPLACE "build/app/antview" "antview" text "${text}")
string(REPLACE "examples/" "${examples}/" text "${text}")
string(FIND "${text}" "\n" first_line_end)
string(SUBSTRING "${text}" 0 ${first_line_end} title)
math(EXPR rest_start "${first_line_end} + 1")
string(SUBSTRING "${text}" ${rest_start} -1 rest)
set(where "
The files named here are installed in `${examples}`. antview writes its
reports and pictures where they are named, so run the commands below from a
folder you can write in.
")
set(readme "$ENV{DESTDIR}${examples}/README.md")
file(WRITE "${readme}" "${title}\n${where}${rest}")
message(STATUS "Installing: ${readme}")
