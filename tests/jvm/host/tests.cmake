# Extra set-up of test_jvm_host: the host's code in-process, and the jar beside the libraries.
target_link_libraries(${name} PRIVATE rink_host)
if(TARGET rink_java)
  add_dependencies(${name} rink_java)
endif()
# The program's tests read the class archive the build writes beside the jar.
if(TARGET java_archive)
  add_dependencies(${name} java_archive)
endif()
