# Fails when engine or game code draws from the C runtime's generator: every
# draw goes through QV::random15, which the performance counter seeds, so a
# run with a fixed counter repeats and one without it does not.
file(GLOB_RECURSE files ${ROOT}/engine/src/*.h ${ROOT}/engine/src/*.cpp ${ROOT}/game/src/*.h ${ROOT}/game/src/*.cpp)
set(bad "")
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "rand|RAND_MAX")
  # A line with ";" comes as several pieces; each is tested alone.
  foreach(line IN LISTS lines)
    # Comments may name it.
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(code MATCHES "(^|[^A-Za-z0-9_])(s?rand|random_shuffle)[ \t]*\\(|std::s?rand([^A-Za-z0-9_]|$)|RAND_MAX")
      list(APPEND bad ${f})
    endif()
  endforeach()
endforeach()
if(bad)
  list(REMOVE_DUPLICATES bad)
  string(REPLACE ";" "\n  " text "${bad}")
  message(FATAL_ERROR "Draws from the C runtime's generator instead of QV::random15:\n  ${text}")
endif()
