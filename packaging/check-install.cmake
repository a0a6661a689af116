# Installs the built program into a temporary prefix, once plainly and once
# under DESTDIR into a prefix with a blank in its name, and checks what a
# desktop needs: a valid desktop entry whose Exec and Path exist, the icons,
# the metadata and the documents.
# Expects GMS_BUILD_DIR, GMS_WORK_DIR and GMS_APP_ID.
set(failures 0)
macro(fail message)
  message(SEND_ERROR "${message}")
  math(EXPR failures "${failures} + 1")
endmacro()

# A string value of a desktop entry without its escapes.
function(unescape out value)
  string(REPLACE "\\\\" "\n" value "${value}")
  string(REPLACE "\\s" " " value "${value}")
  string(REPLACE "\n" "\\" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${GMS_WORK_DIR}")
foreach(route prefix destdir)
  if(route STREQUAL "prefix")
    set(root "")
    set(prefix "${GMS_WORK_DIR}/prefix")
    set(command ${CMAKE_COMMAND} --install "${GMS_BUILD_DIR}" --prefix "${prefix}")
  else()
    set(root "${GMS_WORK_DIR}/destdir")
    set(prefix "/opt/gms training")
    set(command ${CMAKE_COMMAND} -E env "DESTDIR=${root}" ${CMAKE_COMMAND} --install "${GMS_BUILD_DIR}" --prefix "${prefix}")
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    fail("${route}: install failed: ${output}")
    continue()
  endif()

  set(entry "${root}${prefix}/share/applications/${GMS_APP_ID}.desktop")
  if(NOT EXISTS "${entry}")
    fail("${route}: no desktop entry ${entry}")
    continue()
  endif()
  execute_process(COMMAND desktop-file-validate "${entry}" RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT result EQUAL 0 OR NOT output STREQUAL "")
    fail("${route}: desktop-file-validate: ${output}")
  endif()

  file(STRINGS "${entry}" exec_line REGEX "^Exec=")
  file(STRINGS "${entry}" path_line REGEX "^Path=")
  string(REGEX REPLACE "^Exec=" "" exec "${exec_line}")
  unescape(exec "${exec}")
  if(exec MATCHES "^\"(.*)\"$") # a quoted program path: drop the quotes and the escapes inside them
    string(REGEX REPLACE "\\\\([\"`$\\\\])" "\\1" exec "${CMAKE_MATCH_1}")
  endif()
  string(REGEX REPLACE "^Path=" "" path "${path_line}")
  unescape(path "${path}")
  if(NOT exec STREQUAL "${prefix}/bin/gms-training")
    fail("${route}: Exec names ${exec}, not the installed program")
  endif()
  if(NOT EXISTS "${root}${exec}" OR IS_DIRECTORY "${root}${exec}")
    fail("${route}: the program of Exec=${exec} is not there")
  endif()
  if(NOT IS_DIRECTORY "${root}${path}" OR NOT EXISTS "${root}${path}/theory.htm" OR NOT EXISTS "${root}${path}/main.htm")
    fail("${route}: Path=${path} is not the documents' folder")
  endif()

  foreach(file
      share/icons/hicolor/16x16/apps/${GMS_APP_ID}.png share/icons/hicolor/24x24/apps/${GMS_APP_ID}.png
      share/icons/hicolor/32x32/apps/${GMS_APP_ID}.png share/icons/hicolor/48x48/apps/${GMS_APP_ID}.png
      share/icons/hicolor/64x64/apps/${GMS_APP_ID}.png share/icons/hicolor/128x128/apps/${GMS_APP_ID}.png
      share/icons/hicolor/256x256/apps/${GMS_APP_ID}.png share/icons/hicolor/scalable/apps/${GMS_APP_ID}.svg
      share/metainfo/${GMS_APP_ID}.metainfo.xml share/doc/gms-training/LICENSE share/man/man1/gms-training.1.gz
      share/man/man1/gms-solve.1.gz share/gms-training/docs/examples/roads.csv
      share/gms-training/docs/examples/places.csv)
    if(NOT EXISTS "${root}${prefix}/${file}")
      fail("${route}: ${file} is missing")
    endif()
  endforeach()
  # The command-line solver runs from the installation on its sample network.
  if(route STREQUAL "prefix")
    execute_process(COMMAND "${prefix}/bin/gms-solve" "${prefix}/share/gms-training/docs/examples/roads.csv" -k 3
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0 OR NOT output MATCHES "Оптимальная стратегия № [0-9]+: ")
      fail("${route}: gms-solve on the sample network: ${result} ${output}")
    endif()
  elseif(NOT EXISTS "${root}${prefix}/bin/gms-solve")
    fail("${route}: bin/gms-solve is missing")
  endif()
  foreach(size 16 24 32 48 64 128 256)
    set(png "${root}${prefix}/share/icons/hicolor/${size}x${size}/apps/${GMS_APP_ID}.png")
    if(EXISTS "${png}")
      file(READ "${png}" header OFFSET 16 LIMIT 8 HEX) # width and height from the image header
      string(SUBSTRING "${header}" 0 8 width_hex)
      string(SUBSTRING "${header}" 8 8 height_hex)
      math(EXPR width "0x${width_hex}")
      math(EXPR height "0x${height_hex}")
      if(NOT width EQUAL size OR NOT height EQUAL size)
        fail("${route}: the ${size}x${size} icon is ${width}x${height}")
      endif()
    endif()
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} installation checks failed")
endif()
