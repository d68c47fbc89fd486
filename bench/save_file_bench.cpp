// Coding and decoding throughput of the save-file container on a record of about 100 KB: a stage record and
// a key stream of ~3600 entries, shaped like a long stage of real play.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "persist/save_codec.hpp"
#include "persist/stage_record.hpp"

namespace {

// Times the save codec in both directions on one synthetic record. makeRecord lays out a header
// followed by key entries in a single byte vector, from a fixed seed, and runs before the timed
// loops. The decode benchmark first encodes that record once, so only decoding is timed there.
std::vector<std::uint8_t> makeRecord() {
    constexpr std::size_t kTargetBytes = 100 * 1024;
    std::mt19937 rng(1234);
    persist::stageRecord record;
    record.version = persist::kRecordVersion;
    record.headerSize = persist::kRecordHeaderSize;
    record.seed = static_cast<std::uint32_t>(rng());
    std::vector<persist::KeyEntry> entries;
    std::uint32_t frame = 0, held = 0;
    // Stops at the first size that reaches the target, so the record exceeds it by less than one
    // entry.
    while (sizeof record + entries.size() * sizeof(persist::KeyEntry) < kTargetBytes) {
        // Four random low bits, 0x80 in about three of four entries and 0x100 in about one of
        // sixteen.
        const auto next =
            static_cast<std::uint32_t>(rng() & 0xF) | ((rng() % 4 == 0) ? 0 : 0x80) | ((rng() % 16 == 0) ? 0x100 : 0);
        persist::KeyEntry e;
        e.repeat = static_cast<std::uint32_t>(rng() % 40);
        // The second and third values are the bits newly set and newly cleared: held 0x81 and next
        // 0x82 give 0x02 and 0x01.
        e.input = {next, next & ~held, held & ~next, static_cast<std::uint32_t>(rng()), frame, 0};
        entries.push_back(e);
        // An entry covers its first frame plus the repeats: repeat 5 advances by 6.
        frame += e.repeat + 1;
        held = next;
    }
    record.entryCount = static_cast<std::uint32_t>(entries.size());
    std::vector<std::uint8_t> bytes(sizeof record + entries.size() * sizeof(persist::KeyEntry));
    std::memcpy(bytes.data(), &record, sizeof record);
    std::memcpy(bytes.data() + sizeof record, entries.data(), entries.size() * sizeof(persist::KeyEntry));
    return bytes;
}

void BM_EncodeRecord(benchmark::State& state) {
    const std::vector<std::uint8_t> data = makeRecord();
    std::vector<std::uint8_t> image;
    for (auto _ : state) {
        if (persist::encodeSaveImage(data, image) != persist::CodecResult::ok) state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(image.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_EncodeRecord);

void BM_DecodeRecord(benchmark::State& state) {
    const std::vector<std::uint8_t> data = makeRecord();
    std::vector<std::uint8_t> image, out;
    if (persist::encodeSaveImage(data, image) != persist::CodecResult::ok) state.SkipWithError("encode failed");
    for (auto _ : state) {
        if (persist::decodeImage(image.data(), image.size(), out) != persist::CodecResult::ok)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    // Counts decoded bytes, not the size of the image, so the figure compares directly with
    // encoding.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_DecodeRecord);

}  // namespace
