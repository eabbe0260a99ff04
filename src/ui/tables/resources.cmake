# Pictures of the loop tables: the rating stars, the mark of a loop that clicks where it repeats
# and the grip of the content pane's title bars.
set(TABLE_ART ${PROJECT_SOURCE_DIR}/resources/art/tables)
loopdesk_svg_resources(loopdesk_ui NAME loopdesk_table_images ENTRIES
  ${TABLE_ART}/star_r0.svg images/Content/star_r0.png 70x14
  ${TABLE_ART}/star_r1.svg images/Content/star_r1.png 70x14
  ${TABLE_ART}/star_r2.svg images/Content/star_r2.png 70x14
  ${TABLE_ART}/star_r3.svg images/Content/star_r3.png 70x14
  ${TABLE_ART}/star_r4.svg images/Content/star_r4.png 70x14
  ${TABLE_ART}/star_r5.svg images/Content/star_r5.png 70x14
  ${TABLE_ART}/star_db.svg images/Content/star_db.png 70x14
  ${TABLE_ART}/star_nn.svg images/Content/star_nn.png 14x14
  ${TABLE_ART}/click_mark.svg images/Content/click_mark.png 32x32
  ${TABLE_ART}/titlebar_grip.svg images/Content/titlebar_grip.png 12x16)
