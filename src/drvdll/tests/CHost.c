/* A host written in C: the library's header compiles as C and its exports link and behave
   as a C program calls them. Argument: a folder for the log file. */

#define _POSIX_C_SOURCE 200809L

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include "DRVDLL.h"

static int failures = 0;

#define CHECK(condition)                                                                  \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            ++failures;                                                                   \
        }                                                                                 \
    } while (0)

static int statusCalls = 0;

static void OnStatus(int32_t value1, int32_t value2, int32_t previousStatus, int32_t newStatus) {
    (void)value1;
    (void)value2;
    (void)previousStatus;
    (void)newStatus;
    ++statusCalls;
}

static char* ReadWhole(const char* path) {
    FILE* file = fopen(path, "rb");
    if (file == NULL)
        return NULL;
    fseek(file, 0, SEEK_END);
    long size = ftell(file);
    fseek(file, 0, SEEK_SET);
    char* text = calloc((size_t)size + 1, 1);
    if (text != NULL && fread(text, 1, (size_t)size, file) != (size_t)size)
        text[0] = '\0';
    fclose(file);
    return text;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s LOG_FOLDER\n", argv[0]);
        return 2;
    }
    mkdir(argv[1], 0700);
    char logPath[4096];
    snprintf(logPath, sizeof logPath, "%s/host.log", argv[1]);
    remove(logPath);
    DRVSetLogFile(logPath);

    CHECK(DRVGetDLLVer() == 55);

    DRVSessionHandle session = DRVInitSession(1);
    CHECK(session >= 1);
    CHECK(DRVGetStreamStatus(session) == DRV_STATUS_IDLE);
    CHECK(DRVIsLoggedIn(session) == 0);

    char status[32];
    DRVGetStreamStatusStr(DRV_STATUS_IDLE, status, (int32_t)sizeof status - 1);
    CHECK(strcmp(status, "Idle") == 0);

    DRVSubscriberId subscriber = DRVRegisterSubscriber(session, 7, 8);
    CHECK(subscriber == 0);
    CHECK(DRVSetCallback(session, subscriber, DRV_CB_STATUS, (DRVCallbackProc)OnStatus) == 0);
    CHECK(DRVSetCallback(session, subscriber + 1, DRV_CB_STATUS, (DRVCallbackProc)OnStatus) ==
          DRV_ERR_CONDITION);
    CHECK(DRVSetLoginInfo(session, "hostuser", "c-host-secret") == 0);
    CHECK(DRVPumpCallbacks() == 0); /* this thread created the session: it is the delivery thread */

    int32_t resultId = 0;
    CHECK(DRVGetSyncResult(session, 12345, &resultId) == DRV_ERR_CONDITION);
    CHECK(DRVGetStreamStatus(session + 100) == DRV_ERR_NO_SESSION);

    CHECK(DRVUnregisterSubscriber(session, subscriber) == 0);
    CHECK(DRVTerminateSession(session) == 0);
    CHECK(DRVGetStreamStatus(session) == DRV_ERR_NO_SESSION);
    CHECK(DRVGetLastDataTime(session) == -1.0);

    char* log = ReadWhole(logPath);
    CHECK(log != NULL);
    if (log != NULL) {
        CHECK(strstr(log, "*DRVRegisterSubscriber\r\n") != NULL);
        CHECK(strstr(log, "*DRVSetLoginInfo hostuser\r\n") != NULL);
        CHECK(strstr(log, "TERMINATING SESSION - DONE\r\n") != NULL);
        CHECK(strstr(log, "c-host-secret") == NULL);
        free(log);
    }
    CHECK(statusCalls == 0); /* a session that never ran reports no status change */

    /* A running session left open: the library's unload ends it, also while its worker waits to
       deliver a status change that this thread will never pump. */
    DRVSessionHandle open = DRVInitSession(1);
    CHECK(open > session);
    CHECK(DRVSetLoginSite(open, "127.0.0.1:1") == 0);
    DRVSubscriberId watcher = DRVRegisterSubscriber(open, 1, 2);
    CHECK(DRVSetCallback(open, watcher, DRV_CB_STATUS, (DRVCallbackProc)OnStatus) == 0);
    CHECK(DRVStart(open) == 0);
    struct timespec pause = {0, 300 * 1000 * 1000};
    nanosleep(&pause, NULL); /* the worker fails its log-in and waits to report it */

    if (failures != 0)
        fprintf(stderr, "%d check(s) failed\n", failures);
    return failures == 0 ? 0 : 1;
}
