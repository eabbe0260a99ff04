# The player's volume icons.
loopdesk_svg_resources(loopdesk_ui NAME loopdesk_playback_images ENTRIES
  ${ART}/playback/volume_on.svg images/Playback/volume_icon_on.png 32x32
  ${ART}/playback/volume_mute.svg images/Playback/volume_icon_mute.png 32x32)
