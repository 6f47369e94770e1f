# The play-through runs the program with its Java part: it needs the host, the game, the jar and the pack,
# and carries the labels "playthrough" and "jvm" (the sanitizer runs treat it as a JVM test).
add_dependencies(${name} rink-salon game assets)
if(TARGET rink_java)
  add_dependencies(${name} rink_java)
endif()
set(folder_labels playthrough jvm)
set(folder_timeout 900)
