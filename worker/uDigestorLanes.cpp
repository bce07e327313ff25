#include "uDigestorLanes.h"

#include <algorithm>
#include <utility>

namespace {

// What one core hashes per second, in MB, as `digestor-bench digestors` measures each type. Only
// the ratios matter: they differ little between machines, MD2 is always a hundred times slower
// than the rest and gets a lane of its own, and the others are paired so that the lanes end
// their buffer at about the same time.
constexpr std::array<double, HashTypeCount> MegabytesPerSecond{
    1,      // htNone, never active
    70'000, // htCRC32
    9.6,    // htMD2
    1'270,  // htMD4
    690,    // htMD5
    1'210,  // htSHA1
    1'310,  // htSHA256
    620,    // htSHA512
    425,    // htRIPEMD128
    430,    // htRIPEMD160
    1'220,  // htED2K
};

double CostPerByte(int type) {
    return 1.0 / MegabytesPerSecond[static_cast<std::size_t>(type)];
}

// A set faster than this hashes a buffer in about the time that handing it to a lane takes
// (some microseconds), and faster than the kernel copies it from the page cache.
constexpr double LaneWorthyMegabytesPerSecond = 10'000;

} // namespace

TDigestorLanes::TDigestorLanes(unsigned count)
    : LaneCount(std::clamp(count, 1u, unsigned(LastHashType))),
      Lanes(std::make_unique<TLane[]>(LaneCount)) {
    unsigned started = 0;
    try {
        for (; started < LaneCount; ++started) {
            TLane& lane = Lanes[started];
            lane.Thread = std::thread([this, &lane] { Run(lane); });
        }
    } catch (...) {
        // A thread the system refused: the lanes already running must not outlive the object.
        Stop(started);
        throw;
    }
}

TDigestorLanes::~TDigestorLanes() {
    Drain();
    Stop(LaneCount);
}

void TDigestorLanes::Stop(unsigned running) noexcept {
    Stopping = true;
    for (unsigned i = 0; i < running; ++i) {
        Lanes[i].Ticket.fetch_add(1, std::memory_order_release);
        Lanes[i].Ticket.notify_one();
    }
    for (unsigned i = 0; i < running; ++i) {
        Lanes[i].Thread.join();
    }
}

unsigned TDigestorLanes::DefaultCount() {
    return std::max(std::thread::hardware_concurrency(), 1u);
}

bool TDigestorLanes::Gain(THashTypes types) {
    double cost = 0;
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        cost += InSet(types, static_cast<THashType>(t)) ? CostPerByte(t) : 0;
    }
    return cost > 1.0 / LaneWorthyMegabytesPerSecond;
}

void TDigestorLanes::Assign(TDigestorList& list) {
    // The costliest type first, each to the lane with the least work so far: a greedy split that
    // is close to the best for ten items, and needs no memory beyond the fixed arrays.
    std::array<int, HashTypeCount> types{};
    std::size_t typeCount = 0;
    for (int t = FirstHashType; t <= LastHashType; ++t) {
        if (InSet(list.Types, static_cast<THashType>(t))) {
            types[typeCount++] = t;
        }
    }
    std::sort(types.begin(), types.begin() + static_cast<std::ptrdiff_t>(typeCount),
              [](int a, int b) { return CostPerByte(a) > CostPerByte(b); });

    BusyCount = static_cast<unsigned>(std::min<std::size_t>(LaneCount, typeCount));
    std::array<double, HashTypeCount> load{};
    for (unsigned i = 0; i < LaneCount; ++i) {
        Lanes[i].ShareCount = 0;
    }
    for (std::size_t k = 0; k < typeCount; ++k) {
        unsigned lightest = 0;
        for (unsigned i = 1; i < BusyCount; ++i) {
            if (load[i] < load[lightest]) {
                lightest = i;
            }
        }
        TLane& lane = Lanes[lightest];
        lane.Share[lane.ShareCount++] = list.Items[static_cast<std::size_t>(types[k])].get();
        load[lightest] += CostPerByte(types[k]);
    }
}

void TDigestorLanes::Post(const std::uint8_t* data, std::uint32_t size) {
    Data = data;
    Size = size;
    Pending.store(BusyCount, std::memory_order_relaxed);
    for (unsigned i = 0; i < BusyCount; ++i) {
        Lanes[i].Error = nullptr;
        // Publishes the buffer, the share and Pending to the lane.
        Lanes[i].Ticket.fetch_add(1, std::memory_order_release);
        Lanes[i].Ticket.notify_one();
    }
}

void TDigestorLanes::Drain() noexcept {
    for (unsigned pending = Pending.load(std::memory_order_acquire); pending != 0;
         pending = Pending.load(std::memory_order_acquire)) {
        Pending.wait(pending, std::memory_order_acquire);
    }
}

void TDigestorLanes::Finish() {
    Drain();
    for (unsigned i = 0; i < BusyCount; ++i) {
        if (Lanes[i].Error) {
            std::rethrow_exception(std::exchange(Lanes[i].Error, nullptr));
        }
    }
}

void TDigestorLanes::Run(TLane& lane) {
    std::uint32_t seen = 0;
    for (;;) {
        lane.Ticket.wait(seen, std::memory_order_acquire);
        seen = lane.Ticket.load(std::memory_order_acquire);
        if (Stopping.load(std::memory_order_acquire)) {
            return;
        }
        // An error goes to the driver, which reports it for the file; the rest of the share is
        // still fed, so that every digestor has seen the same bytes whatever another one did.
        for (unsigned i = 0; i < lane.ShareCount; ++i) {
            try {
                lane.Share[i]->Update(Data, Size);
            } catch (...) {
                if (!lane.Error) {
                    lane.Error = std::current_exception();
                }
            }
        }
        if (Pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            Pending.notify_one();
        }
    }
}
