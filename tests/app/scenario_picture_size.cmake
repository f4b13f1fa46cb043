# A headless scenario's `screenshot` line takes its picture at --size (it was always
# 1280x720 unless --screenshot was given too). Run as: cmake -DMUDHAUL=... -DDIR=... -P this.
file(MAKE_DIRECTORY "${DIR}")
file(WRITE "${DIR}/size.scn" "launch\nwait 2 frames\nscreenshot size.png\n")
file(REMOVE "${DIR}/size.png")
execute_process(COMMAND "${MUDHAUL}" --scenario size.scn --size 320x200 WORKING_DIRECTORY "${DIR}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the scenario failed (${rc})")
endif()
# A PNG's width and height are the two big-endian words after "IHDR", at bytes 16 to 23.
file(READ "${DIR}/size.png" ihdr OFFSET 16 LIMIT 8 HEX)
if(NOT ihdr STREQUAL "00000140000000c8")
  message(FATAL_ERROR "the picture is not 320x200: IHDR size ${ihdr}")
endif()
