// Exports of log-out, keep-alive, subscriptions and the HTTPS request limit.
#include <algorithm>
#include <cstring>

#include "DRVExportFrame.h"
#include "THTTPRequest.h"

using drvexport::ExportFrame;
using drvexport::Text;

DRV_API int32_t DRVSetHTTPSimQueueSize(DRVSessionHandle handle, int32_t limit)
{
    // The handle only feeds the frame. The lambda ignores the session and sets the limit on
    // THTTPRequest as a class, not on this session.
    return ExportFrame("DRVSetHTTPSimQueueSize", handle).ErrorPrefix("DRVSETSimQueue ERROR: ").NotLogged().Run(
        [&](TDRVAPI&) {
            THTTPRequest::SetSimultaneousLimit(limit);
            return 0;
        });
}

DRV_API int32_t DRVLogout(DRVSessionHandle handle)
{
    // The plain form passes true and answers 0. DRVLogoutX passes false and returns what
    // RequestLogout gives back.
    return ExportFrame("DRVLogout", handle).ErrorPrefix("DRVLOGOUT ERROR: ").Run([](TDRVAPI& s) {
        s.RequestLogout(true);
        return 0;
    });
}

// The synchronous forms wait for the broker without the export lock, so that no other
// export of any session (nor a callback that calls one) waits behind the reply.
DRV_API int32_t DRVLogoutX(DRVSessionHandle handle)
{
    return ExportFrame("DRVLogoutX", handle).ErrorPrefix("DRVLOGOUTX ERROR: ").Lookup().Run([](TDRVAPI& s) {
        return s.RequestLogout(false);
    });
}

DRV_API int32_t DRVKeepAlive(DRVSessionHandle handle)
{
    // Paired like log-out: true here with 0 returned, and false in DRVKeepAliveX with the
    // request's own result returned.
    return ExportFrame("DRVKeepAlive", handle).ErrorPrefix("DRVKEEPALIVE ERROR: ").Run([](TDRVAPI& s) {
        s.RequestKeepAlive(true);
        return 0;
    });
}

DRV_API int32_t DRVKeepAliveX(DRVSessionHandle handle)
{
    return ExportFrame("DRVKeepAliveX", handle).ErrorPrefix("DRVKEEPALIVEX ERROR: ").Lookup().Run([](TDRVAPI& s) {
        return s.RequestKeepAlive(false);
    });
}

DRV_API int32_t DRVSubscribe(DRVSessionHandle handle, DRVSubscriberId subscriber, const char* symbols,
                             int32_t service)
{
    return ExportFrame("DRVSubscribe", handle).ErrorPrefix("DRVSUB ERROR: ").Logged(symbols).Run([&](TDRVAPI& s) {
        // The session's result is returned as is, as in both unsubscribe exports below.
        return s.Subscribe(subscriber, Text(symbols), service);
    });
}

DRV_API int32_t DRVUnsubscribe(DRVSessionHandle handle, DRVSubscriberId subscriber, const char* symbols,
                               int32_t service)
{
    return ExportFrame("DRVUnsubscribe", handle).ErrorPrefix("DRVUNSUB ERROR: ").Logged(symbols).Run(
        [&](TDRVAPI& s) { return s.UnsubscribeSelected(subscriber, Text(symbols), service); });
}

DRV_API int32_t DRVUnsubscribeAll(DRVSessionHandle handle, DRVSubscriberId subscriber)
{
    return ExportFrame("DRVUnsubscribeAll", handle).ErrorPrefix("DRVUNSUBALL ERROR: ").Run([&](TDRVAPI& s) {
        return s.Unsubscribe(subscriber);
    });
}

DRV_API int32_t DRVGetSubscribedSymbols(DRVSessionHandle handle, int32_t service, char* buffer, int32_t size)
{
    return ExportFrame("DRVGetSubscribedSymbols", handle).ErrorPrefix("DRVGETSUBSYM ERROR: ").Run([&](TDRVAPI& s) {
        // A size of 0 or less is returned unchanged, without reading the list.
        if (size <= 0) {
            return size;
        }
        const std::string list = s.FGetSubList(service);
        // At most size bytes are copied and no zero is added: size 8 with an 11-character list
        // copies 8 bytes and returns 8. A list shorter than size returns its length. A null buffer
        // copies nothing and returns 0.
        const int32_t n = std::min(size, static_cast<int32_t>(list.size()));
        if (buffer != nullptr && n > 0) {
            std::memcpy(buffer, list.data(), static_cast<std::size_t>(n));
        }
        return buffer != nullptr ? n : 0;
    });
}
