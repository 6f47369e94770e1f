# Writes the Java VM's class archive: one headless run of the host over the scripted first day (drawing no
# frame), its VM listing the classes it loads; when the run ends the host has a VM of the same JDK archive
# them. A run that fails leaves no archive (the host then starts the VM without one) and fails nothing.
# Called with -DHOST=<rink-salon> -DARCHIVE=<file> -DSCRIPT=<script> -DWORK=<scratch folder>.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(REMOVE ${ARCHIVE})
execute_process(
  COMMAND ${HOST} --headless --draw-shots-only --frames 10500 --script ${SCRIPT} --writable-dir ${WORK}
          --write-java-archive ${ARCHIVE}.part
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
