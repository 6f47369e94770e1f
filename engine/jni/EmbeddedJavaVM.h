#pragma once

#include <string>
#include <vector>

namespace engine {

// Starts an OpenJDK VM inside this process, the way a phone runs the app's Java part beside the native
// library. libjvm is opened at run time, so a process without a JVM still runs (start() logs and fails).
// A process can hold one VM only: the first successful start() wins; later calls return true at once.
struct EmbeddedJavaVMOptions {
    std::string classPath;   // the Java part's jar(s), ':'-separated
    std::string libraryPath; // java.library.path: where System.loadLibrary finds libgame.so
    std::vector<std::string> extraOptions;
    // libjvm.so to open; empty: $RINK_JVM_LIBRARY, the JDK found at build time, $JAVA_HOME, default-java.
    std::string jvmLibrary;
};

class EmbeddedJavaVM {
public:
    static bool start(const EmbeddedJavaVMOptions& options);
    static bool isRunning();
    // The libjvm.so candidates in the order start() tries them.
    static std::vector<std::string> jvmLibraryCandidates(const std::string& preferred);
    // The libjvm.so the running (or last) VM was started from; empty when none was.
    static std::string libraryInUse();
    // Destroys the VM (waits for its non-daemon threads). Only at process end: no VM can be started again.
    static void destroy();
};

} // namespace engine
