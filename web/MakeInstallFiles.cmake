# Writes the web app manifest and draws its icons from the program's SVG icon.
#
#   cmake -DSITE_DIR=... -DNAME=... -DSTART_URL=... -DICON_SOURCE=... -DRSVG_CONVERT=...
#         "-DPANEL_COLOR_COMMAND=..." "-DICONS=FILE:SIZE:PURPOSE;..." -DTEMPLATE=... -P MakeInstallFiles.cmake

execute_process(COMMAND ${PANEL_COLOR_COMMAND} OUTPUT_VARIABLE panel_color
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT panel_color MATCHES "^#[0-9a-f]+$")
  message(FATAL_ERROR "The panel colour tool printed '${panel_color}'")
endif()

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
        --left ${margin} --top ${margin} --background-color "${panel_color}")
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
