// One frame of play with the bot playing, through the real loop, from levels 1, 30, 100 and 400,
// and the heap allocations it makes. The level is played from its start; when it ends the bot
// starts the next one. Allocations are the frame thread's; other threads' are counted apart.
#include <benchmark/benchmark.h>

#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/autoplay/Autoplay.h"
#include "bench/game/PlaySession.h"
#include "engine/debug/CommandRegistry.h"

namespace {
std::atomic<long long> g_allocations{0};
// Allocations of other threads (the internet clock's requests) are counted apart: they are not
// the frame's own work.
std::atomic<long long> g_otherThreadAllocations{0};
thread_local bool g_frameThread = false;

// With PLAY_BENCH_ALLOC_SITES set, the allocations of the counted frames are grouped by call stack and
// the most frequent stacks are printed (as many as its number says, else 15; addresses: resolve
// them with addr2line -f -C -e).
constexpr int kSiteDepth = 24;
constexpr int kMaxSites = 2048;
struct AllocSite {
    void* pcs[kSiteDepth];
    int depth;
    long long count;
};
AllocSite g_sites[kMaxSites];
int g_siteCount = 0;
bool g_recordSites = false;
thread_local bool g_inHook = false;
// The sites counted during the current frame, taken back when the frame turns out not to be
// a playing one (the level ended or failed during it), so that the table shows what is counted.
constexpr int kMaxFrameSites = 8192;
int g_frameSites[kMaxFrameSites];
int g_frameSiteCount = 0;

// Not inlined: the two frames it skips are its own and operator new's.
__attribute__((noinline)) void RecordSite() {
    g_inHook = true;
    void* pcs[kSiteDepth + 2];
    const int n = backtrace(pcs, kSiteDepth + 2) - 2;
    if (n > 0) {
        int i = 0;
        for (; i < g_siteCount; ++i)
            if (g_sites[i].depth == n && std::memcmp(g_sites[i].pcs, pcs + 2, sizeof(void*) * size_t(n)) == 0)
                break;
        if (i == g_siteCount && g_siteCount < kMaxSites) {
            std::memcpy(g_sites[i].pcs, pcs + 2, sizeof(void*) * size_t(n));
            g_sites[i].depth = n;
            g_sites[i].count = 0;
            ++g_siteCount;
        }
        if (i < g_siteCount) {
            ++g_sites[i].count;
            if (g_frameSiteCount < kMaxFrameSites) g_frameSites[g_frameSiteCount++] = i;
        }
    }
    g_inHook = false;
}

void PrintSites(long long frames, int shown) {
    g_siteCount =
        int(std::remove_if(g_sites, g_sites + g_siteCount, [](const AllocSite& s) { return s.count == 0; }) -
            g_sites);
    std::sort(g_sites, g_sites + g_siteCount,
              [](const AllocSite& a, const AllocSite& b) { return a.count > b.count; });
    for (int i = 0; i < std::min(g_siteCount, shown); ++i) {
        std::fprintf(stderr, "--- %lld allocations (%.3f per playing frame)\n", g_sites[i].count,
                     double(g_sites[i].count) / double(std::max(1LL, frames)));
        backtrace_symbols_fd(g_sites[i].pcs, g_sites[i].depth, 2);
    }
}
}  // namespace

