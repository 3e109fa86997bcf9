# Writes the build settings into a generated header. The values come from the
# cache (cmake -DVANTREL_RANKING_KEY=...), never from the source tree.
string(LENGTH "${VANTREL_ARCHIVE_KEY}" _ak_len)
if(_ak_len GREATER 12 OR _ak_len EQUAL 0)
  message(FATAL_ERROR "VANTREL_ARCHIVE_KEY must hold 1 to 12 characters")
endif()
string(LENGTH "${VANTREL_RANKING_KEY}" _rk_len)
if(NOT _rk_len EQUAL 32)
  message(FATAL_ERROR "VANTREL_RANKING_KEY must be exactly 32 bytes")
endif()

# Each key is written as a list of byte values, so it does not stand in the
# binary as one readable string.
function(_vantrel_bytes text out)
  set(bytes "")
  string(LENGTH "${text}" n)
  if(n GREATER 0)
    math(EXPR last "${n} - 1")
    foreach(i RANGE 0 ${last})
      string(SUBSTRING "${text}" ${i} 1 ch)
      string(HEX "${ch}" hx)
      list(APPEND bytes "0x${hx}")
    endforeach()
  endif()
  list(JOIN bytes ", " joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

_vantrel_bytes("${VANTREL_ARCHIVE_KEY}" VANTREL_ARCHIVE_KEY_BYTES)
_vantrel_bytes("${VANTREL_RANKING_KEY}" VANTREL_RANKING_KEY_BYTES)
set(VANTREL_ARCHIVE_KEY_LENGTH ${_ak_len})
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
