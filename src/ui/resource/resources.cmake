# Pictures of the resource pane: the memory graph's pieces, the library entry, the headings, the
# add button, the memory icons and one icon per pedal model (also shown on the toolbar's Device
# Details button).
set(RES_ART ${PROJECT_SOURCE_DIR}/resources/art/resource)
set(res_entries)
foreach(piece bg_s bg_m bg_e)
  list(APPEND res_entries ${RES_ART}/memory_${piece}.svg images/Resource/memory_${piece}.png 4x8)
endforeach()
foreach(piece in_s in_m in_e ex_s ex_m ex_e)
  list(APPEND res_entries ${RES_ART}/memory_${piece}.svg images/Resource/memory_${piece}.png 4x6)
endforeach()
foreach(model tarvo_kiro tarvo_dabo tarvo_temi tarvo_kiro_zr)
  list(APPEND res_entries
    ${RES_ART}/device_${model}.svg images/Resource/device_${model}.png 32x32
    ${RES_ART}/device_${model}.svg images/ToolBar/${model}_toolbar.png 48x48)
endforeach()
list(APPEND res_entries
  ${RES_ART}/library_icon.svg images/Resource/library_icon.png 48x48
  ${RES_ART}/add.svg images/Resource/add.png 48x48
  ${RES_ART}/memory_internal.svg images/Resource/memory_internal.png 32x32
  ${RES_ART}/memory_external.svg images/Resource/memory_external.png 32x32)
loopdesk_svg_resources(loopdesk_ui NAME loopdesk_resource_images ENTRIES ${res_entries})
