# cmake -DIN=UTF8-TEMPLATE -DOUT=FILE -DVERSION=X.Y -DICONV=PATH -P ReadmeToCP932.cmake
# Fills in the version, makes every line end in CR LF and converts the text
# to code page 932. A character that code page 932 cannot hold stops the
# build rather than turning into something else.
cmake_minimum_required(VERSION 3.25)

foreach(var IN ITEMS IN OUT VERSION ICONV)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ReadmeToCP932: -D${var}=... missing")
  endif()
endforeach()

file(READ ${IN} text)
string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")

get_filename_component(dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
file(WRITE ${OUT}.utf8 "${text}")
execute_process(
  COMMAND ${ICONV} -f UTF-8 -t CP932 ${OUT}.utf8
  OUTPUT_FILE ${OUT}.tmp
  ERROR_VARIABLE failure
  RESULT_VARIABLE rc)
file(REMOVE ${OUT}.utf8)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUT}.tmp)
  message(FATAL_ERROR "${IN}: not convertible to code page 932: ${failure}")
endif()
file(RENAME ${OUT}.tmp ${OUT})
