#pragma once

#include <string>

namespace engine {

// Stored settings: one SQLite database in the writable directory, typed values with defaults.
// A write is visible to reads at once; flush() commits it to disk. What was flushed survives a crash.
// A corrupt or unreadable database is logged, moved aside and replaced by an empty store. One that cannot
// be written (a read-only folder) is read as it is and takes new writes in memory only (logged).
// When a write or commit fails (a full disk), the values stay visible, the failure is logged and the next
// flush commits them all again.
// Values are read back with the conversions of engine::Value when asked for under another type.
class UserDefault {
public:
    static UserDefault* getInstance();
    // Closes the store without flushing; the next getInstance() opens the database again (tests use this).
    static void destroyInstance();
    // Database file used by the next getInstance(); default (also after setting ""):
    // "<writable path>/UserDefault.sqlite".
    static void setDatabasePath(const std::string& path);
    static std::string getDatabasePath();

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0.0f);
    double getDoubleForKey(const char* key, double defaultValue = 0.0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);

    bool hasKey(const char* key);
    void deleteValueForKey(const char* key);
    // Commits every write made so far. Inside a group it only notes that a commit is due.
    void flush();

    // Writes that belong together (a debit and the item it buys, a reward and its taken mark) reach the
    // database in one commit: while a group is open, flush() commits nothing; closing the outermost group
    // commits everything written since, so a kill leaves all of it or none. Groups nest. Engine thread only.
    void beginGroup();
    void endGroup();
    bool inGroup() const;
    class Group {
    public:
        Group();
        ~Group();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;
    };
    // Moves what was flushed from the write-ahead log into the main file (on going to the background and at
    // exit).
    void checkpoint();
    // Caps the database at this many pages (0: no cap); tests fill the "disk" with it.
    void setPageLimit(int pages);
    // Writes made since the last flush (tests inspect deliberately unflushed writes).
    int unflushedWriteCount() const;
    int flushCount() const;
    // Commits that reached the database.
    int commitCount() const;

private:
    UserDefault();
    ~UserDefault();
    struct Impl;
    Impl* _impl;
};

} // namespace engine
