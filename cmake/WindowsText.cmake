# Writes a text for Windows users, each line ending in CR LF:
#   cmake -DSOURCE=<file> -DTEXT=<file> [-DGROFF=<groff>] -P WindowsText.cmake
# With GROFF, SOURCE is a man page, rendered as plain UTF-8 text 80 columns
# wide, without bold or underlining, which a text editor would show as
# stray characters; without it, SOURCE is taken as it is.
if(GROFF)
  execute_process(COMMAND ${GROFF} -k -t -man -Tutf8 -P-cbou -rcR=1 -rLL=78n
    INPUT_FILE ${SOURCE} OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR errors)
    message(FATAL_ERROR "groff could not render ${SOURCE}: ${errors}")
  endif()
else()
  file(READ ${SOURCE} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
