# The program's icon is drawn once, as icons/tavelorin.svg. Every bitmap of it, the icon
# theme's sizes and the window icon in the program's resources alike, is rendered from
# that drawing by this one rule.
find_program(RSVG_CONVERT rsvg-convert)
set(TAVELORIN_ICON_SVG ${CMAKE_CURRENT_LIST_DIR}/icons/tavelorin.svg)

# Adds the command that renders the icon at SIZE by SIZE pixels into the file PNG.
function(tavelorin_render_icon size png)
  get_filename_component(directory ${png} DIRECTORY)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${directory}
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${TAVELORIN_ICON_SVG}
    DEPENDS ${TAVELORIN_ICON_SVG}
    COMMENT "Rendering the ${size} px icon"
    VERBATIM)
endfunction()
