/*
 * Manages session lifetime for the exported C interface. DRVInitSession creates a TDRVAPI and
 * appends it to DRVSessionTable, and the other exports pass the returned handle to ExportFrame to
 * reach it. DRVTerminateSession terminates the session, ends its worker, removes it from the
 * table, and then destroys it or hands it to DRVReaper. Table changes here happen under
 * ExportLock, while waiting for a worker happens outside it. The remaining exports set connection,
 * login and logging options, register subscribers and callbacks, and copy account, site and status
 * data into caller buffers. A static LibraryLifetime ends every session still open at unload.
 */
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "DRVDLL.h"
#include "DRVExportFrame.h"
#include "DRVExportTexts.h"
#include "DRVLog.h"
#include "DRVMailbox.h"
#include "DRVReaper.h"
#include "DRVSessionTable.h"
#include "TDRVAPI.h"

using drvexport::ExportFrame;
using drvexport::ExportLock;
using drvexport::Text;

namespace {

// Returned unchanged by DRVGetDLLVer.
constexpr int32_t kLibraryVersion = 55;
// Used twice at unload: as the per-session limit passed to EndWorker, and as the limit passed to
// DRVReaper::Finish. Each session whose worker does not end can therefore add up to 4 seconds.
constexpr auto kUnloadWait = std::chrono::seconds(4);

// Booleans handed to the host use -1 for true and 0 for false.
int32_t Flag(bool value) {
    return value ? -1 : 0;
}

// Ends a session's worker: terminated, resumed, and waited for at most `limit`, delivering the
// callbacks it waits for when `deliver` and this is the delivery thread (not at unload, when the
// host's code may be gone; a terminated session's waiting callbacks are withdrawn). A callback of the session running on
// this thread (one that ends its own session) holds the worker until it returns: no wait then.
// True when the worker ended.
bool EndWorker(TDRVAPI& session, std::chrono::milliseconds limit, bool deliver) {
    const auto start = std::chrono::steady_clock::now();
    // Polls about once a millisecond until the worker reports it has ended or the limit passes.
    // The chunk timeout is zeroed and Resume is called again on every pass, not just once.
    while (!session.WorkerEnded() && std::chrono::steady_clock::now() - start < limit) {
        if (session.InsideCallback() && DRVMailbox::Instance().OnDeliveryThread())
            break;
        session.SetChunkTimeoutSeconds(0);
        session.Resume();
        if (deliver)
            DRVMailbox::Instance().Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Read again after the loop, so a worker that ended during the last sleep still counts as
    // ended even when the limit was reached.
    return session.WorkerEnded();
}

// Library unload: sessions still open are ended and destroyed. A session whose worker cannot end
// in time (stuck in the host) is left to the reaper and, at process end, not waited for.
struct LibraryLifetime {
    LibraryLifetime() {
        // The singletons used here are built first, so they outlive this object.
        drvlog::LogFileName();
        DRVMailbox::Instance();
        DRVSessionTable::Instance();
        DRVReaper::Instance();
        ExportLock();
    }
    ~LibraryLifetime() {
        // The sessions are taken out of the table under the lock, and the lock is released before
        // the waits of up to kUnloadWait per session.
        std::vector<std::shared_ptr<TDRVAPI>> sessions;
        {
            std::lock_guard guard(ExportLock());
            sessions = DRVSessionTable::Instance().TakeAll();
        }
        for (auto& session : sessions) {
            session->Terminate();
            // Terminate is called before EndWorker. A session that ends stays in the vector and is
            // destroyed by clear below. One that does not end is moved to the reaper, leaving an
            // empty pointer behind.
            if (!EndWorker(*session, kUnloadWait, false))
                DRVReaper::Instance().Adopt(std::move(session));
        }
        sessions.clear();
        // The reaper is then told to finish, with kUnloadWait as its limit.
        DRVReaper::Instance().Finish(kUnloadWait);
    }
};

// A namespace-scope object built when the library loads. Its destructor runs at unload, before the
// destructors of the singletons its constructor touched.
LibraryLifetime g_lifetime;

}  // namespace

extern "C" {

// The log line is written before the lock, and only when logLevel is above 0. The returned handle
// is whatever Append gives for the new session. Any exception becomes DRV_ERR_EXCEPTION with an
// INITSESSION line.
DRV_API int32_t DRVInitSession(int32_t logLevel) {
    if (logLevel > 0)
        drvlog::WriteLogLine("DRVInitSession LL=" + std::to_string(logLevel));
    try {
        std::lock_guard guard(ExportLock());
        auto session = std::make_shared<TDRVAPI>();
        session->SetLogLevel(logLevel);
        return DRVSessionTable::Instance().Append(std::move(session));
    } catch (const std::exception& failure) {
        drvlog::WriteLogLine(std::string("INITSESSION ERROR: ") + failure.what());
    } catch (...) {
        drvlog::WriteLogLine("INITSESSION ERROR: unknown failure");
    }
    return DRV_ERR_EXCEPTION;
}

DRV_API int32_t DRVTerminateSession(DRVSessionHandle handle) {
    // The level is read from the session while it is still in the table, so the closing log lines
    // follow it after the session is gone.
    int logLevel = 0;
    int32_t result = 0;
    try {
        std::shared_ptr<TDRVAPI> session;
        {
            std::lock_guard guard(ExportLock());
            auto& table = DRVSessionTable::Instance();
            // Handles count from 1. A handle outside 1..Length is rejected before Find, and one in
            // range whose Find is empty gets the BAD SESSION line. Both return DRV_ERR_NO_SESSION
            // straight out of the try, so the final DONE line is not written.
            if (handle < 1 || handle > table.Length()) {
                drvlog::WriteLogLine("TERMINATING SESSION: INVALID HANDLE! " + std::to_string(handle));
                return DRV_ERR_NO_SESSION;
            }
            session = table.Find(handle);
            if (!session) {
                drvlog::WriteLogLine("TERMINATING SESSION: BAD SESSION!");
                return DRV_ERR_NO_SESSION;
            }
            logLevel = session->LogLevel();
            session->Log(1, "TERMINATING SESSION");
            // These calls are made under the lock, so Terminate has been called before any other
            // export can reach the session.
            session->SetChunkTimeoutSeconds(0);
            session->Terminate();
        }
        // The export lock is free while the worker ends, so callbacks it is delivering can call
        // exports; on the delivery thread they are delivered here.
        const bool ended = EndWorker(*session, session->Limits().terminateWait, true);
        {
            std::lock_guard guard(ExportLock());
            if (logLevel > 0)
                drvlog::WriteLogLine("TERMINATING SESSION " + std::to_string(handle) +
                                     (ended ? " - ALLDONE" : " - TIMEOUT"));
            // The handle stays in the table during the wait and is taken out only afterwards,
            // whether the worker ended or timed out.
            DRVSessionTable::Instance().Take(handle);
        }
        // Destroyed outside the export lock (an export still running on the session keeps it until
        // that export returns); a worker that has not ended yet is waited for by the reaper.
        if (ended)
            session.reset();
        else
            DRVReaper::Instance().Adopt(std::move(session));
    } catch (const std::exception& failure) {
        drvlog::WriteLogLine("TERM SESSION ERROR: " + std::to_string(handle) + " " + failure.what());
        result = DRV_ERR_EXCEPTION;
    } catch (...) {
        drvlog::WriteLogLine("TERM SESSION ERROR: " + std::to_string(handle) + " unknown failure");
        result = DRV_ERR_EXCEPTION;
    }
    // Reached on success and after a caught exception, when result holds DRV_ERR_EXCEPTION. The
    // early returns for a bad handle skip it.
    if (logLevel > 0)
        drvlog::WriteLogLine("TERMINATING SESSION - DONE");
    return result;
}

DRV_API int32_t DRVStart(DRVSessionHandle handle) {
    // There is no Lookup or Logged step here, and GO's outcome is not passed back.
    return ExportFrame("DRVStart", handle).ErrorPrefix("DRVSTART ERROR: ").Run([](TDRVAPI& s) {
        s.GO();
        return 0;
    });
}

DRV_API int32_t DRVStop(DRVSessionHandle handle) {
    // The frame is kept in a named variable because the lambda calls Step on it before and after
    // STOP, with StepNumbers(2) set first.
    ExportFrame frame("DRVStop", handle);
    frame.ErrorPrefix("DRVSTOP ERROR: ").StepNumbers(2);
    return frame.Run([&](TDRVAPI& s) {
        frame.Step(5);
        s.STOP();
        frame.Step(6);
        return 0;
    });
}

DRV_API void DRVSetLogFile(const char* path) {
    // Needs no session. A null path leaves the current log file name as it is.
    if (path != nullptr)
        drvlog::SetLogFileName(path);
}

DRV_API int32_t DRVSetProxy(DRVSessionHandle handle, const char* streamingProxyHost,
                            int32_t streamingProxyPort, const char* requestProxyHost,
                            int32_t requestProxyPort, const char* proxyUser, const char* proxyPassword,
                            int32_t useSystemSettings) {
    return ExportFrame("DRVSetProxy", handle)
        .Lookup()
        .ErrorPrefix("DRVSETPROXY ERROR: ")
        .Logged(streamingProxyHost)
        .Run([&](TDRVAPI& s) {
            s.SetProxy(streamingProxyHost, streamingProxyPort, requestProxyHost, requestProxyPort, proxyUser,
                       proxyPassword, useSystemSettings);
            return 0;
        });
}

DRV_API int32_t DRVSetSourceApp(DRVSessionHandle handle, const char* sourceApp) {
    return ExportFrame("DRVSetSourceApp", handle)
        .ErrorPrefix("DRVSETSOURCEAPP ERROR: ")
        .Logged(sourceApp)
        .Run([&](TDRVAPI& s) {
            s.SetSourceApp(Text(sourceApp));
            return 0;
        });
}

DRV_API int32_t DRVSetCallback(DRVSessionHandle handle, DRVSubscriberId subscriber, int32_t slot,
                               DRVCallbackProc procedure) {
    return ExportFrame("DRVSetCallback", handle)
        .ErrorPrefix("DRVSETCALLBACK ERROR: ")
        .Logged(slot, reinterpret_cast<std::uintptr_t>(procedure))
        .Run([&](TDRVAPI& s) -> int32_t {
            // A subscriber the session does not know gets DRV_ERR_CONDITION, and the slot is not
            // touched.
            if (!s.Subscribers().IsRegistered(subscriber))
                return DRV_ERR_CONDITION;
            s.SetCallbackEvent(subscriber, slot, procedure);
            return 0;
        });
}

DRV_API int32_t DRVGetSyncResult(DRVSessionHandle handle, int32_t resultId, void* buffer) {
    return ExportFrame("DRVGetSyncResult", handle)
        .Lookup()
        .ErrorPrefix("DRVSYNCRESULT ERROR: ")
        .Run([&](TDRVAPI& s) -> int32_t {
            return s.TakeSyncResult(resultId, buffer) ? 0 : DRV_ERR_CONDITION;
        });
}

DRV_API int32_t DRVGetStreamingSites(DRVSessionHandle handle, char* buffer, int32_t size) {
    return ExportFrame("DRVGetStreamingSites", handle)
        .ErrorPrefix("DRVGETSTREAMINGSITES ERROR: ")
        .Run([&](TDRVAPI& s) {
            std::string text;
            // Every site is followed by a comma, the last one too: sites a and b give "a,b,".
            // DRVGetAccountIDs below joins without the trailing comma.
            for (const auto& site : s.Settings().streamingSites)
                text += site + ",";
            // The export answers whatever CopyTextWithoutZero returns for this text, buffer and
            // size.
            return drvexport::CopyTextWithoutZero(text, buffer, size);
        });
}

DRV_API int32_t DRVUnregisterSubscriber(DRVSessionHandle handle, DRVSubscriberId subscriber) {
    return ExportFrame("DRVUnregisterSubscriber", handle)
        .ErrorPrefix("DRVUNREGSUB ERROR: ")
        .Run([&](TDRVAPI& s) {
            s.UnRegisterSubscriber(subscriber);
            return 0;
        });
}

DRV_API int32_t DRVRegisterSubscriber(DRVSessionHandle handle, int32_t value1, int32_t value2) {
    return ExportFrame("DRVRegisterSubscriber", handle).ErrorPrefix("DRVREGSUB ERROR: ").Run([&](TDRVAPI& s) {
        // The session's own return value is passed straight back to the host.
        return s.RegisterSubscriber(value1, value2);
    });
}

DRV_API int32_t DRVGetAccountInfo(DRVSessionHandle handle, const char* accountId, AccountInfoRecord* record) {
    return ExportFrame("DRVGetAccountInfo", handle)
        .Lookup()
        .ErrorPrefix("DRVGETACCINFO ERROR: ")
        .Logged(accountId)
        .Run([&](TDRVAPI& s) {
            // The record is zero-filled first, so an unknown account, or an index outside the
            // accounts copy, still yields a record of zeros and a return of 0.
            AccountInfoRecord info{};
            // auto makes this a local copy. The index FindAccountNoCase gives back is checked
            // against that copy's size before use.
            const auto accounts = s.Accounts();
            const int index = s.FindAccountNoCase(Text(accountId));
            if (index >= 0 && static_cast<std::size_t>(index) < accounts.size()) {
                const TAccountInfo& a = accounts[index];
                // At most size minus one characters are copied, leaving the last byte from the
                // zero fill, so each text stays zero-terminated even when cut.
                std::strncpy(info.accountId, a.accountId.c_str(), sizeof info.accountId - 1);
                std::strncpy(info.description, a.description.c_str(), sizeof info.description - 1);
                // Each boolean goes through Flag, giving -1 or 0, while timeout and exchangeStatus
                // are copied as numbers.
                info.associatedAccount = Flag(a.associatedAccount);
                info.unified = Flag(a.unified);
                info.expressTrading = Flag(a.expressTrading);
                info.optionDirectRouting = Flag(a.optionDirectRouting);
                info.stockDirectRouting = Flag(a.stockDirectRouting);
                info.apex = Flag(a.apex);
                info.level2 = Flag(a.level2);
                info.stockTrading = Flag(a.stockTrading);
                info.marginTrading = Flag(a.marginTrading);
                info.optionTrading = Flag(a.optionTrading);
                info.streamingNews = Flag(a.streamingNews);
                info.streamer = Flag(a.streamer);
                info.timeout = a.timeout;
                info.nyseQuotesDelayed = Flag(a.nyseQuotesDelayed);
                info.nasdaqQuotesDelayed = Flag(a.nasdaqQuotesDelayed);
                info.opraQuotesDelayed = Flag(a.opraQuotesDelayed);
                info.amexQuotesDelayed = Flag(a.amexQuotesDelayed);
                info.exchangeStatus = a.exchangeStatus;
            }
            // A null record is skipped, and the export still returns 0.
            if (record != nullptr)
                std::memcpy(record, &info, sizeof info);
            return 0;
        });
}

DRV_API int32_t DRVSetStreamingSite(DRVSessionHandle handle, const char* site) {
    return ExportFrame("DRVSetStreamingSite", handle)
        .ErrorPrefix("DRVSETSTREAMINGSITE ERROR: ")
        .Logged(site)
        .Run([&](TDRVAPI& s) {
            s.SetStreamingSite(Text(site));
            return 0;
        });
}

DRV_API int32_t DRVSetLoginSite(DRVSessionHandle handle, const char* host) {
    return ExportFrame("DRVSetLoginSite", handle)
        .ErrorPrefix("DRVSETLOGINSITE ERROR: ")
        .Logged(host)
        .Run([&](TDRVAPI& s) {
            s.SetTradingHost(Text(host));
            return 0;
        });
}

DRV_API int32_t DRVSetWebTradingSite(DRVSessionHandle handle, const char* host) {
    return ExportFrame("DRVSetWebTradingSite", handle)
        .ErrorPrefix("DRVSETWEBSITE ERROR: ")
        .Logged(host)
        .Run([&](TDRVAPI& s) {
            s.SetWebTradingHost(Text(host));
            return 0;
        });
}

DRV_API int32_t DRVSetCAFile(DRVSessionHandle handle, const char* path) {
    return ExportFrame("DRVSetCAFile", handle)
        .ErrorPrefix("DRVSETCAFILE ERROR: ")
        .Logged(path)
        .Run([&](TDRVAPI& s) {
            s.SetCAFile(Text(path));
            return 0;
        });
}

DRV_API int32_t DRVSetL1SubFields(DRVSessionHandle handle, const char* fields) {
    // A failure here returns -2 without an error line.
    return ExportFrame("DRVSetL1SubFields", handle).Run([&](TDRVAPI& s) {
        s.SetL1Fields(Text(fields));
        return 0;
    });
}

DRV_API double DRVGetLastDataTime(DRVSessionHandle handle) {
    return ExportFrame("DRVGetLastDataTime", handle)
        .ErrorPrefix("DRVGETLASTDATATIME ERROR: ")
        .Run<double>([](TDRVAPI& s) { return s.LastDataTime(); });
}

DRV_API void DRVGetStreamStatusStr(int32_t status, char* buffer, int32_t maxLength) {
    if (buffer == nullptr || maxLength < 0)
        return;
    // Needs no session. maxLength counts text characters only: up to maxLength characters are
    // copied and a zero is written at buffer[n], so the buffer must hold maxLength + 1 bytes. With
    // maxLength 4 and a 9-character status text, 4 characters are copied and buffer[4] is 0. With
    // maxLength 0, only the zero is written.
    const std::string_view text = TDRVAPI::StatusText(status);
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(maxLength));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

DRV_API int32_t DRVGetStreamStatus(DRVSessionHandle handle) {
    return ExportFrame("DRVGetStreamStatus", handle)
        .ErrorPrefix("DRVGETSTREAMSTATS ERROR: ")
        .Run([](TDRVAPI& s) { return s.Status(); });
}

DRV_API int32_t DRVIsLoggedIn(DRVSessionHandle handle) {
    return ExportFrame("DRVIsLoggedIn", handle)
        .NotLogged()
        .ErrorPrefix("DRVISLOGGEDIN ERROR: ")
        .Run([](TDRVAPI& s) { return s.LoggedIn() ? 1 : 0; });
}

DRV_API int32_t DRVSetLoginInfo(DRVSessionHandle handle, const char* userName, const char* password) {
    return ExportFrame("DRVSetLoginInfo", handle)
        .ErrorPrefix("DRVSETLOGININFO ERROR: ")
        .Logged(userName)
        .Run([&](TDRVAPI& s) {
            s.SetFName(Text(userName));
            s.SetFPass(Text(password));
            return 0;
        });
}

DRV_API int32_t DRVGetAccountIDs(DRVSessionHandle handle, char* buffer, int32_t size) {
    return ExportFrame("DRVGetAccountIDs", handle).ErrorPrefix("DRVGETACCIDS ERROR: ").Run([&](TDRVAPI& s) {
        std::string text;
        for (const auto& account : s.Accounts()) {
            // Commas go only between ids: accounts A1 and A2 give "A1,A2", and no accounts give an
            // empty text.
            if (!text.empty())
                text += ",";
            text += account.accountId;
        }
        return drvexport::CopyTextWithoutZero(text, buffer, size);
    });
}

DRV_API int32_t DRVGetDLLVer(void) {
    return kLibraryVersion;
}

DRV_API int32_t DRVSetHTTPTimeout(DRVSessionHandle handle, int32_t seconds) {
    return ExportFrame("DRVSetHTTPTimeout", handle)
        .ErrorPrefix("DRVSETTIMEOUT ERROR: ")
        .Logged(seconds)
        .Run([&](TDRVAPI& s) {
            s.SetHttpTimeout(seconds);
            return 0;
        });
}

DRV_API int32_t DRVPumpCallbacks(void) {
    try {
        // Uses no session or frame. The number Pump returns is passed back, and any exception
        // becomes DRV_ERR_EXCEPTION.
        return DRVMailbox::Instance().Pump();
    } catch (...) {
        return DRV_ERR_EXCEPTION;
    }
}

DRV_API void DRVSetPumpNotify(DRVPumpNotifyProc notify, void* context) {
    // The notify procedure and context are passed straight to the mailbox, with no session or null
    // check here.
    DRVMailbox::Instance().SetNotify(notify, context);
}

}  // extern "C"
