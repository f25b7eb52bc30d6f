#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "trading/backends/plyx/runtime/PlyxRuntime.h"
#include "trading/backends/plyx/runtime/SimulatedPlyxRuntimeConfig.h"

namespace PLYXRT::sim {

struct SimState;

// Our own forex trading runtime, in process: the users, accounts and pairs it
// was given, the seven tables of each desk with pending events signalled
// through the desk's named event, market and entry orders filled against its
// own prices, stops and limits on orders and trades, OCO groups, trade
// closing with and without the first-in-first-out rule, price history with
// bid and ask bars, and server information. Prices are a pure function of the
// seed, the pair and the time, so live offers start where history ends.
// Tests move the clock with Step, move prices with SetPrice and script
// failures; the program lets a thread step the prices.
class SimulatedPlyxRuntime final : public PlyxRuntimeClasses,
                                   public std::enable_shared_from_this<SimulatedPlyxRuntime> {
public:
    static std::shared_ptr<SimulatedPlyxRuntime> Create(SimulatedPlyxRuntimeConfig config);
    // Stops and joins the stepping thread.
    ~SimulatedPlyxRuntime() override;

    SimulatedPlyxRuntime(const SimulatedPlyxRuntime&) = delete;
    SimulatedPlyxRuntime& operator=(const SimulatedPlyxRuntime&) = delete;

    // PlyxRuntimeClasses
    std::shared_ptr<PlyxEngine> CreateEngine() override;
    std::shared_ptr<PlyxOcoParts> CreateOcoParts() override;

    // For tests and demonstrations -----------------------------------------
    // Moves a fixed clock on by the seconds (the computer's clock moves by
    // itself), quotes every offer anew and fills what the prices reach.
    void Step(int seconds = 1);
    // Moves the pair's bid to the price (from now on the model's moves are
    // added to it), with the consequences of a step. False for an unknown pair.
    bool SetPrice(const std::string& instrument, double bid);
    double Bid(const std::string& instrument) const;
    double Ask(const std::string& instrument) const;
    plat::OleDate Now() const;
    // The model's bid at a time, without SetPrice's moves.
    double ModelBid(const std::string& instrument, plat::OleDate time) const;
    // The next `count` calls named so fail with the description, after
    // `skip` calls that succeed. Names are the operation's name ("Login",
    // "CreateOrder", "GetPendingEvents", "CreateDesk", "CreateEngine",
    // "CreateOcoParts"); calls of tables, rows and events answer to their
    // object's name ("Table.FindRow", "Rows.GetItem", "Row.GetCell",
    // "Events.Item", "Event.Kind", "PriceHistory.GetItem") and to that name
    // after the table's ("Trades.Rows.GetItem", "Orders.Row.GetCell"), a
    // cell also after its column ("Offers.Row.GetCell.Bid").
    void FailCall(const std::string& call, const std::string& description, int count = 1, int skip = 0);
    // The order calls the desks received, oldest first, refused ones with
    // their error.
    std::vector<PlyxDeskCall> DeskCalls() const;
    void ClearDeskCalls();
    // The connection drops: every logged-in desk is logged out and queues
    // the status "Disconnected".
    void DropConnection();
    // Every logged-in desk queues a connection event with this status text.
    void SendConnectionStatus(const std::string& status);
    // A message of the broker to every user ("Messages" table).
    void SendMessage(const std::string& from, const std::string& text);

private:
    explicit SimulatedPlyxRuntime(SimulatedPlyxRuntimeConfig config);
    void StartStepping();
    void StepLoop();

    std::shared_ptr<SimState> m_state;
    std::mutex m_stepMutex;
    std::condition_variable m_stepWake;
    bool m_stopStepping = false;
    std::thread m_stepThread;
};

}  // namespace PLYXRT::sim
