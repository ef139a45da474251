# Writes a text for Windows users, each line ending in CR LF, and a text
# that is not ASCII as UTF-8 after its byte-order mark, without which older
# Notepads take it for the system's code page:
#   cmake -DSOURCE=<file> -DTEXT=<file> [-DGROFF=<groff>] -P WindowsText.cmake
# With GROFF, SOURCE is a man page, rendered as man renders it for a
# terminal 80 columns wide (its umlauts through preconv, its tables through
# tbl), as plain text without bold or underlining, which a text editor would
# show as stray characters, and with the register windows set, so that it
# says what holds on Windows; without it, SOURCE is taken as it is.
if(GROFF)
  execute_process(COMMAND ${GROFF} -k -t -man -Tutf8 -P-cbou -rcR=1 -rLL=78n -rwindows=1
    INPUT_FILE ${SOURCE} OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR errors)
    message(FATAL_ERROR "groff could not render ${SOURCE}: ${errors}")
  endif()
else()
  file(READ ${SOURCE} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(REGEX MATCH "[^\t\r\n -~]" beyond_ascii "${text}")
if(beyond_ascii)
  string(ASCII 239 187 191 byte_order_mark)
  string(PREPEND text "${byte_order_mark}")
endif()
file(WRITE ${TEXT} "${text}")