// The replaced operators pair malloc with free on purpose; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    if (g_frameThread) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        if (g_recordSites && !g_inHook) RecordSite();
    } else {
        g_otherThreadAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace vorlin;

// state.range(0): the saved level the bot plays from.
static void BM_PlayFrameWithBot(benchmark::State& state) {
    g_frameThread = true;
    PlaySession session(int(state.range(0)));
    if (!session.StartGame()) {
        state.SkipWithError("the game scene did not start");
        return;
    }
    // PLAY_BENCH_RAMP_SKIN=Galaxy rides with a skin's decorations.
    if (const char* skin = std::getenv("PLAY_BENCH_RAMP_SKIN"))
        CommandRegistry::Instance().Execute(std::string("SetRampSkin ") + skin);
    for (int i = 0; i < 600; ++i) session.Frame();  // start-up, the first level under way

    // Each run counts its own sites.
    g_siteCount = 0;
    const char* sitesSetting = std::getenv("PLAY_BENCH_ALLOC_SITES");
    const bool sites = sitesSetting != nullptr;
    const int shown = sites ? std::clamp(std::atoi(sitesSetting), 0, kMaxSites) : 0;
    if (sites) {
        void* warm[4];
        backtrace(warm, 4);  // loads the unwinder before any counting
    }
    long long frames = 0, playing = 0, playingAllocations = 0, allocatingFrames = 0;
    const long long before = g_allocations.load();
    const long long otherBefore = g_otherThreadAllocations.load();
    for (auto _ : state) {
        const bool wasPlaying = session.LevelPlaying();
        const long long frameStart = g_allocations.load();
        g_recordSites = sites && wasPlaying;
        g_frameSiteCount = 0;
        session.Frame();
        g_recordSites = false;
        ++frames;
        const bool counted = wasPlaying && session.LevelPlaying();
        if (!counted)
            for (int k = 0; k < g_frameSiteCount; ++k) --g_sites[g_frameSites[k]].count;
        if (counted) {
            ++playing;
            const long long made = g_allocations.load() - frameStart;
            playingAllocations += made;
            if (made > 0) ++allocatingFrames;
        }
    }
    const long long allocations = g_allocations.load() - before;
    if (sites) PrintSites(playing, shown > 0 ? shown : 15);
    state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
    // Steady play: frames that begin and end inside a level.
    state.counters["allocs_per_playing_frame"] = playing ? double(playingAllocations) / double(playing) : 0.0;
    // Playing frames that allocate at all (a save, a spawned item's mesh): the rest allocate nothing.
    state.counters["allocating_playing_frames"] = playing ? double(allocatingFrames) / double(playing) : 0.0;
    state.counters["other_thread_allocs_per_frame"] =
        frames ? double(g_otherThreadAllocations.load() - otherBefore) / double(frames) : 0.0;
    state.counters["playing_ratio"] = frames ? double(playing) / double(frames) : 0.0;
    state.counters["end_lines"] = AutoplayStatistics().endLinesReached;
    state.counters["levels_completed"] = AutoplayStatistics().levelsCompleted;
}
BENCHMARK(BM_PlayFrameWithBot)
    ->ArgName("level")
    ->Arg(1)
    ->Arg(30)
    ->Arg(100)
    ->Arg(400)
    ->Iterations(3000)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

// Steady play: the level is played once through (the session's first showings of its objects),
// then again from its start (chosen again through the debug command), where the rider is killed
// after 600 frames, and once more from its start to its end. The frames of those plays that
// begin and end in play are counted; any allocation in them is an error.
static void BM_SteadyPlayAllocations(benchmark::State& state) {
    g_frameThread = true;
    const int level = int(state.range(0));
    PlaySession session(level);
    if (!session.StartGame()) {
        state.SkipWithError("the game scene did not start");
        return;
    }
    const AutoplayStats& stats = AutoplayStatistics();
    for (int i = 0; i < 20000 && stats.levelsCompleted < 1; ++i) session.Frame();
    if (stats.levelsCompleted < 1) {
        state.SkipWithError("the bot did not win the level");
        return;
    }
    CommandRegistry::Instance().Execute("SetSaveLevel " + std::to_string(level));
    g_siteCount = 0;
    const bool sites = std::getenv("PLAY_BENCH_ALLOC_SITES") != nullptr;
    long long playing = 0, allocations = 0, allocatingFrames = 0;
    for (auto _ : state) {
        const bool wasPlaying = session.LevelPlaying();
        const long long frameStart = g_allocations.load();
        g_recordSites = sites && wasPlaying && stats.levelsCompleted < 2;
        g_frameSiteCount = 0;
        session.Frame();
        g_recordSites = false;
        if (!wasPlaying || !session.LevelPlaying() || stats.levelsCompleted >= 2) {
            for (int k = 0; k < g_frameSiteCount; ++k) --g_sites[g_frameSites[k]].count;
            continue;
        }
        ++playing;
        const long long made = g_allocations.load() - frameStart;
        allocations += made;
        if (made > 0) ++allocatingFrames;
        if (playing == 600) CommandRegistry::Instance().Execute("KillRider");
    }
    state.counters["allocs_per_playing_frame"] = playing ? double(allocations) / double(playing) : 0.0;
    state.counters["allocating_playing_frames"] = double(allocatingFrames);
    state.counters["playing_frames"] = double(playing);
    state.counters["levels_completed"] = stats.levelsCompleted;
    if (sites) PrintSites(playing, 40);
    state.counters["levels_failed"] = stats.levelsFailed;
    if (stats.levelsCompleted < 2)
        state.SkipWithError("the level's last play did not end");
    else if (allocations > 0)
        state.SkipWithError("steady play allocated");
}
BENCHMARK(BM_SteadyPlayAllocations)
    ->ArgName("level")
    ->Arg(1)
    ->Arg(30)
    ->Iterations(9000)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
