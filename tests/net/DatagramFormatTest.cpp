// The datagram format's byte rules, called directly: no socket, queue or
// thread is involved.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "net/DatagramFormat.h"
#include "net/ReassemblyTable.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Pattern(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 5 + i / 251 + 1);
  return b;
}

Bytes Header(uint32_t control, uint32_t sequence, uint32_t group) {
  Bytes b;
  for (uint32_t word : {control, sequence, group})
    for (int shift = 0; shift < 32; shift += 8) b.push_back(static_cast<uint8_t>(word >> shift));
  return b;
}

Bytes WithPayload(Bytes header, const Bytes& payload) {
  header.insert(header.end(), payload.begin(), payload.end());
  return header;
}

TEST(DatagramFormat, PaddedSizesFillOnlyTheRemaindersOfAThousandAndMore) {
  const std::pair<int32_t, int32_t> cases[] = {
      {0, 0},       {1000, 1000}, {1011, 1011}, {1012, 1012}, {1013, 1013}, {2011, 2011},
      {2012, 2024}, {2023, 2024}, {2024, 2024}, {2025, 2025}, {3035, 3036}, {3036, 3036},
  };
  for (const auto& [packet, padded] : cases)
    EXPECT_EQ(datagram::PaddedPacketSize(packet), padded) << packet;
  EXPECT_EQ(datagram::DatagramCount(1012), 1);
  EXPECT_EQ(datagram::DatagramCount(1013), 2);
  EXPECT_EQ(datagram::DatagramCount(datagram::kMaxPacket), 65);
  EXPECT_EQ(datagram::DatagramCount(datagram::kMaxPacket + 1), 0);
  EXPECT_TRUE(datagram::Split(Pattern(65524).data(), 65524, false, 0).empty());
}

// Every piece: its length and header, the packet's bytes in order, then zero bytes.
TEST(DatagramFormat, SplitsAroundOneAndTwoFragmentsWorthOfBytes) {
  struct Case {
    int32_t packet;
    std::vector<size_t> lengths;
  };
  const Case cases[] = {
      {2, {14}},
      {1000, {1012}},
      {1012, {1024}},
      {1013, {1024, 25}},
      {2011, {1024, 1023}},
      {2012, {1024, 1024, 12}},  // raw; senders fill it to 2024 first
      {2023, {1024, 1024, 23}},
      {2024, {1024, 1024, 24}},
      {2025, {1024, 1024, 25}},
  };
  for (bool reliable : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.packet << (reliable ? " reliable" : " once"));
      const Bytes packet = Pattern(static_cast<size_t>(c.packet));
      const auto pieces = datagram::Split(packet.data(), c.packet, reliable, 700);
      ASSERT_EQ(pieces.size(), c.lengths.size());
      const uint32_t total = static_cast<uint32_t>(c.packet) + 12;
      Bytes carried;
      for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].size(), c.lengths[i]) << i;
        const uint32_t flags = (pieces.size() > 1 ? 0x04u : 0) | (reliable ? 0x02u : 0);
        const Bytes header(pieces[i].begin(), pieces[i].begin() + 12);
        EXPECT_EQ(header, Header((total << 16) | (flags << 8) | static_cast<uint32_t>(i),
                                 700 + static_cast<uint32_t>(i), pieces.size() > 1 ? 700 : 0))
            << i;
        carried.insert(carried.end(), pieces[i].begin() + 12, pieces[i].end());
        // The receiver takes every piece the sender makes.
        EXPECT_NE(datagram::Check(pieces[i].data(), static_cast<int32_t>(pieces[i].size())).kind,
                  datagram::Kind::kDropped)
            << i;
      }
      ASSERT_GE(carried.size(), packet.size());
      EXPECT_TRUE(std::equal(packet.begin(), packet.end(), carried.begin()));
      EXPECT_TRUE(
          std::all_of(carried.begin() + c.packet, carried.end(), [](uint8_t b) { return b == 0; }));
      if (pieces.size() > 1) {
        EXPECT_EQ(carried.size(), packet.size() + 12);
      }
    }
  }
}

TEST(DatagramFormat, APaddedPacketEndsWithAFragmentOfZerosOnly) {
  Bytes packet = Pattern(2012);
  packet.resize(static_cast<size_t>(datagram::PaddedPacketSize(2012)), 0);
  const auto pieces = datagram::Split(packet.data(), 2024, false, 9);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[1].size(), 1024u);
  EXPECT_TRUE(std::equal(pieces[1].end() - 12, pieces[1].end(), packet.begin() + 2012));
  EXPECT_EQ(pieces[2], WithPayload(Header((2036u << 16) | 0x0402, 11, 9), Bytes(12, 0)));
}

