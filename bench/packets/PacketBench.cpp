// The packet codec against the same MVNPacket calls written by hand: reading
// a server packet 46 of 255 object records, and building a client packet 27
// with a 200-byte text. Prints both and, last, the ratio of the totals.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/LoadAverage.h"
#include "bench/TimingReporter.h"
#include "net/ClientPackets.h"
#include "net/GamePackets.h"

namespace {

// Every fifth record (i = 0, 5, ... 250) carries wire type 10001 and the others 100 + i, so i = 7
// gives 107; both readers thus remap both kinds. The count of 255 keeps i at 254 or less, which
// fits the byte field.
MVNPacket ObjectsAroundPacket() {
  game_packets::ObjectsAround around;
  for (uint32_t i = 0; i < 255; ++i) {
    const uint16_t wire = i % 5 == 0 ? 10001 : static_cast<uint16_t>(100 + i);
    around.objects.push_back({static_cast<uint16_t>(1000 + i), static_cast<uint16_t>(2000 + i),
                              wire, 0, 5000 + i, static_cast<uint8_t>(i), 0, 50});
  }
  return BuildPacket(around);
}

const std::string kText(200, 'a');

void BM_ReadObjects_Codec(benchmark::State& state) {
  MVNPacket packet = ObjectsAroundPacket();
  for (auto _ : state) {
    game_packets::ObjectsAround read = ReadPacket<game_packets::ObjectsAround>(packet);
    benchmark::DoNotOptimize(read.objects.data());
  }
}

void BM_ReadObjects_Hand(benchmark::State& state) {
  MVNPacket packet = ObjectsAroundPacket();
  for (auto _ : state) {
    // One packet serves all iterations, so the position must go back to the start before each pass
    // reads it again.
    packet.Seek(0, 0);
    uint16_t type, ignoredWord, n;
    uint8_t ignoredByte;
    // Each read moves the position on, so the header fields are taken in wire order even where
    // their values go unused.
    packet.GetWord(type);
    packet.GetByte(ignoredByte);
    packet.GetWord(ignoredWord);
    packet.GetWord(n);
    std::vector<ObjectRecord> objects;
    objects.reserve(n);
    for (uint16_t i = 0; i < n; ++i) {
      ObjectRecord& r = objects.emplace_back();
      packet.GetWord(r.x);
      packet.GetWord(r.y);
      packet.GetWord(r.wireType);
      // Takes no bytes from the packet: the type is derived from the wire type just read.
      r.type = packet_codec::RemapObjectType(r.wireType, false);
      packet.GetLong(r.id);
      packet.GetByte(r.light);
      packet.GetByte(r.kind);
      packet.GetByte(r.status);
    }
    benchmark::DoNotOptimize(objects.data());
  }
}

void BM_BuildSay_Codec(benchmark::State& state) {
  // Built before the loop, so only BuildPacket is timed. The values must match those written in
  // BM_BuildSay_Hand.
  const client_packets::Say say{0x01020304, 0, 0x00FFFFFF, kText};
  for (auto _ : state) {
    MVNPacket packet = BuildPacket(say);
    benchmark::DoNotOptimize(packet.Data().data());
  }
}

void BM_BuildSay_Hand(benchmark::State& state) {
  for (auto _ : state) {
    MVNPacket packet;
    packet.AddWord(27);
    packet.AddLong(0x01020304);
    packet.AddByte(0);
    packet.AddLong(0x00FFFFFF);
    // The length goes ahead of the text as a 16-bit word; 200 fits, while a size above 65535 would
    // be cut by the cast.
    packet.AddWord(static_cast<uint16_t>(kText.size()));
    packet.AddString(kText);
    benchmark::DoNotOptimize(packet.Data().data());
  }
}

BENCHMARK(BM_ReadObjects_Codec);
BENCHMARK(BM_ReadObjects_Hand);
BENCHMARK(BM_BuildSay_Codec);
BENCHMARK(BM_BuildSay_Hand);

// The last ratio divides summed times, so the slower pair weighs more: codec 2000 and 100 ns
// against hand 1000 and 200 ns give 2100 / 1200 = 1.75, though the rows show 2.00 and 0.50.
void PrintSummary(const TimingReporter& reporter) {
  std::printf("\n%-12s %14s %14s %12s\n", "packet", "codec (ns)", "hand (ns)", "codec/hand");
  double codec = 0, hand = 0;
  for (const char* what : {"ReadObjects", "BuildSay"}) {
    // The names are put together from text, so renaming a benchmark function means changing them
    // here too.
    const double c = reporter.CpuTime(std::string("BM_") + what + "_Codec");
    const double h = reporter.CpuTime(std::string("BM_") + what + "_Hand");
    // A pair with a zero time on either side stays out of both sums, so the totals cover the same
    // work.
    if (c == 0 || h == 0) continue;
    std::printf("%-12s %14.1f %14.1f %12.2f\n", what, c, h, c / h);
    codec += c;
    hand += h;
  }
  if (hand > 0) std::printf("ratio codec/hand: %.2f\n", codec / hand);
}

}  // namespace

int main(int argc, char** argv) {
  PrintLoadAverage("bench_packets");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
