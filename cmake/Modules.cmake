# hzvtxl_module(<name> CORE|GUI SOURCES ... [DEPS ...])
#
# Each folder of src/ builds one or two small static modules. CORE modules make up the
# core library and may link Qt Core and Qt Gui but never Qt Widgets; GUI modules make up
# the GUI library. The aggregate targets hzvtxl_core and hzvtxl_gui link them all.
function(hzvtxl_module name layer)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC hzvtxl_options ${M_DEPS})
  if(layer STREQUAL "CORE")
    foreach(dep IN LISTS M_DEPS)
      if(dep MATCHES "Widgets|^gui_")
        message(FATAL_ERROR "core module ${name} must not depend on ${dep}")
      endif()
    endforeach()
    set_property(GLOBAL APPEND PROPERTY HZVTXL_CORE_MODULES ${name})
  elseif(layer STREQUAL "GUI")
    set_property(GLOBAL APPEND PROPERTY HZVTXL_GUI_MODULES ${name})
  else()
    message(FATAL_ERROR "hzvtxl_module: layer must be CORE or GUI")
  endif()
endfunction()
