# Writes the bash completion of `ulvo cli` from its template and the usage lines the built program
# prints (`ulvo cli help`), so that the completion offers what the command line accepts.
# cmake -DPROGRAM=<ulvo> -DTEMPLATE=<ulvo.in> -DOUTPUT=<ulvo> -DWORK=<scratch folder> -P UlvoBashCompletion.cmake
foreach(required PROGRAM TEMPLATE OUTPUT WORK)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "UlvoBashCompletion.cmake needs -D${required}=...")
  endif()
endforeach()

# The command line opens its displays and settings before it reads the command: a simulated world
# and a settings folder of its own keep it from touching the builder's.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env ULVO_PLATFORM=simulated "ULVO_SIMULATION=${WORK}/world.json"
    "ULVO_DEFAULTS_DIR=${WORK}/defaults" "XDG_STATE_HOME=${WORK}" "${PROGRAM}" cli help
  OUTPUT_VARIABLE usage
  ERROR_VARIABLE problems
  RESULT_VARIABLE status
  TIMEOUT 30)
file(REMOVE_RECURSE "${WORK}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "`${PROGRAM} cli help` ended with ${status}: ${problems}")
endif()

string(REPLACE "\n" ";" lines "${usage}")
set(usage_lines "")
foreach(line IN LISTS lines)
  if(line MATCHES "^  ulvo cli (.+)$")
    set(words "${CMAKE_MATCH_1}")
    if(words MATCHES "'")
      message(FATAL_ERROR "A usage line holds a quote the completion cannot carry: ${line}")
    endif()
    string(APPEND usage_lines "    '${words}'\n")
  endif()
endforeach()
if(usage_lines STREQUAL "")
  message(FATAL_ERROR "`${PROGRAM} cli help` printed no usage lines:\n${usage}")
endif()
string(REGEX REPLACE "\n$" "" ULVO_CLI_USAGE_LINES "${usage_lines}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
