# Writes the Java VM's class archive: one headless run of the host over its first frame, its VM dumping the
# classes it loaded when it ends. A run that fails leaves no archive (the host then starts the VM without
# one) and fails nothing. Called with -DHOST=<rink-salon> -DARCHIVE=<file> -DWORK=<scratch folder>.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(REMOVE ${ARCHIVE})
execute_process(
  COMMAND ${HOST} --headless --frames 1 --writable-dir ${WORK} --write-java-archive ${ARCHIVE}.part
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(result EQUAL 0 AND EXISTS ${ARCHIVE}.part)
  file(RENAME ${ARCHIVE}.part ${ARCHIVE})
else()
  file(REMOVE ${ARCHIVE}.part)
  message(WARNING "no Java class archive (the host's run ended with ${result}); the VM will load every class:\n${output}")
endif()
file(REMOVE_RECURSE ${WORK})
