# Faces of the options pane's single, loop and reverse buttons.
loopdesk_svg_resources(loopdesk_ui NAME loopdesk_option_images ENTRIES
  ${ART}/options/single.svg images/Options/single.png 48x48
  ${ART}/options/loop.svg images/Options/loop.png 48x48
  ${ART}/options/reverse.svg images/Options/reverse.png 48x48)
