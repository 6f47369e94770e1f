// Preloaded into the rink-salon program by the kill tests. It sees every commit the settings store makes
// (the store commits with sqlite3_exec("COMMIT")) and, after each one that succeeded:
// - RINK_COMMIT_SNAPSHOTS=DIR: copies the database and its write-ahead log to DIR/NNNN.sqlite(-wal), which is
//   what a kill right after that commit leaves on disk;
// - RINK_COMMIT_KILL_AT=N: kills the process with SIGKILL after the Nth commit.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

typedef struct sqlite3 sqlite3;
typedef int (*exec_fn)(sqlite3*, const char*, int (*)(void*, int, char**, char**), void*, char**);
const char* sqlite3_db_filename(sqlite3*, const char*);

static int commits = 0;

static void copyFile(const char* from, const char* to) {
    int in = open(from, O_RDONLY);
    if (in < 0) return; // no log yet
    int out = open(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char buf[65536];
    ssize_t n;
    while (out >= 0 && (n = read(in, buf, sizeof buf)) > 0)
        if (write(out, buf, (size_t)n) != n) break;
    close(in);
    if (out >= 0) close(out);
}

int sqlite3_exec(sqlite3* db, const char* sql, int (*cb)(void*, int, char**, char**), void* arg, char** err) {
    static exec_fn real = NULL;
    if (!real) real = (exec_fn)dlsym(RTLD_NEXT, "sqlite3_exec");
    int rc = real(db, sql, cb, arg, err);
    if (rc != 0 || !sql || strcasecmp(sql, "COMMIT") != 0) return rc;
    ++commits;
    const char* dir = getenv("RINK_COMMIT_SNAPSHOTS");
    const char* file = sqlite3_db_filename(db, "main");
    if (dir && file && *file) {
        char to[4096], wal[4096];
        snprintf(to, sizeof to, "%s/%04d.sqlite", dir, commits);
        copyFile(file, to);
        snprintf(wal, sizeof wal, "%s-wal", file);
        snprintf(to, sizeof to, "%s/%04d.sqlite-wal", dir, commits);
        copyFile(wal, to);
    }
    const char* at = getenv("RINK_COMMIT_KILL_AT");
    if (at && atoi(at) == commits) raise(SIGKILL);
    return rc;
}