TEST(DatagramFormat, AcknowledgementBytes) {
  const auto ack = datagram::Acknowledgement(0x0A0B0C0D);
  EXPECT_EQ(Bytes(ack.begin(), ack.end()),
            (Bytes{0x00, 0x01, 0x00, 0x00, 0x0D, 0x0C, 0x0B, 0x0A, 0, 0, 0, 0}));
  const auto checked = datagram::Check(ack.data(), 12);
  EXPECT_EQ(checked.kind, datagram::Kind::kAcknowledgement);
  EXPECT_EQ(checked.header.sequence, 0x0A0B0C0Du);
}

// Each rule of the receiver, with the bytes that break it and the nearest bytes that pass.
TEST(DatagramFormat, EveryDropRuleOfTheReceiver) {
  using datagram::Drop;
  using datagram::Kind;
  const uint32_t fragment2024 = (2024u << 16) | 0x0400;  // a 2012-byte packet's fragments
  struct Case {
    const char* name;
    Bytes bytes;
    Kind kind;
    Drop drop;
  };
  const Case cases[] = {
      {"11 bytes", Bytes(11, 0), Kind::kDropped, Drop::kLength},
      {"1025 bytes", WithPayload(Header(1025u << 16, 1, 0), Bytes(1013, 0)), Kind::kDropped,
       Drop::kLength},
      {"1024 bytes", WithPayload(Header(1024u << 16, 1, 0), Bytes(1012, 0)), Kind::kPacket,
       Drop::kNone},
      {"flag 0x08", WithPayload(Header((14u << 16) | 0x0800, 1, 0), {0, 9}), Kind::kDropped,
       Drop::kReservedFlags},
      {"flag 0x80 on an acknowledgement", Header(0x8100, 1, 0), Kind::kDropped,
       Drop::kReservedFlags},
      {"acknowledgement of 13 bytes", WithPayload(Header(0x0100, 1, 0), {0}), Kind::kDropped,
       Drop::kAcknowledgementForm},
      {"acknowledgement with flags 0x03", Header(0x0300, 1, 0), Kind::kDropped,
       Drop::kAcknowledgementForm},
      {"whole packet with an index", WithPayload(Header((14u << 16) | 1, 1, 0), {0, 9}),
       Kind::kDropped, Drop::kIndexOrGroup},
      {"whole packet with a group", WithPayload(Header(14u << 16, 1, 1), {0, 9}), Kind::kDropped,
       Drop::kIndexOrGroup},
      {"whole packet cut short", WithPayload(Header(15u << 16, 1, 0), {0, 9}), Kind::kDropped,
       Drop::kNotItsTotal},
      {"whole packet, reliable", WithPayload(Header((14u << 16) | 0x0200, 1, 0), {0, 9}),
       Kind::kPacket, Drop::kNone},
      {"fragment of total 11", Header((11u << 16) | 0x0400, 1, 1), Kind::kDropped, Drop::kTotal},
      {"fragment 2 of one byte", WithPayload(Header(fragment2024 | 2, 3, 1), {0}), Kind::kDropped,
       Drop::kPastTotal},
      {"fragment 3 with nothing", Header(fragment2024 | 3, 4, 1), Kind::kDropped, Drop::kPastTotal},
      {"fragment 2 with nothing", Header(fragment2024 | 2, 3, 1), Kind::kFragment, Drop::kNone},
      {"fragment 1 of 999 bytes", WithPayload(Header(fragment2024 | 1, 2, 1), Bytes(999, 1)),
       Kind::kDropped, Drop::kHole},
      {"fragment 1 of 1000 bytes", WithPayload(Header(fragment2024 | 1, 2, 1), Bytes(1000, 1)),
       Kind::kFragment, Drop::kNone},
      {"fragment 1 of 1012 bytes", WithPayload(Header(fragment2024 | 1, 2, 1), Bytes(1012, 1)),
       Kind::kFragment, Drop::kNone},
      {"fragment 0 of 1011 bytes", WithPayload(Header(fragment2024 | 0x0200, 1, 1), Bytes(1011, 1)),
       Kind::kDropped, Drop::kHole},
  };
  for (const Case& c : cases) {
    const auto checked = datagram::Check(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
    EXPECT_EQ(checked.kind, c.kind) << c.name;
    EXPECT_EQ(checked.drop, c.drop) << c.name;
  }
}

class Reassembly : public ::testing::Test {
 protected:
  // Fragment `index` of a packet of `packet` bytes in group `group`, cut as the sender cuts it.
  ReassemblyTable::Joined Join(const Bytes& packet, int index, uint32_t nowMs, uint32_t group = 40,
                               bool reliable = true) {
    pieces_ = datagram::Split(packet.data(), static_cast<int32_t>(packet.size()), reliable, group);
    const Bytes& piece = pieces_.at(static_cast<size_t>(index));
    return table_.Join(DatagramHeader::Read(piece.data()), piece.data() + 12,
                       static_cast<int32_t>(piece.size()) - 12, nowMs, &packet_);
  }

  ReassemblyTable table_{4, 20000};
  std::vector<Bytes> pieces_;
  Bytes packet_;
};

TEST_F(Reassembly, CompletesInAnyOrderWithoutTheZerosAfterThePacket) {
  const Bytes packet = Pattern(2030);
  std::vector<int> order = {0, 1, 2};
  do {
    SCOPED_TRACE(testing::PrintToString(order));
    EXPECT_EQ(Join(packet, order[0], 0), ReassemblyTable::Joined::kWaiting);
    EXPECT_EQ(Join(packet, order[1], 0), ReassemblyTable::Joined::kWaiting);
    EXPECT_EQ(table_.Size(), 1u);
    ASSERT_EQ(Join(packet, order[2], 0), ReassemblyTable::Joined::kComplete);
    EXPECT_EQ(table_.Size(), 0u);
    // The opening fragment's header, then exactly the packet.
    const Bytes& opener = pieces_[static_cast<size_t>(order[0])];
    EXPECT_EQ(Bytes(packet_.begin(), packet_.begin() + 12),
              Bytes(opener.begin(), opener.begin() + 12));
    EXPECT_EQ(Bytes(packet_.begin() + 12, packet_.end()), packet);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(Reassembly, RepeatedIndicesOtherTotalsAndPiecesOutsideAreDropped) {
  const Bytes packet = Pattern(2030);
  ASSERT_EQ(Join(packet, 0, 0), ReassemblyTable::Joined::kWaiting);
  EXPECT_EQ(Join(packet, 0, 0), ReassemblyTable::Joined::kDropped);
  // Index 2 of a larger packet in the same group: its total differs from the entry's.
  EXPECT_EQ(Join(Pattern(3000), 2, 0), ReassemblyTable::Joined::kDropped);
  // A piece reaching past its own total never reaches the buffer.
  const DatagramHeader past = DatagramHeader::Read(Header((2042u << 16) | 0x0402, 50, 40).data());
  const Bytes big(1012, 0xEE);
  EXPECT_EQ(table_.Join(past, big.data(), 1012, 0, &packet_), ReassemblyTable::Joined::kDropped);
  EXPECT_EQ(Join(packet, 1, 0), ReassemblyTable::Joined::kWaiting);
  ASSERT_EQ(Join(packet, 2, 0), ReassemblyTable::Joined::kComplete);
  EXPECT_EQ(Bytes(packet_.begin() + 12, packet_.end()), packet);
}

// Ten seconds for a packet sent once; a reliable one's pieces are waited for
// as long as they may be resent (the login class resends for 21 s).
TEST_F(Reassembly, AnEntryExpiresAfterItsLatestFragmentAcrossTheWrap) {
  const Bytes packet = Pattern(3100);  // four fragments
  for (const auto& [reliable, timeout] : {std::pair{false, 10000u}, std::pair{true, 30000u}}) {
    SCOPED_TRACE(reliable ? "reliable" : "once");
    const uint32_t start = 0xFFFFF000u;
    Join(packet, 0, start, 40, reliable);
    Join(packet, 1, start + 4000, 40, reliable);
    EXPECT_EQ(table_.Expire(start + 4000 + timeout - 1), 0u);
    EXPECT_EQ(table_.Size(), 1u);
    EXPECT_EQ(table_.Expire(start + 4000 + timeout), 1u);
    EXPECT_EQ(table_.Size(), 0u);
    EXPECT_EQ(table_.Bytes(), 0u);
    // The rest then opens a new entry that never completes from them alone.
    EXPECT_EQ(Join(packet, 2, start + 40000, 40, reliable), ReassemblyTable::Joined::kWaiting);
    EXPECT_EQ(Join(packet, 3, start + 40000, 40, reliable), ReassemblyTable::Joined::kWaiting);
    table_.Expire(start + 80000);
  }
}

// At most four entries and 20,000 bytes here: a fragment past a bound takes
// the place of the oldest incomplete packet, which is counted; the one it
// joins is never dropped for it, and when nothing older is left the fragment
// finds no room. An entry holds what arrived, not what its total claims.
TEST_F(Reassembly, PastTheBoundsTheOldestIncompletePacketMakesRoom) {
  const Bytes small = Pattern(1500);  // two fragments
  for (uint32_t g = 0; g < 4; ++g)
    EXPECT_EQ(Join(small, 0, 0, 100 + g), ReassemblyTable::Joined::kWaiting);
  EXPECT_EQ(Join(small, 0, 0, 200), ReassemblyTable::Joined::kWaiting);
  EXPECT_EQ(table_.Size(), 4u);
  EXPECT_EQ(table_.Budget().DroppedPackets(), 1u);
  EXPECT_EQ(Join(small, 1, 0, 100), ReassemblyTable::Joined::kWaiting);  // 100 is gone: reopened
  EXPECT_EQ(table_.Budget().DroppedPackets(), 2u);                       // 101 made room
  EXPECT_EQ(Join(small, 1, 0, 103), ReassemblyTable::Joined::kComplete);
  EXPECT_EQ(Bytes(packet_.begin() + 12, packet_.end()), small);

  // Claiming 60,000 bytes costs no more than the piece that came.
  const Bytes large = Pattern(60000);
  EXPECT_EQ(Join(large, 0, 0, 300), ReassemblyTable::Joined::kWaiting);
  const size_t before = table_.Bytes();
  EXPECT_EQ(Join(large, 5, 0, 300), ReassemblyTable::Joined::kWaiting);
  EXPECT_LT(table_.Bytes() - before, 1100u);

  // Piece by piece it fills the table: the others go, oldest first, then it
  // finds no room itself and stays as it is.
  ReassemblyTable::Joined last = ReassemblyTable::Joined::kWaiting;
  for (int i = 6; i < 40 && last == ReassemblyTable::Joined::kWaiting; ++i) {
    last = Join(large, i, 0, 300);
    EXPECT_LE(table_.Bytes(), 20000u);
  }
  EXPECT_EQ(last, ReassemblyTable::Joined::kNoRoom);
  EXPECT_EQ(table_.Size(), 1u);
  EXPECT_EQ(table_.Budget().DroppedPackets(), 5u);
  EXPECT_EQ(table_.Expire(40000), 1u);
  EXPECT_EQ(table_.Bytes(), 0u);
}

// Tables sharing a budget: the bytes of all stay under its bound, the oldest
// packet of any table makes room, and what a table holds goes back to the
// budget when its packets end and when the table goes.
TEST_F(Reassembly, TablesSharingABudgetStayUnderItAndGiveTheirBytesBack) {
  ReassemblyBudget budget(4000);
  const Bytes packet = Pattern(3000);  // three fragments of 1012, 1012 and 1000 bytes
  auto join = [&](ReassemblyTable& t, int index, uint32_t group) {
    const std::vector<Bytes> pieces = datagram::Split(packet.data(), 3000, false, group);
    const Bytes& piece = pieces.at(static_cast<size_t>(index));
    return t.Join(DatagramHeader::Read(piece.data()), piece.data() + 12,
                  static_cast<int32_t>(piece.size()) - 12, 0, &packet_);
  };
  {
    ReassemblyTable a(64, 1 << 20, &budget), b(64, 1 << 20, &budget);
    EXPECT_EQ(join(a, 0, 10), ReassemblyTable::Joined::kWaiting);
    EXPECT_EQ(join(b, 0, 20), ReassemblyTable::Joined::kWaiting);
    EXPECT_EQ(join(b, 0, 30), ReassemblyTable::Joined::kWaiting);
    EXPECT_EQ(join(b, 1, 20), ReassemblyTable::Joined::kWaiting);  // past 4000: a's 10 goes
    EXPECT_EQ(a.Size(), 0u);
    EXPECT_EQ(budget.DroppedPackets(), 1u);
    EXPECT_EQ(budget.DroppedFragments(), 1u);
    EXPECT_LE(budget.Bytes(), 4000u);
    EXPECT_EQ(budget.Bytes(), a.Bytes() + b.Bytes());
    EXPECT_EQ(join(b, 2, 20), ReassemblyTable::Joined::kComplete);  // 30 made room for it
    EXPECT_EQ(Bytes(packet_.begin() + 12, packet_.end()), packet);
    EXPECT_EQ(budget.DroppedPackets(), 2u);
    EXPECT_EQ(join(a, 1, 40), ReassemblyTable::Joined::kWaiting);
    EXPECT_GT(budget.Bytes(), 0u);
  }
  EXPECT_EQ(budget.Bytes(), 0u);
}

}  // namespace
