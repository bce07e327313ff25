#include "uDigestorLanes.h"

#include <algorithm>
#include <chrono>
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

// What the driver's lane spends on reading a buffer from the page cache, as if it were a type.
constexpr double ReadMegabytesPerSecond = 5'000;

// A set faster than this hashes a buffer in about the time that handing it to a lane takes
// (some microseconds), and faster than the kernel copies it from the page cache.
constexpr double LaneWorthyMegabytesPerSecond = 10'000;

// How long a lane waiting for the next buffer, or the driver waiting for the lanes, keeps looking
// before it sleeps. The next handover mostly comes within this; a thread that slept instead
// must be woken, and waking an idle core of a virtual machine takes about as long as hashing a
// tenth of a buffer, at every buffer.
constexpr std::chrono::microseconds SpinTime{200};

template <class TReady> bool SpinUntil(const TReady& ready) {
    const auto until = std::chrono::steady_clock::now() + SpinTime;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready()) {
                return true;
            }
        }
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
    }
}

} // namespace

TDigestorLanes::TDigestorLanes(unsigned count)
    : LaneCount(std::clamp(count, 1u, unsigned(LastHashType))),
      Lanes(std::make_unique<TLane[]>(LaneCount)) {
    unsigned started = 1;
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
    {
        std::lock_guard lock(Lock);
        Stopping = true;
    }
    for (unsigned i = 1; i < running; ++i) {
        Lanes[i].Posted.notify_one();
    }
    for (unsigned i = 1; i < running; ++i) {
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

    std::array<double, HashTypeCount> load{};
    load[0] = 1.0 / ReadMegabytesPerSecond;
    for (unsigned i = 0; i < LaneCount; ++i) {
        Lanes[i].ShareCount = 0;
    }
    for (std::size_t k = 0; k < typeCount; ++k) {
        unsigned lightest = 0;
        for (unsigned i = 1; i < LaneCount; ++i) {
            if (load[i] < load[lightest]) {
                lightest = i;
            }
        }
        TLane& lane = Lanes[lightest];
        lane.Share[lane.ShareCount++] = list.Items[static_cast<std::size_t>(types[k])].get();
        load[lightest] += CostPerByte(types[k]);
    }
    BusyCount = 0;
    for (unsigned i = 0; i < LaneCount; ++i) {
        BusyCount += Lanes[i].ShareCount > 0 ? 1 : 0;
    }
}

void TDigestorLanes::Post(const std::uint8_t* data, std::uint32_t size) {
    {
        std::lock_guard lock(Lock);
        Data = data;
        Size = size;
        unsigned pending = 0;
        for (unsigned i = 1; i < LaneCount; ++i) {
            pending += Lanes[i].ShareCount > 0 ? 1 : 0;
        }
        Pending = pending;
        // Publishes the buffer, the share and Pending to a lane that spins.
        for (unsigned i = 1; i < LaneCount; ++i) {
            if (Lanes[i].ShareCount > 0) {
                Lanes[i].Ticket.fetch_add(1, std::memory_order_release);
            }
        }
    }
    for (unsigned i = 1; i < LaneCount; ++i) {
        if (Lanes[i].ShareCount > 0) {
            Lanes[i].Posted.notify_one();
        }
    }
}

void TDigestorLanes::Drain() noexcept {
    const auto done = [this] { return Pending.load(std::memory_order_acquire) == 0; };
    if (!SpinUntil(done)) {
        std::unique_lock lock(Lock);
        Done.wait(lock, done);
    }
}

void TDigestorLanes::Finish() {
    // Data is only written by this thread.
    std::exception_ptr error = HashShare(Lanes[0], Data, Size);
    Drain();
    std::lock_guard lock(Lock);
    for (unsigned i = 1; i < LaneCount && !error; ++i) {
        error = std::exchange(Lanes[i].Error, nullptr);
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

std::exception_ptr TDigestorLanes::HashShare(const TLane& lane, const std::uint8_t* data,
                                             std::uint32_t size) {
    // The rest of the share is still fed after an error, so that every digestor has seen the
    // same bytes whatever another one did; the driver reports the error for the file.
    std::exception_ptr error;
    for (unsigned i = 0; i < lane.ShareCount; ++i) {
        try {
            lane.Share[i]->Update(data, size);
        } catch (...) {
            if (!error) {
                error = std::current_exception();
            }
        }
    }
    return error;
}

void TDigestorLanes::Run(TLane& lane) {
    std::uint64_t seen = 0;
    const auto posted = [&] {
        return lane.Ticket.load(std::memory_order_acquire) != seen ||
               Stopping.load(std::memory_order_acquire);
    };
    for (;;) {
        if (!SpinUntil(posted)) {
            std::unique_lock lock(Lock);
            lane.Posted.wait(lock, posted);
        }
        if (Stopping) {
            return;
        }
        seen = lane.Ticket;
        std::exception_ptr error = HashShare(lane, Data, Size);
        std::lock_guard lock(Lock);
        lane.Error = std::move(error);
        if (--Pending == 0) {
            Done.notify_one();
        }
    }
}
