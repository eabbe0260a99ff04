# Builds the progress animation: the spinner picture turned in twelve 30-degree steps, each frame
# flattened on the progress dialog's background (GIF has no partial transparency), then joined
# into a looping GIF that QMovie plays.
# Inputs: SPINNER_PNG, OUTPUT, CONVERT, BACKGROUND, WORK_DIR
file(MAKE_DIRECTORY ${WORK_DIR})
set(frames)
foreach(i RANGE 0 11)
  math(EXPR angle "${i} * 30")
  set(frame ${WORK_DIR}/frame_${i}.png)
  execute_process(COMMAND ${CONVERT} ${SPINNER_PNG} -flop -background ${BACKGROUND} -virtual-pixel background
                          -distort SRT ${angle} -alpha remove -alpha off -resize 32x32 ${frame}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "progress animation: frame ${i} failed")
  endif()
  list(APPEND frames ${frame})
endforeach()
execute_process(COMMAND ${CONVERT} -delay 8 -loop 0 ${frames} ${OUTPUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "progress animation: joining the frames failed")
endif()
