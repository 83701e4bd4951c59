# Icons and fonts of the application, packed into quenlark_core's resources:
#   :/Icons/<name>.svg        the 40 monochrome icons (tinted when drawn)
#   :/Icons/QuenlarkApplication.svg  the application's icon, in colour (windows, About box)
#   :/Fonts/<resource>.<ext>  the ten faces that Theme asks for by PostScript name
#   :/Licenses/<set>          the licence of every set taken from outside
# The icon sets and the monospaced face come from npm (tools/setup.sh unpacks them into
# third_party/npm); the interface and text faces from Debian font packages.

set(QUENLARK_NPM_ASSETS "${PROJECT_SOURCE_DIR}/third_party/npm" CACHE PATH
  "Folder where tools/setup.sh unpacks the icon sets and the monospaced face")
set(QUENLARK_FONT_ROOT "/usr/share/fonts" CACHE PATH "Where the Debian font packages install")

set(boxicons "${QUENLARK_NPM_ASSETS}/boxicons")
set(fontawesome "${QUENLARK_NPM_ASSETS}/@fortawesome/fontawesome-free")
set(geist "${QUENLARK_NPM_ASSETS}/geist")

# Icon names follow the open sets they come from: "Bi…" are Boxicons' regular drawings
# ("BiUpArrowAlt" is svg/regular/bx-up-arrow-alt.svg), "Fa…" Font Awesome's solid ones.
set(boxicon_names
  BiUpArrowAlt BiSearch BiSearchAlt BiNews BiMenu BiHash BiGroup BiListUl BiTrash BiBookmark
  BiBadgeCheck BiHighlight BiRss BiPlus BiRefresh BiDockRight BiGlobe BiChevronUp BiChevronDown
  BiShareAlt BiDotsHorizontalRounded BiChat BiPencil BiLockAlt BiEnvelope BiCog BiSliderAlt
  BiPin BiX BiWindows BiCheck BiCheckCircle BiStar BiExtension BiSun BiEqualizer BiWrench
  BiTransfer)

# Every file is copied under its resource name into one folder of the build, which becomes
# the resource root, and noted in the list named `list`.
set(artwork "${CMAKE_CURRENT_BINARY_DIR}/artwork")
set(artwork_files)
set(font_files)
function(add_artwork list source alias)
  configure_file("${source}" "${artwork}/${alias}" COPYONLY)
  set(${list} ${${list}} "${artwork}/${alias}" PARENT_SCOPE)
endfunction()

set(icon_files "${CMAKE_CURRENT_SOURCE_DIR}/Resources/Icons/Quenlark.svg"
  "${CMAKE_CURRENT_SOURCE_DIR}/Resources/Icons/QuenlarkApplication.svg")
set(icon_aliases "Icons/Quenlark.svg" "Icons/QuenlarkApplication.svg")
foreach(name ${boxicon_names})
  string(REGEX REPLACE "^Bi" "" stem "${name}")
  string(REGEX REPLACE "([a-z0-9])([A-Z])" "\\1-\\2" stem "${stem}")
  string(TOLOWER "${stem}" stem)
  list(APPEND icon_files "${boxicons}/svg/regular/bx-${stem}.svg")
  list(APPEND icon_aliases "Icons/${name}.svg")
endforeach()
list(APPEND icon_files "${fontawesome}/svgs/solid/chevron-left.svg")
list(APPEND icon_aliases "Icons/FaChevronLeft.svg")
# The link symbol of the reader's selection menu, beside the interface's icons.
list(APPEND icon_files "${boxicons}/svg/regular/bx-link.svg")
list(APPEND icon_aliases "Icons/BiLink.svg")

foreach(file ${icon_files})
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "Icon ${file} is missing: run tools/setup.sh to unpack the icon sets.")
  endif()
endforeach()

# Face resource name -> installed file. Die Grotesk's cuts become Inter (A: the text cut in
# three weights; B and C, the headline and display cuts, Inter Display Bold), Tiempos Text
# becomes Vollkorn, Geist Mono is itself. Theme maps PostScript names to these resources.
set(font_table
  "die-grotesk-a-regular|${QUENLARK_FONT_ROOT}/opentype/inter/Inter-Regular.otf"
  "die-grotesk-a-medium|${QUENLARK_FONT_ROOT}/opentype/inter/Inter-Medium.otf"
  "die-grotesk-a-bold|${QUENLARK_FONT_ROOT}/opentype/inter/Inter-Bold.otf"
  "die-grotesk-b-bold|${QUENLARK_FONT_ROOT}/opentype/inter/InterDisplay-Bold.otf"
  "die-grotesk-c-bold|${QUENLARK_FONT_ROOT}/opentype/inter/InterDisplay-Bold.otf"
  "tiempos-text-regular|${QUENLARK_FONT_ROOT}/truetype/vollkorn/Vollkorn-Regular.ttf"
  "tiempos-text-regular-italic|${QUENLARK_FONT_ROOT}/truetype/vollkorn/Vollkorn-Italic.ttf"
  "tiempos-text-semibold|${QUENLARK_FONT_ROOT}/truetype/vollkorn/Vollkorn-SemiBold.ttf"
  "tiempos-text-semibold-italic|${QUENLARK_FONT_ROOT}/truetype/vollkorn/Vollkorn-SemiBoldItalic.ttf"
  "geist-mono|${geist}/dist/fonts/geist-mono/GeistMono-Regular.ttf")

foreach(file alias IN ZIP_LISTS icon_files icon_aliases)
  add_artwork(artwork_files "${file}" "${alias}")
endforeach()

foreach(entry ${font_table})
  string(REPLACE "|" ";" pair "${entry}")
  list(GET pair 0 resource)
  list(GET pair 1 file)
  if(EXISTS "${file}")
    get_filename_component(extension "${file}" LAST_EXT)
    add_artwork(font_files "${file}" "Fonts/${resource}${extension}")
  else()
    # The application falls back to the system font for a face that is missing.
    message(WARNING "Font ${file} is missing: run tools/setup.sh; ${resource} falls back to the system font.")
  endif()
endforeach()

set(license_files "${boxicons}/LICENSE" "${fontawesome}/LICENSE.txt" "${geist}/LICENSE.txt"
  "${QUENLARK_FONT_ROOT}/../doc/fonts-inter/copyright"
  "${QUENLARK_FONT_ROOT}/../doc/fonts-vollkorn/copyright")
set(license_aliases Licenses/boxicons Licenses/fontawesome-free Licenses/geist
  Licenses/inter Licenses/vollkorn)
foreach(file alias IN ZIP_LISTS license_files license_aliases)
  if(EXISTS "${file}")
    add_artwork(artwork_files "${file}" "${alias}")
  endif()
endforeach()

qt_add_resources(quenlark_core "artwork" PREFIX "/" BASE "${artwork}" FILES ${artwork_files})
# Stored uncompressed: the faces are registered straight from the program's own pages.
qt_add_resources(quenlark_core "fonts" PREFIX "/" BASE "${artwork}" FILES ${font_files} OPTIONS --no-compress)
