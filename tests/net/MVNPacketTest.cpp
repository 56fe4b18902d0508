/*
 * Checks a network packet buffer through its public calls. Adding fields appends them high byte
 * first after a four-byte header; sealing fills that header with a seed and a checksum and
 * scrambles the payload, and unsealing turns the payload back and reports whether the checksum
 * matched. Reads advance a cursor counted from the start of the payload. Many expected bytes are
 * written out in full, which pins the wire format and not just the round trip.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/MVNPacket.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes DataOf(const MVNPacket& p) {
  return p.Data();
}

TEST(MVNPacket, NewPacketIsHeaderOnlyAndFieldsAreHighByteFirst) {
  MVNPacket p;
  EXPECT_EQ(DataOf(p), (Bytes{0, 0, 0, 0}));
  p.AddWord(20);
  EXPECT_EQ(DataOf(p), (Bytes{0, 0, 0, 0, 0x00, 0x14}));
  p.AddLong(0x01020304);
  p.AddByte(0xAB);
  p.AddString("Hi");
  EXPECT_EQ(DataOf(p), (Bytes{0, 0, 0, 0, 0x00, 0x14, 0x01, 0x02, 0x03, 0x04, 0xAB, 'H', 'i'}));
  EXPECT_EQ(p.GetType(), 20);
}

TEST(MVNPacket, SealWritesSeedAndChecksumAndUnsealRestoresThePayload) {
  // Whatever second Seal draws its seed at, the checksum of 00 14 is 14 00.
  MVNPacket p;
  p.AddWord(20);
  p.Seal();
  const Bytes sealed = DataOf(p);
  EXPECT_EQ(sealed[2], 0x14);
  EXPECT_EQ(sealed[3], 0x00);
  EXPECT_TRUE(p.Unseal());
  EXPECT_EQ(DataOf(p), (Bytes{sealed[0], sealed[1], 0x14, 0x00, 0x00, 0x14}));
}

// The seed is stored low byte first, unlike the payload's fields: 0x1EC3 becomes C3 1E. Unsealing
// leaves all four header bytes in place and turns only the payload back, to 00 14.
TEST(MVNPacket, SealWithAKnownSeedGivesTheseBytes) {
  MVNPacket p;
  p.AddWord(20);
  p.SealWithSeed(7875);  // 0x1EC3, the seed drawn at second 0
  EXPECT_EQ(DataOf(p), (Bytes{0xC3, 0x1E, 0x14, 0x00, 0x7A, 0x41}));
  EXPECT_TRUE(p.Unseal());
  EXPECT_EQ(DataOf(p), (Bytes{0xC3, 0x1E, 0x14, 0x00, 0x00, 0x14}));
}

TEST(MVNPacket, SealSeedIsTheFirstDrawOverZeroTo32767) {
  struct Case {
    uint32_t seconds;
    uint16_t seed;
  };
  for (const Case& c : {Case{0, 7875}, Case{1, 25280}, Case{1700000000, 19395}})
    EXPECT_EQ(MVNPacket::SealSeedAt(c.seconds), c.seed) << c.seconds;
}

TEST(MVNPacket, KeystreamOfEachSeedUnderTheSharedGenerator) {
  // A zero payload seals to the keystream itself.
  struct Case {
    uint16_t seed;
    Bytes keystream;
  };
  const Case cases[] = {
      {0x0000, {0xC3, 0x7A, 0x55, 0xC4}},
      {0x0001, {0xC0, 0x83, 0x3A, 0x15}},
      {0x1234, {0x27, 0x4E, 0xD9, 0x38}},
      {0xFFFF, {0xC6, 0x71, 0x70, 0x73}},
  };
  for (const Case& c : cases) {
    MVNPacket p;
    p.AddLong(0);
    p.SealWithSeed(c.seed);
    const Bytes d = DataOf(p);
    EXPECT_EQ(Bytes(d.begin() + 4, d.end()), c.keystream) << c.seed;
    EXPECT_EQ(d[0], c.seed & 0xFF);
    EXPECT_EQ(d[1], c.seed >> 8);
    EXPECT_EQ(d[2], 0);
    EXPECT_EQ(d[3], 0);
  }
}

TEST(MVNPacket, AlteredPayloadUnsealsToFalseButPlain) {
  MVNPacket p;
  p.AddWord(27);
  p.AddString("hello");
  p.SealWithSeed(0x4242);
  const Bytes sealed = DataOf(p);
  Bytes altered = sealed;
  // Byte 7 is the 'e' of hello, after four header bytes, two type bytes and the 'h'. The type word
  // is untouched, so it still reads 27: Unseal restores the bytes even when it returns false.
  altered[7] ^= 0x01;
  MVNPacket q;
  ASSERT_TRUE(q.SetBuffer(altered.data(), static_cast<int32_t>(altered.size())));
  EXPECT_FALSE(q.Unseal());
  EXPECT_EQ(q.GetType(), 27);

  MVNPacket intact;
  ASSERT_TRUE(intact.SetBuffer(sealed.data(), static_cast<int32_t>(sealed.size())));
  EXPECT_TRUE(intact.Unseal());
}

// One read of a field starting from `start`: gives what the variable holds
// afterwards, thrown as the value when the read threw.
template <class T>
std::function<int64_t(MVNPacket&)> ReadFrom(void (MVNPacket::*get)(T&), T start) {
  // The getter and `start` are captured by copy because the returned function outlives this call.
  // Each run begins with a fresh `v`, so a second failing read can't pass on the zero left by the
  // first.
  return [=](MVNPacket& p) {
    T v = start;
    try {
      (p.*get)(v);
    } catch (const MVNPacketException&) {
      throw int64_t{v};
    }
    return int64_t{v};
  };
}

TEST(MVNPacket, ReadsPastTheEndThrowZeroTheVariableAndKeepTheCursor) {
  // Each read starts from a non-zero variable and reports what it holds afterwards.
  struct Case {
    const char* name;
    int payload;  // payload bytes in the packet
    int readsOk;  // reads that succeed before the failing one
    std::function<int64_t(MVNPacket&)> read;
  };
  const Case cases[] = {
      {"GetByte", 2, 2, ReadFrom<uint8_t>(&MVNPacket::GetByte, 0xEE)},
      {"GetWord", 3, 1, ReadFrom<uint16_t>(&MVNPacket::GetWord, 0xBEEF)},
      {"GetLong", 7, 1, ReadFrom<uint32_t>(&MVNPacket::GetLong, 0xDEADBEEF)},
      {"GetSignedByte", 1, 1, ReadFrom<int8_t>(&MVNPacket::GetSignedByte, -5)},
      {"GetSignedWord", 3, 1, ReadFrom<int16_t>(&MVNPacket::GetSignedWord, -5)},
      {"GetSignedLong", 5, 1, ReadFrom<int32_t>(&MVNPacket::GetSignedLong, -5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MVNPacket p;
    // Bytes from 0x80 up aren't zero, so a read that succeeds can't be mistaken for one that
    // zeroed its variable. With GetWord, three bytes give 0x8081 and leave one, too few for the
    // second read.
    for (int i = 0; i < c.payload; ++i) p.AddByte(static_cast<uint8_t>(0x80 + i));
    for (int i = 0; i < c.readsOk; ++i) EXPECT_NE(c.read(p), 0);
    const int32_t cursor = p.Cursor();
    // EXPECT_THROW discards the thrown value, so the read is repeated below to look at it; the
    // cursor check then covers both failures.
    EXPECT_THROW(c.read(p), int64_t);
    try {
      c.read(p);
    } catch (int64_t value) {
      EXPECT_EQ(value, 0);
    }
    EXPECT_EQ(p.Cursor(), cursor);
  }
  // The exception itself: a heap object with code 1, deleted by the catcher.
  MVNPacket empty;
  uint8_t b;
  try {
    empty.GetByte(b);
    ADD_FAILURE() << "no exception";
  } catch (const MVNPacketException& e) {
    EXPECT_EQ(e.Code(), 1);
  }
}

TEST(MVNPacket, ThreeBytePayloadReadsTheTypeOnceThenThrowsAtCursorTwo) {
  MVNPacket p;
  p.AddWord(0x0102);
  p.AddByte(3);
  uint16_t v = 0;
  p.GetWord(v);
  EXPECT_EQ(v, 0x0102);
  v = 77;
  try {
    p.GetWord(v);
    ADD_FAILURE() << "no exception";
  } catch (const MVNPacketException&) {
  }
  EXPECT_EQ(v, 0);
  EXPECT_EQ(p.Cursor(), 2);
}

TEST(MVNPacket, SignedReadsSignExtend) {
  MVNPacket p;
  p.AddByte(0xFF);
  p.AddWord(0xFFFE);
  p.AddLong(0x80000000u);
  int8_t b;
  int16_t w;
  int32_t l;
  p.GetSignedByte(b);
  p.GetSignedWord(w);
  p.GetSignedLong(l);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(w, -2);
  EXPECT_EQ(l, INT32_MIN);
}

// Six bytes are the header and a type word, the least SetBuffer accepts. A refused call must leave
// the earlier packet whole, here the one with type 9.
TEST(MVNPacket, SetBufferRefusesFewerThanSixBytesAndKeepsTheOldData) {
  MVNPacket p;
  p.AddWord(9);
  const uint8_t five[] = {1, 2, 3, 4, 5};
  EXPECT_FALSE(p.SetBuffer(five, 5));
  EXPECT_EQ(DataOf(p), (Bytes{0, 0, 0, 0, 0, 9}));
  const uint8_t six[] = {1, 2, 3, 4, 0, 7};
  EXPECT_TRUE(p.SetBuffer(six, 6));
  EXPECT_EQ(DataOf(p), (Bytes{1, 2, 3, 4, 0, 7}));
  EXPECT_EQ(p.Cursor(), 0);
  EXPECT_EQ(p.GetType(), 7);
}

TEST(MVNPacket, GetTypeOfAShortPayloadIsZero) {
  MVNPacket p;
  EXPECT_EQ(p.GetType(), 0);
  p.AddByte(5);  // 5 data bytes
  EXPECT_EQ(p.GetType(), 0);
}

TEST(MVNPacket, SeekKeepsTheCursorInsideThePayload) {
  MVNPacket p;
  p.AddLong(0x11223344);
  struct Case {
    int32_t start, offset, origin, expected;
  };
  // Origin 0 counts from the payload's start and 1 from the cursor, and the result is held within
  // 0 to 4: 2 + 10 stops at 4, 3 - 9 at 0. INT32_MAX added to cursor 1 exceeds 32 bits and must
  // still end at 4.
  const Case cases[] = {{0, 2, 0, 2},  {0, -1, 0, 0}, {2, 1, 1, 3},         {2, 10, 1, 4},
                        {3, -9, 1, 0}, {1, 3, 2, 1},  {1, INT32_MAX, 1, 4}, {1, INT32_MIN, 1, 0}};
  for (const Case& c : cases) {
    p.Seek(c.start, 0);
    p.Seek(c.offset, c.origin);
    EXPECT_EQ(p.Cursor(), c.expected) << c.start << " " << c.offset << " " << c.origin;
  }
  p.Seek(-100, 0);
  uint32_t v;
  p.GetLong(v);
  EXPECT_EQ(v, 0x11223344u);
  EXPECT_FALSE(p.IsReadable() && p.Cursor() < 4);
}

}  // namespace
