#include "uDigestorLanes.h"

#include <algorithm>
#include <chrono>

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
    1'310,  // htSHA224
    620,    // htSHA384
    340,    // htSHA3_256
    160,    // htSHA3_512
    780,    // htBLAKE2B
    500,    // htBLAKE2S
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
    PostedChanged.notify_all();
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
    // Every lane, with a share or not, has counted every buffer and waits for the next.
    Drain();
    {
        std::lock_guard lock(Lock);
        for (unsigned i = 0; i < LaneCount; ++i) {
            Lanes[i].ShareCount = 0;
            Lanes[i].Error = nullptr;
            Lanes[i].ErrorAt = NoError;
        }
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
        Slots[Posted % Slots.size()] = {data, size};
        // Publishes the slot and the shares to a lane that spins.
        Posted.fetch_add(1, std::memory_order_release);
    }
    PostedChanged.notify_all();
}

bool TDigestorLanes::LanesDone(std::uint64_t count) const {
    for (unsigned i = 1; i < LaneCount; ++i) {
        if (Lanes[i].Done.load(std::memory_order_acquire) < count) {
            return false;
        }
    }
    return true;
}

void TDigestorLanes::WaitForLanes(std::uint64_t count) noexcept {
    const auto done = [this, count] { return LanesDone(count); };
    if (!SpinUntil(done)) {
        std::unique_lock lock(Lock);
        DoneChanged.wait(lock, done);
    }
}

void TDigestorLanes::Drain() noexcept {
    WaitForLanes(Posted.load());
    Finished = Posted;
}

void TDigestorLanes::Finish() {
    const std::uint64_t number = Finished;
    HashShare(Lanes[0], number);
    WaitForLanes(number + 1);
    Finished = number + 1;
    std::lock_guard lock(Lock);
    for (unsigned i = 0; i < LaneCount; ++i) {
        // A lane that is ahead may have failed in the next buffer: that is for the next Finish.
        if (Lanes[i].ErrorAt <= number) {
            std::rethrow_exception(Lanes[i].Error);
        }
    }
}

void TDigestorLanes::HashShare(TLane& lane, std::uint64_t number) {
    // After an error the file is lost, and the lane only keeps count. Before, the rest of the
    // share is still fed, so that every digestor has seen the same bytes whatever another did.
    if (lane.ErrorAt != NoError) {
        return;
    }
    const TSlot slot = Slots[number % Slots.size()];
    std::exception_ptr error;
    for (unsigned i = 0; i < lane.ShareCount; ++i) {
        try {
            lane.Share[i]->Update(slot.Data, slot.Size);
        } catch (...) {
            if (!error) {
                error = std::current_exception();
            }
        }
    }
    if (error) {
        std::lock_guard lock(Lock);
        lane.Error = std::move(error);
        lane.ErrorAt = number;
    }
}

void TDigestorLanes::Run(TLane& lane) {
    for (;;) {
        const std::uint64_t number = lane.Done.load(std::memory_order_acquire);
        const auto posted = [&] {
            return Posted.load(std::memory_order_acquire) > number ||
                   Stopping.load(std::memory_order_acquire);
        };
        if (!SpinUntil(posted)) {
            std::unique_lock lock(Lock);
            PostedChanged.wait(lock, posted);
        }
        if (Stopping) {
            return;
        }
        if (lane.ShareCount > 0) {
            HashShare(lane, number);
        }
        {
            std::lock_guard lock(Lock);
            lane.Done.store(number + 1, std::memory_order_release);
        }
        DoneChanged.notify_one();
    }
}
