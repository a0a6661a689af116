# Runs at install time: writes the desktop entry for the prefix being
# installed to (CMAKE_INSTALL_PREFIX as given to "cmake --install" or to
# CPack) and installs it, DESTDIR included. Expects GMS_DESKTOP_TEMPLATE,
# GMS_STAGING_DIR, GMS_APP_ID, GMS_BINDIR, GMS_DOCSDIR and GMS_APPSDIR (the
# last three relative to the prefix, or absolute).
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)

function(gms_full_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

gms_full_path(program "${GMS_BINDIR}/gms-training")
gms_full_path(GMS_DOCS_DIR "${GMS_DOCSDIR}")
gms_full_path(appsdir "${GMS_APPSDIR}")

# Exec takes a command line: a program path with blanks or reserved characters
# goes in double quotes, with '"', '`', '$' and '\' escaped inside them. Both
# keys are string values, whose own escape doubles every backslash.
string(REPLACE "\\" "\\\\" GMS_DOCS_DIR "${GMS_DOCS_DIR}")
set(GMS_EXEC "${program}")
if(GMS_EXEC MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" GMS_EXEC "${GMS_EXEC}")
  set(GMS_EXEC "\"${GMS_EXEC}\"")
endif()
string(REPLACE "\\" "\\\\" GMS_EXEC "${GMS_EXEC}")

configure_file("${GMS_DESKTOP_TEMPLATE}" "${GMS_STAGING_DIR}/${GMS_APP_ID}.desktop" @ONLY)
file(INSTALL DESTINATION "${appsdir}" TYPE FILE FILES "${GMS_STAGING_DIR}/${GMS_APP_ID}.desktop")
