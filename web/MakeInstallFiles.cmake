# Writes what the page takes from the form's table: the style sheet, the table's rules for the
# form before STYLE_SHEET's; the web app manifest, whose icons it draws from the program's SVG
# icon, with the panel's colour; and the window's caption in the pages as their title: each of
# PAGES is TEMPLATE:PAGE. A template's other @name@ (its files, its notice, its policy's hashes)
# stay, for write-single-file.mjs.
#
#   cmake -DSITE_DIR=... -DNAME=... -DSTART_URL=... -DICON_SOURCE=... -DRSVG_CONVERT=...
#         "-DFORM_TABLE_COMMAND=..." "-DICONS=FILE:SIZE:PURPOSE;..." -DTEMPLATE=...
#         -DSTYLE_SHEET=... "-DPAGES=TEMPLATE:PAGE;..." -P MakeInstallFiles.cmake

execute_process(COMMAND ${FORM_TABLE_COMMAND} --style-sheet OUTPUT_VARIABLE form_rules COMMAND_ERROR_IS_FATAL ANY)
file(READ "${STYLE_SHEET}" style)
file(WRITE "${SITE_DIR}/page.css" "/* The form's table, written by the build. */\n${form_rules}\n${style}")

execute_process(COMMAND ${FORM_TABLE_COMMAND} --page-facts OUTPUT_VARIABLE facts COMMAND_ERROR_IS_FATAL ANY)
foreach(key IN ITEMS title panelColor)
  if(NOT facts MATCHES "(^|\n)${key}=([^\n]+)\n")
    message(FATAL_ERROR "The page's facts have no ${key}: '${facts}'")
  endif()
  set(${key} "${CMAKE_MATCH_2}")
endforeach()
if(NOT panelColor MATCHES "^#[0-9a-f]+$")
  message(FATAL_ERROR "The page's facts give the panel colour as '${panelColor}'")
endif()

# The title is text in the page's markup.
string(REPLACE "&" "&amp;" title "${title}")
string(REPLACE "<" "&lt;" title "${title}")
foreach(name IN ITEMS page_files page_notice inline_script_hashes inline_style_hashes)
  set(${name} "@${name}@")
endforeach()
foreach(page IN LISTS PAGES)
  string(REGEX MATCH "^(.*):([^:]*)$" _ "${page}")
  configure_file("${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" @ONLY)
endforeach()

set(icon_entries "")
foreach(icon IN LISTS ICONS)
  string(REPLACE ":" ";" fields "${icon}")
  list(GET fields 0 file)
  list(GET fields 1 size)
  list(GET fields 2 purpose)
  if(purpose STREQUAL "maskable")
    # A mask may keep no more than the central circle of 80 % of the icon's width; the artwork
    # is round, so 80 % of the width holds it, on an opaque background.
    math(EXPR artwork "${size} * 8 / 10")
    math(EXPR margin "(${size} - ${artwork}) / 2")
    set(placing -w ${artwork} -h ${artwork} --page-width ${size} --page-height ${size}
        --left ${margin} --top ${margin} --background-color "${panelColor}")
  else()
    set(placing -w ${size} -h ${size})
  endif()
  execute_process(COMMAND "${RSVG_CONVERT}" ${placing} --output "${SITE_DIR}/${file}" "${ICON_SOURCE}"
                  COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND icon_entries
       "{\"src\": \"${file}\", \"sizes\": \"${size}x${size}\", \"type\": \"image/png\", \"purpose\": \"${purpose}\"}")
endforeach()
list(JOIN icon_entries ",\n    " icons_json)

configure_file("${TEMPLATE}" "${SITE_DIR}/manifest.webmanifest" @ONLY)
