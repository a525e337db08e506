# Generated assets: every tools/gen_*.py writes into ${BM_ASSET_GEN}. Each
# generator is deterministic and re-runs only when a tool or its inputs change.
file(GLOB BM_ASSET_TOOLS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_*.py)
file(GLOB_RECURSE BM_ASSET_INPUTS CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/assets/*.txt ${CMAKE_SOURCE_DIR}/assets/*.json ${CMAKE_SOURCE_DIR}/tools/*.py)
set(BM_ASSET_STAMPS)
foreach(tool ${BM_ASSET_TOOLS})
  get_filename_component(tool_name ${tool} NAME_WE)
  set(stamp ${BM_ASSET_GEN}/.${tool_name}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${tool} --src ${BM_ASSET_SRC} --out ${BM_ASSET_GEN}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${tool} ${BM_ASSET_INPUTS}
    COMMENT "Generating assets: ${tool_name}"
    VERBATIM)
  list(APPEND BM_ASSET_STAMPS ${stamp})
endforeach()
file(MAKE_DIRECTORY ${BM_ASSET_GEN})
add_custom_target(bm_assets ALL DEPENDS ${BM_ASSET_STAMPS})
